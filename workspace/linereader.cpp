#include "linereader.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <new>

bool FileLineReader::open(const QString &path)
{
    close();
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    try {
        QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            error = file.errorString();
            return false;
        }
        openBytes(std::move(bytes));
    } catch (const std::bad_alloc &) {
        close();
        error = QStringLiteral("The file is too large to hold in memory.");
        return false;
    }
    return true;
}

void FileLineReader::openBytes(QByteArray bytes)
{
    if (TextCodec::isValidUtf8(bytes)) {
        text = std::move(bytes);
        fileEncoding = TextEncoding::Utf8;
    } else {
        text = TextCodec::windows1252ToUtf8(bytes);
        fileEncoding = TextEncoding::Windows1252;
    }
    pos = 0;
    error.clear();
}

bool FileLineReader::atEnd() const
{
    return pos >= text.size();
}

LineReader::Line FileLineReader::readLine()
{
    const char *begin = text.constData() + pos;
    const qsizetype rest = text.size() - pos;
    const void *cr = std::memchr(begin, '\r', size_t(rest));
    if (!cr) {
        pos = text.size();
        return {QByteArrayView(begin, rest), false};
    }
    const qsizetype length = static_cast<const char *>(cr) - begin;
    pos += length + 1;
    const bool crLf = pos < text.size() && text.at(pos) == '\n';
    if (crLf)
        ++pos;
    return {QByteArrayView(begin, length), crLf};
}

void FileLineReader::close()
{
    text = QByteArray();
    pos = 0;
}
