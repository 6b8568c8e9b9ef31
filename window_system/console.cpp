#include "console.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace Console {

bool stdoutShowsColour()
{
#ifdef _WIN32
    if (!_isatty(_fileno(stdout)))
        return false;
    // A Windows console shows colour once asked to read escape sequences.
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    return GetConsoleMode(out, &mode)
            && SetConsoleMode(out, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
#else
    const char *term = std::getenv("TERM");
    return isatty(STDOUT_FILENO) && !(term && std::string_view(term) == "dumb");
#endif
}

bool writeStdout(QByteArrayView bytes)
{
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    // An empty view may have no data at all, which fwrite must not be given.
    return (bytes.isEmpty()
            || std::fwrite(bytes.data(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size()))
            && std::fflush(stdout) == 0;
}

void writeError(QByteArrayView line)
{
    std::fwrite(line.data(), 1, size_t(line.size()), stderr);
    std::fputc('\n', stderr);
}

bool stderrIsTerminal()
{
#ifdef _WIN32
    return _isatty(_fileno(stderr));
#else
    return isatty(STDERR_FILENO);
#endif
}

void showProgress(QByteArrayView text)
{
    std::fputc('\r', stderr);
    if (!text.isEmpty())
        std::fwrite(text.data(), 1, size_t(text.size()), stderr);
    std::fputs("\033[K", stderr);
    std::fflush(stderr);
}

} // namespace Console
