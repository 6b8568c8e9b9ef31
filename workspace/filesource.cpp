#include "filesource.h"

#include <QFileInfo>
#include <QProcess>

#include <filesystem>
#include <system_error>

namespace {

// Why a path names no file that can be looked at: most often there is none, but a folder on the
// way that cannot be searched, a loop of links or a file used as a folder say something else.
QString whyMissing(const QString &path)
{
#ifdef Q_OS_WIN
    const std::filesystem::path name(path.toStdWString());
#else
    const std::filesystem::path name(QFile::encodeName(path).toStdString());
#endif
    std::error_code error;
    static_cast<void>(std::filesystem::status(name, error));
    if (error == std::errc::permission_denied)
        return QStringLiteral("Permission denied: a folder on its path cannot be searched.");
    if (error == std::errc::too_many_symbolic_link_levels)
        return QStringLiteral("Too many levels of symbolic links.");
    if (error == std::errc::not_a_directory)
        return QStringLiteral("Not a folder: a part of its path is a file.");
    return QStringLiteral("No such file.");
}

} // namespace

bool DiskFileSource::open(const QString &path)
{
    close();
    // git and diff name the missing side of an added or removed file "/dev/null": an empty
    // file, on every platform.
    if (path == QLatin1String("/dev/null") || path == QProcess::nullDevice()) {
        file.setFileName(QProcess::nullDevice());
        const bool opened = file.open(QIODevice::ReadOnly);
        error = opened ? QString() : file.errorString();
        return opened;
    }
    const QFileInfo info(path);
    if (!info.exists()) {
        error = whyMissing(path);
        return false;
    }
    if (info.isDir()) {
        error = QStringLiteral("It is a folder, not a file.");
        return false;
    }
    // Devices, pipes and sockets never end or block until a writer comes; refuse them before
    // opening, since opening a pipe alone can block.
    if (!info.isFile()) {
        error = QStringLiteral("It is not a regular file.");
        return false;
    }
    file.setFileName(path);
    // Unbuffered: the reads are large and go straight into the caller's buffer.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        error = file.errorString();
        return false;
    }
    error.clear();
    return true;
}

bool DiskFileSource::openHandle(int handle)
{
    close();
    if (!file.open(handle, QIODevice::ReadOnly | QIODevice::Unbuffered,
                   QFileDevice::AutoCloseHandle)) {
        error = file.errorString();
        return false;
    }
    error.clear();
    return true;
}

qint64 DiskFileSource::read(char *data, qint64 maxBytes)
{
    const qint64 got = file.read(data, maxBytes);
    if (got < 0)
        error = file.errorString();
    return got;
}

bool DiskFileSource::rewind()
{
    if (file.seek(0))
        return true;
    error = file.errorString();
    return false;
}
