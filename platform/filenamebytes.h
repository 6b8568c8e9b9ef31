#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// File names as the system gives them on a command line. Qt reads a name with the platform's
// 8-bit decoding (QFile::decodeName), which on Unix is UTF-8; a name of other bytes does not
// survive it, and is opened here by its bytes.
namespace FileNameBytes {

// Whether the name comes back the same from QFile::decodeName and QFile::encodeName.
bool survivesDecoding(const QByteArray &name);

// The bytes of the command-line argument (argv[1] on) that reads as decoded but does not
// survive decoding: the first such one, or the last; empty when none, and always on Windows.
QByteArray original(const QString &decoded, int argc, char **argv, bool last = false);

// Opens the file of that name for reading, by its bytes: an open handle (a file descriptor) to
// a regular file, or -1 with *error saying why, in the words the window uses.
int openForReading(const QByteArray &name, QString *error);

// Opens (makes, or empties) the file of that name for writing, by its bytes: an open handle, or
// -1 with *error saying why.
int openForWriting(const QByteArray &name, QString *error);

// The names in a folder that do not survive decoding, by their bytes; Qt's own listing of the
// folder leaves them out. Elsewhere than Unix there are none.
QList<QByteArray> undecodableNames(const QString &folder);
// Why the folder cannot be listed, in the system's words ("Permission denied", "File name too
// long"); empty when it can.
QString whyNotListed(const QString &folder);
// Whether the name, by its bytes, is a folder (a link to one included).
bool isFolder(const QByteArray &name);

} // namespace FileNameBytes
