/*
 * Turns the outcomes of a folder comparison into output text and an exit status. The caller writes
 * what begin() returns, then what add() returns for the pairs one after another, then what end()
 * returns; in JSON mode only the three together, in that order, form a valid document. add() also
 * puts each outcome into the shared totals, from which end() and status() take their answers, so
 * both belong after the last pair. trouble() and leftOutDiffer() feed the same totals without
 * writing a line, and must also come before end() and status() to be seen there.
 */
#include "folderreport.h"

#include "exitstatus.h"

#include "folderwalk.h"
#include "ncreport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QByteArray jsonObject(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// QJsonDocument holds only an array or an object at its top, so the text is escaped inside an
// array of one element, and the brackets are cut off after: ["old"] becomes "old", quotes
// included.
QByteArray jsonString(const QString &text)
{
    QByteArray array = QJsonDocument(QJsonArray {text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// "5 figures differ"
QString figures(qint64 n)
{
    return n == 1 ? QStringLiteral("1 figure differs") : QStringLiteral("%1 figures differ").arg(n);
}

// "3 differences (2 changed, 1 only in new)"
QString differences(qint64 changed, qint64 only1, qint64 only2, const QString &dir1,
                    const QString &dir2)
{
    return NcReport::differencesPhrase({changed, only1, only2}, dir1, dir2,
                                       NcReport::Phrase::Parenthesised);
}

} // namespace

// The arguments are kept by reference, so they must outlive the report; the folder names are
// copied.
FolderReport::FolderReport(const DiffArguments &a, const QString &dir1, const QString &dir2)
    : a(a), dir1(dir1), dir2(dir2)
{ }

// The list is left open for add() to fill and end() to close. The outer keys are written by hand
// and so keep this order, where a QJsonObject would sort them.
QByteArray FolderReport::begin() const
{
    if (a.output != DiffArguments::Output::Json)
        return {};
    return "{\n  \"schema\": 1,\n  \"dir1\": " + jsonString(dir1)
            + ",\n  \"dir2\": " + jsonString(dir2) + ",\n  \"files\": [";
}

// Counts the outcome and returns its text, which may be empty: a pair that is the same has an
// entry in JSON but no line in the other forms.
QByteArray FolderReport::add(const FilePair &pair, const PairOutcome &o)
{
    // Each later JSON entry brings the comma that parts it from the one before, so the first must
    // go without, and no comma is left before the closing bracket.
    const bool first = added++ == 0;
    count(o);
    switch (a.output) {
    case DiffArguments::Output::Json:
        return (first ? "\n    " : ",\n    ") + jsonLine(pair, o);
    case DiffArguments::Output::Brief:
        return briefLine(pair, o);
    default:
        return textLine(pair, o);
    }
}

// Brief output has no total, as with diff -rq. The JSON tail closes the list that begin() opened,
// and with no pairs added the two still join into a valid empty list.
QByteArray FolderReport::end() const
{
    if (a.output == DiffArguments::Output::Brief)
        return {};
    if (a.output != DiffArguments::Output::Json)
        return totalLine().toUtf8() + '\n';
    // The differences are the sum of the three block counts below them: 2 changed and 1 only in
    // the second folder's files give 3. The files_ keys count files instead.
    const QJsonObject total {{QStringLiteral("files_compared"), totals.compared},
                             {QStringLiteral("files_different"), totals.different},
                             {QStringLiteral("files_only_in_1"), totals.only1},
                             {QStringLiteral("files_only_in_2"), totals.only2},
                             {QStringLiteral("files_not_compared"), totals.trouble},
                             {QStringLiteral("files_left_out_different"), totals.leftOutDifferent},
                             {QStringLiteral("differences"),
                              totals.changed + totals.blocksOnly1 + totals.blocksOnly2},
                             {QStringLiteral("changed"), totals.changed},
                             {QStringLiteral("only_in_1"), totals.blocksOnly1},
                             {QStringLiteral("only_in_2"), totals.blocksOnly2}};
    // A summary counts figures and not blocks, so the block keys are taken out rather than shown
    // as 0, and figures_different stands in for them.
    if (a.mode == DiffArguments::Mode::Summary) {
        QJsonObject figures = total;
        for (const char *key : {"differences", "changed", "only_in_1", "only_in_2"})
            figures.remove(QLatin1String(key));
        figures[QStringLiteral("figures_different")] = totals.figures;
        return "\n  ],\n  \"total\": " + jsonObject(figures) + "\n}\n";
    }
    return "\n  ],\n  \"total\": " + jsonObject(total) + "\n}\n";
}

// Trouble outranks a difference: with one file different and one not compared the status is 2. A
// file in one folder only, or a differing file the filter left out, is enough for 1.
int FolderReport::status() const
{
    if (totals.trouble > 0)
        return ExitStatus::Trouble;
    return ExitStatus::of(totals.different + totals.only1 + totals.only2 + totals.leftOutDifferent
                          > 0);
}

// Shares its counter with pairs that end in Trouble, so this too makes the status 2 and shows in
// the total as not compared.
void FolderReport::trouble()
{
    ++totals.trouble;
}

// Sets the count and does not add to it: a second call replaces the first.
void FolderReport::leftOutDiffer(qint64 files)
{
    totals.leftOutDifferent = files;
}

// Only pairs that were really compared go into compared, so files in one folder and files with
// trouble are not part of the "of N files" in the total line.
void FolderReport::count(const PairOutcome &o)
{
    switch (o.kind) {
    case PairOutcome::Same:
        ++totals.compared;
        break;
    case PairOutcome::Different:
        ++totals.compared;
        ++totals.different;
        // The outcome's only1 and only2 are blocks within the pair, whereas the totals of the same
        // names count whole files; hence the separate blocksOnly fields.
        totals.changed += o.changed;
        totals.blocksOnly1 += o.only1;
        totals.blocksOnly2 += o.only2;
        totals.figures += o.figures;
        break;
    case PairOutcome::Only1:
        ++totals.only1;
        break;
    case PairOutcome::Only2:
        ++totals.only2;
        break;
    case PairOutcome::Trouble:
        ++totals.trouble;
        break;
    }
}

// A compared pair's own report, indented into the list; for the others, what befell them.
QByteArray FolderReport::jsonLine(const FilePair &pair, const PairOutcome &o) const
{
    switch (o.kind) {
    case PairOutcome::Only1:
    case PairOutcome::Only2: {
        const bool in1 = o.kind == PairOutcome::Only1;
        // A default QJsonValue is null, so the side without the file reads null and not an empty
        // string.
        return jsonObject({{QStringLiteral("file1"), in1 ? pair.path1 : QJsonValue()},
                           {QStringLiteral("file2"), in1 ? QJsonValue() : pair.path2},
                           {QStringLiteral("only_in"), in1 ? 1 : 2}});
    }
    case PairOutcome::Trouble:
        return jsonObject({{QStringLiteral("file1"), pair.path1},
                           {QStringLiteral("file2"), pair.path2},
                           {QStringLiteral("error"), o.errors.join(QStringLiteral("; "))}});
    // Same and Different both come here and need o.json filled, or the list would get an empty
    // entry. Trimming drops the report's last newline, and the four spaces after each remaining
    // one line it up with the entry's own indent. Newlines inside JSON strings are escaped, so
    // only the layout is touched.
    default: {
        QByteArray object = o.json.trimmed();
        return object.replace('\n', "\n    ");
    }
    }
}

QByteArray FolderReport::textLine(const FilePair &pair, const PairOutcome &o) const
{
    switch (o.kind) {
    case PairOutcome::Different: {
        if (a.mode != DiffArguments::Mode::Summary)
            return (pair.relative + QStringLiteral(": ")
                    + differences(o.changed, o.only1, o.only2, dir1, dir2) + QLatin1Char('\n'))
                    .toUtf8();
        // With --summary the file's line is followed by the figures in words, each on a line of
        // its own, two spaces in.
        QString text
                = pair.relative + QStringLiteral(": ") + figures(o.figures) + QLatin1Char('\n');
        for (const QString &line : o.inWords)
            text += QStringLiteral("  ") + line + QLatin1Char('\n');
        return text.toUtf8();
    }
    case PairOutcome::Only1:
    case PairOutcome::Only2:
        return (pair.relative + QStringLiteral(": only in ")
                + (o.kind == PairOutcome::Only1 ? dir1 : dir2) + QLatin1Char('\n'))
                .toUtf8();
    // A pair that is the same, or that could not be compared, gets no line here; the latter still
    // shows in the total.
    default:
        return {};
    }
}

QByteArray FolderReport::briefLine(const FilePair &pair, const PairOutcome &o) const
{
    // Both paths go into one arg() call, which fills the places in a single pass, so a "%2" within
    // the first path stays as it is. Two chained calls would replace it.
    if (o.kind == PairOutcome::Different)
        return QString::fromLatin1(a.mode == DiffArguments::Mode::Motion
                                           ? "Files %1 and %2 differ in motion\n"
                                           : "Files %1 and %2 differ\n")
                .arg(pair.path1, pair.path2)
                .toUtf8();
    if (o.kind != PairOutcome::Only1 && o.kind != PairOutcome::Only2)
        return {};
    // diff names the folder and the file apart, so the path is split at its last slash:
    // old/sub/a.nc gives "Only in old/sub: a.nc".
    const QString path = o.kind == PairOutcome::Only1 ? pair.path1 : pair.path2;
    const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
    return QStringLiteral("Only in %1: %2\n").arg(path.left(cut), path.mid(cut + 1)).toUtf8();
}

QString FolderReport::totalLine() const
{
    // Zero means there is nothing to total up. Files left out by the filter are not in this sum,
    // so the branch below has to mention them itself.
    const qint64 listed = totals.different + totals.only1 + totals.only2 + totals.trouble;
    // Noun and verb both follow the count: "1 other file differs", but "2 other files differ".
    const QString leftOut = totals.leftOutDifferent == 0
            ? QString()
            : QStringLiteral("%1 other file%2 differ%3, not compared (see --include)")
                      .arg(totals.leftOutDifferent)
                      .arg(totals.leftOutDifferent == 1 ? "" : "s")
                      .arg(totals.leftOutDifferent == 1 ? "s" : "");
    if (listed == 0) {
        const QString files = QStringLiteral("%1 file%2 compared")
                                      .arg(totals.compared)
                                      .arg(totals.compared == 1 ? "" : "s");
        const QStringList patterns = a.include.isEmpty() ? ncProgramPatterns() : a.include;
        const QString none
                = QStringLiteral("no files named %1").arg(patterns.join(QStringLiteral(", ")));
        // The line must not open with "No differences" when left-out files differ. With 3 files
        // compared it starts "3 files compared, no differences", and with none it says that no
        // programs were compared and which names were looked for.
        if (!leftOut.isEmpty())
            return (totals.compared > 0 ? files + QStringLiteral(", no differences")
                                        : QStringLiteral("No programs compared: ") + none)
                    + QStringLiteral("; ") + leftOut;
        if (totals.compared > 0)
            return QStringLiteral("No differences: ") + files;
        return a.allFiles ? QStringLiteral("No differences: no files to compare")
                          : QStringLiteral("No differences: %1 (see --include)").arg(none);
    }
    QString line = QStringLiteral("Total: %1 of %2 files differ")
                           .arg(totals.different)
                           .arg(totals.compared);
    if (totals.different > 0)
        line += QStringLiteral(", ")
                + (a.mode == DiffArguments::Mode::Summary
                           ? QStringLiteral("%1 figure%2 in all")
                                     .arg(totals.figures)
                                     .arg(totals.figures == 1 ? "" : "s")
                           : differences(totals.changed, totals.blocksOnly1, totals.blocksOnly2,
                                         dir1, dir2));
    QStringList files;
    if (totals.only1 > 0)
        files.append(QStringLiteral("%1 only in %2").arg(totals.only1).arg(dir1));
    if (totals.only2 > 0)
        files.append(QStringLiteral("%1 only in %2").arg(totals.only2).arg(dir2));
    if (!files.isEmpty()) {
        // Only the first entry says "file" or "files", by its own count, put in before the first
        // space, which is right behind the number. With 2 and 1 the entries become "2 files only
        // in old, 1 only in new"; with 0 and 1 just "1 file only in new".
        const qint64 first = totals.only1 > 0 ? totals.only1 : totals.only2;
        files[0].insert(files[0].indexOf(QLatin1Char(' ')),
                        first == 1 ? QStringLiteral(" file") : QStringLiteral(" files"));
        line += QStringLiteral("; ") + files.join(QStringLiteral(", "));
    }
    if (totals.trouble > 0)
        line += QStringLiteral("; %1 not compared").arg(totals.trouble);
    if (!leftOut.isEmpty())
        line += QStringLiteral("; ") + leftOut;
    return line;
}
