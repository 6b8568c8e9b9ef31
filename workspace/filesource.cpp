#include "filesource.h"

#include <QFileInfo>
#include <QProcess>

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
        error = QStringLiteral("No such file.");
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
