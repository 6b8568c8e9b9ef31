#pragma once

#include "diffarguments.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// A path with the same relative path in both folders, or in one; the other path is empty.
struct FilePair
{
    QString relative;
    QString path1;
    QString path2;
    // Both regular files of the same size, as the folders were listed: they may be the same
    // byte for byte.
    bool sameSize = false;
    qint64 bytes = 0; // both files' sizes together, where the listing knows them
    QByteArray raw1; // a path's bytes, for a name that does not survive decoding
    QByteArray raw2;
};

// What comparing one pair came to.
struct PairOutcome
{
    enum Kind { Same, Different, Only1, Only2, Trouble };
    Kind kind = Same;
    qint64 changed = 0;
    qint64 only1 = 0;
    qint64 only2 = 0;
    QByteArray json; // a compared pair's report, when JSON is asked for
    // With --summary: how many figures differ, and the ones that matter on the shop floor,
    // in words.
    qint64 figures = 0;
    QStringList inWords;
    QStringList errors; // for Trouble: each path that could not be read, and why
};

// What velkor-diff -r writes: a line per file that differs or is only in one folder and a
// total; diff -rq's lines with --brief; one JSON document with --json. The outcomes come in
// the order of the paths.
class FolderReport
{
public:
    FolderReport(const DiffArguments &a, const QString &dir1, const QString &dir2);

    QByteArray begin() const;
    QByteArray add(const FilePair &pair, const PairOutcome &outcome);
    QByteArray end() const;
    // 0 nothing differs, 1 something does, 2 something could not be compared.
    int status() const;
    // Trouble met before the files were compared: a folder that cannot be read, a link out.
    void trouble();
    // Files that the default NC types left out and that differ between the folders: they are
    // counted in the total and make the folders differ.
    void leftOutDiffer(qint64 files);

private:
    struct Totals
    {
        qint64 compared = 0;
        qint64 different = 0;
        qint64 only1 = 0; // files
        qint64 only2 = 0;
        qint64 trouble = 0;
        qint64 changed = 0; // differences, over the files that differ
        qint64 blocksOnly1 = 0;
        qint64 blocksOnly2 = 0;
        qint64 figures = 0; // with --summary, over the files that differ
        qint64 leftOutDifferent = 0;
    };

    void count(const PairOutcome &o);
    QByteArray jsonLine(const FilePair &pair, const PairOutcome &o) const;
    QByteArray textLine(const FilePair &pair, const PairOutcome &o) const;
    QByteArray briefLine(const FilePair &pair, const PairOutcome &o) const;
    QString totalLine() const;

    const DiffArguments &a;
    QString dir1;
    QString dir2;
    Totals totals;
    qint64 added = 0;
};
