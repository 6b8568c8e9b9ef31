/*
 * Works with file names as raw bytes, for names that Qt's decoding to text would change. One
 * round-trip test decides which names those are; the command-line search and the folder listing
 * both rest on it. The bytes they return can then be passed to the open functions or the folder
 * check, which hand them to the system undecoded. Outside Unix the system calls are compiled out
 * and fixed results or Qt take their place.
 */
#include "filenamebytes.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace FileNameBytes {

bool survivesDecoding(const QByteArray &name)
{
    // On Unix a byte that is not valid UTF-8 decodes to U+FFFD, which encodes as EF BF BD: a name
    // starting with the lone byte E9 comes back different.
    return QFile::encodeName(QFile::decodeName(name)) == name;
}

QByteArray original(const QString &decoded, int argc, char **argv, bool last)
{
#ifdef Q_OS_WIN
    // Windows gives the command line as UTF-16, which Qt's arguments are read from: every name
    // is whole there, while argv holds the same names squeezed into the ANSI code page.
    Q_UNUSED(decoded);
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    Q_UNUSED(last);
    return {};
#else
    QByteArray found;
    for (int i = 1; i < argc; ++i) {
        const QByteArray name(argv[i]);
        // Different bytes can decode to the same text, so several arguments may match; with last
        // set, the loop runs on and a later match replaces an earlier one.
        if (!survivesDecoding(name) && QFile::decodeName(name) == decoded) {
            found = name;
            if (!last)
                break;
        }
    }
    return found;
#endif
}

int openForReading(const QByteArray &name, QString *error)
{
#ifdef Q_OS_UNIX
    struct stat info;
    // stat follows links, so a link is judged by what it points to. *error is written only on
    // failure.
    if (::stat(name.constData(), &info) != 0) {
        *error = errno == ENOENT ? QStringLiteral("No such file.")
                                 : QString::fromLocal8Bit(std::strerror(errno)) + QLatin1Char('.');
        return -1;
    }
    // As for any other name: no folders, and no devices or pipes, whose opening can block.
    if (S_ISDIR(info.st_mode)) {
        *error = QStringLiteral("It is a folder, not a file.");
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        *error = QStringLiteral("It is not a regular file.");
        return -1;
    }
    const int handle = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        *error = QString::fromLocal8Bit(std::strerror(errno)) + QLatin1Char('.');
    return handle;
#else
    // Elsewhere names come as UTF-16 and always survive.
    Q_UNUSED(name);
    *error = QStringLiteral("No such file.");
    return -1;
#endif
}

int openForWriting(const QByteArray &name, QString *error)
{
#ifdef Q_OS_UNIX
    // An existing file loses its contents here, before anything is written. The umask still
    // narrows the 0666 of a new file.
    const int handle = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (handle < 0)
        *error = QString::fromLocal8Bit(std::strerror(errno)) + QLatin1Char('.');
    return handle;
#else
    Q_UNUSED(name);
    *error = QStringLiteral("No such file.");
    return -1;
#endif
}

QList<QByteArray> undecodableNames(const QString &folder)
{
    QList<QByteArray> names;
#ifdef Q_OS_UNIX
    // A folder that cannot be opened gives the same empty list as one without such names;
    // whyNotListed() tells the two apart.
    DIR *listing = ::opendir(QFile::encodeName(folder).constData());
    if (!listing)
        return names;
    while (const dirent *entry = ::readdir(listing)) {
        // Copied, because the next readdir may overwrite the entry.
        const QByteArray name(entry->d_name);
        if (name != "." && name != ".." && !survivesDecoding(name))
            names.append(name);
    }
    ::closedir(listing);
#else
    Q_UNUSED(folder);
#endif
    return names;
}

QString whyNotListed(const QString &folder)
{
#ifdef Q_OS_UNIX
    DIR *listing = ::opendir(QFile::encodeName(folder).constData());
    if (!listing)
        return QString::fromLocal8Bit(std::strerror(errno));
    ::closedir(listing);
    return {};
#else
    return QDir(folder).isReadable() ? QString() : QStringLiteral("Permission denied");
#endif
}

bool isFolder(const QByteArray &name)
{
#ifdef Q_OS_UNIX
    struct stat info;
    // A name that cannot be examined counts as no folder.
    return ::stat(name.constData(), &info) == 0 && S_ISDIR(info.st_mode);
#else
    Q_UNUSED(name);
    return false;
#endif
}

} // namespace FileNameBytes
