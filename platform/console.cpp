#include "console.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#ifdef _WIN32
#include <QString>

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace Console {

#ifdef _WIN32
namespace {

// The console itself, not a file or pipe it was sent to (_isatty says yes to NUL, too).
HANDLE consoleOf(DWORD which)
{
    const HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

// A console shows UTF-16 whatever its code page, and ends a line on CR LF; the text is UTF-8
// with LF, as everywhere, and goes to it converted.
bool writeConsole(HANDLE console, QByteArrayView utf8)
{
    QString text = QString::fromUtf8(utf8);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const auto *data = reinterpret_cast<const wchar_t *>(text.utf16());
    qsizetype left = text.size();
    while (left > 0) {
        DWORD written = 0;
        const DWORD chunk = DWORD(std::min<qsizetype>(left, 16384));
        if (!WriteConsoleW(console, data, chunk, &written, nullptr) || written == 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

} // namespace
#endif

bool stdoutShowsColour()
{
#ifdef _WIN32
    // A Windows console shows colour once asked to read escape sequences.
    const HANDLE out = consoleOf(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    return out && GetConsoleMode(out, &mode)
            && SetConsoleMode(out, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
#else
    const char *term = std::getenv("TERM");
    return isatty(STDOUT_FILENO) && !(term && std::string_view(term) == "dumb");
#endif
}

bool writeStdout(QByteArrayView bytes)
{
#ifdef _WIN32
    // Windows: to the console as text it shows; to a file or a pipe the same bytes as on Unix,
    // for the tools that read it (binary mode, so LF stays LF).
    if (const HANDLE console = consoleOf(STD_OUTPUT_HANDLE)) {
        std::fflush(stdout);
        return writeConsole(console, bytes);
    }
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    // An empty view may have no data at all, which fwrite must not be given.
    return (bytes.isEmpty()
            || std::fwrite(bytes.data(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size()))
            && std::fflush(stdout) == 0;
}

void writeError(QByteArrayView line)
{
#ifdef _WIN32
    // Windows: as for standard output, to the console as text it shows.
    if (const HANDLE console = consoleOf(STD_ERROR_HANDLE)) {
        writeConsole(console, line.toByteArray() + '\n');
        return;
    }
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    std::fwrite(line.data(), 1, size_t(line.size()), stderr);
    std::fputc('\n', stderr);
}

bool stderrIsTerminal()
{
#ifdef _WIN32
    return consoleOf(STD_ERROR_HANDLE) != nullptr;
#else
    return isatty(STDERR_FILENO);
#endif
}

void showProgress(QByteArrayView text)
{
#ifdef _WIN32
    // Windows: the console clears to the line's end once asked to read escape sequences; where
    // it cannot, spaces clear what a longer line left.
    if (const HANDLE console = consoleOf(STD_ERROR_HANDLE)) {
        DWORD mode = 0;
        const bool escapes = GetConsoleMode(console, &mode)
                && SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
        static qsizetype longest = 0;
        QByteArray line = '\r' + text.toByteArray();
        if (escapes) {
            line += "\033[K";
        } else {
            longest = std::max(longest, text.size());
            line += QByteArray(longest - text.size(), ' ') + '\r' + text.toByteArray();
        }
        writeConsole(console, line);
        return;
    }
#endif
    std::fputc('\r', stderr);
    if (!text.isEmpty())
        std::fwrite(text.data(), 1, size_t(text.size()), stderr);
    std::fputs("\033[K", stderr);
    std::fflush(stderr);
}

} // namespace Console
