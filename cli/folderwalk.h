#pragma once

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// Which files of a folder are compared: by name, or by the path in the folder for a pattern
// that has a "/"; letter case never counts, as programs come from Windows machines too.
class FileFilter
{
public:
    // Every file, or those matching any of the patterns ("*.nc", "sub/*.tap").
    static FileFilter everyFile();
    static FileFilter matching(const QStringList &patterns);

    bool matches(const QString &relative, const QString &name) const;

private:
    bool all = false;
    QList<QRegularExpression> names;
    QList<QRegularExpression> paths;
};

struct FolderEntry
{
    QString relative; // its path in the folder, "/" between the parts
    QString path; // the folder as given, then the relative path
    bool regular = false; // a regular file (or a link to one), whose size is known
    qint64 size = 0;
    QByteArray raw; // the path's bytes, for a name that does not survive decoding
};

// Something in a folder that is left out, and why.
struct FolderProblem
{
    QString path;
    QString reason;
    bool trouble = true; // a file or folder not compared; false for a loop, which only repeats
};

struct FolderListing
{
    QList<FolderEntry> files; // sorted by relative path
    QList<FolderProblem> problems;
    QList<FolderEntry> leftOut; // the regular files the filter did not take, sorted the same
};

// What velkor-diff -r compares when no --include says otherwise: the extensions that CAM
// post-processors and controls write NC programs under by default, as "*.ext".
QStringList ncProgramPatterns();

// How many of the files left out of two listings differ between them: those in one only, and
// those whose bytes differ (or cannot be read to tell).
qint64 differingFiles(const QList<FolderEntry> &files1, const QList<FolderEntry> &files2);

// The files in root and its folders that the filter takes. Symbolic links are followed where
// they lead to a place inside root, and not where they lead out of it; a link to a folder that
// is already being walked (a loop) is named and not followed.
FolderListing listFolder(const QString &root, const FileFilter &filter);
