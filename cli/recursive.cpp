#include "recursive.h"

#include "console.h"
#include "folderwalk.h"
#include "ncdiff.h"
#include "ncreport.h"
#include "programfile.h"
#include "programtypes.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <condition_variable>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kSame = 0;
constexpr int kDifferent = 1;
constexpr int kTrouble = 2;
// A run this long shows how far it has come, on a terminal.
constexpr qint64 kProgressAfterMs = 500;
constexpr qint64 kProgressEveryMs = 100;

void complain(const QString &message)
{
    QString line = QStringLiteral("velkor-diff: ") + message;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    Console::writeError(line.toUtf8());
}

// A path with the same relative path in both folders, or in one; the other path is empty.
struct Pair
{
    QString relative;
    QString path1;
    QString path2;
};

struct Outcome
{
    enum Kind { Same, Different, Only1, Only2, Trouble };
    Kind kind = Same;
    qint64 changed = 0;
    qint64 only1 = 0;
    qint64 only2 = 0;
    QByteArray json; // the file's object, when asked for
    QStringList errors;
};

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
};

QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1);
    return path;
}

QList<Pair> pairUp(const QList<FolderEntry> &files1, const QList<FolderEntry> &files2)
{
    QList<Pair> pairs;
    qsizetype i = 0, j = 0;
    while (i < files1.size() || j < files2.size()) {
        if (j == files2.size() || (i < files1.size() && files1[i].relative < files2[j].relative)) {
            pairs.append({files1[i].relative, files1[i].path, {}});
            ++i;
        } else if (i == files1.size() || files2[j].relative < files1[i].relative) {
            pairs.append({files2[j].relative, {}, files2[j].path});
            ++j;
        } else {
            pairs.append({files1[i].relative, files1[i].path, files2[j].path});
            ++i;
            ++j;
        }
    }
    return pairs;
}

// Two regular files with the same bytes are the same under every option, so most of a folder
// and its copy needs no reading as programs.
bool sameBytes(const QString &path1, const QString &path2)
{
    const QFileInfo info1(path1), info2(path2);
    if (!info1.isFile() || !info2.isFile() || info1.size() != info2.size())
        return false;
    QFile file1(path1), file2(path2);
    if (!file1.open(QIODevice::ReadOnly | QIODevice::Unbuffered)
        || !file2.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    constexpr qint64 piece = 256 * 1024;
    std::vector<char> buffer1(piece), buffer2(piece);
    for (;;) {
        const qint64 got1 = file1.read(buffer1.data(), piece);
        const qint64 got2 = file2.read(buffer2.data(), piece);
        if (got1 != got2 || got1 < 0)
            return false;
        if (got1 == 0)
            return true;
        if (std::memcmp(buffer1.data(), buffer2.data(), size_t(got1)) != 0)
            return false;
    }
}

QByteArray jsonObject(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

Outcome compare(const Pair &pair, const DiffArguments &a)
{
    Outcome outcome;
    const bool json = a.output == DiffArguments::Output::Json;
    if (pair.path1.isEmpty() || pair.path2.isEmpty()) {
        const bool in1 = !pair.path1.isEmpty();
        outcome.kind = in1 ? Outcome::Only1 : Outcome::Only2;
        if (json)
            outcome.json = jsonObject({{QStringLiteral("file1"), in1 ? pair.path1 : QJsonValue()},
                                       {QStringLiteral("file2"), in1 ? QJsonValue() : pair.path2},
                                       {QStringLiteral("only_in"), in1 ? 1 : 2}});
        return outcome;
    }
    if (sameBytes(pair.path1, pair.path2)) {
        if (json) {
            NcComparison none;
            none.options = a.options;
            outcome.json = NcReport::json(none, pair.path1, pair.path2);
        }
        return outcome;
    }
    const ProgramFile program1 = readProgramFile(pair.path1);
    const ProgramFile program2 = readProgramFile(pair.path2);
    for (const auto &[path, program] :
         {std::pair {&pair.path1, &program1}, {&pair.path2, &program2}}) {
        if (!program->ok)
            outcome.errors.append(*path + QStringLiteral(": ") + program->error);
    }
    if (!outcome.errors.isEmpty()) {
        outcome.kind = Outcome::Trouble;
        if (json)
            outcome.json = jsonObject({{QStringLiteral("file1"), pair.path1},
                                       {QStringLiteral("file2"), pair.path2},
                                       {QStringLiteral("error"), outcome.errors.join(u"; ")}});
        return outcome;
    }
    const NcComparison comparison = ncCompare(program1.text, program2.text, a.options);
    outcome.changed = comparison.summary.changed;
    outcome.only1 = comparison.summary.onlyIn1;
    outcome.only2 = comparison.summary.onlyIn2;
    outcome.kind = comparison.summary.total() > 0 ? Outcome::Different : Outcome::Same;
    if (json)
        outcome.json = NcReport::json(comparison, pair.path1, pair.path2);
    return outcome;
}

// "3 differences (2 changed, 1 only in new)"
QString differences(qint64 changed, qint64 only1, qint64 only2, const QString &dir1,
                    const QString &dir2)
{
    const qint64 total = changed + only1 + only2;
    QStringList kinds;
    const std::pair<qint64, QString> parts[] = {{changed, QStringLiteral("%1 changed")},
                                                {only1, QStringLiteral("%1 only in ") + dir1},
                                                {only2, QStringLiteral("%1 only in ") + dir2}};
    for (const auto &[count, text] : parts) {
        if (count > 0)
            kinds.append(text.arg(count));
    }
    return QStringLiteral("%1 difference%2 (%3)")
            .arg(total)
            .arg(total == 1 ? "" : "s")
            .arg(kinds.join(QStringLiteral(", ")));
}

class Report
{
public:
    Report(const DiffArguments &a, const QString &dir1, const QString &dir2)
        : a(a), dir1(dir1), dir2(dir2)
    { }

    QByteArray begin() const
    {
        if (a.output != DiffArguments::Output::Json)
            return {};
        return "{\n  \"schema\": 1,\n  \"dir1\": " + jsonString(dir1)
                + ",\n  \"dir2\": " + jsonString(dir2) + ",\n  \"files\": [";
    }

    // What the outcome adds to standard output; its errors go to standard error.
    QByteArray add(const Pair &pair, const Outcome &o)
    {
        for (const QString &error : o.errors)
            complain(error);
        const bool firstFile
                = totals.compared + totals.only1 + totals.only2 + totals.trouble == troubleOutside;
        count(o);
        switch (a.output) {
        case DiffArguments::Output::Json: {
            QByteArray object = o.json.trimmed();
            object.replace('\n', "\n    ");
            return (firstFile ? "\n    " : ",\n    ") + object;
        }
        case DiffArguments::Output::Brief:
            return briefLine(pair, o);
        default:
            return textLine(pair, o);
        }
    }

    QByteArray end() const
    {
        if (a.output == DiffArguments::Output::Brief)
            return {};
        if (a.output != DiffArguments::Output::Json)
            return totalLine().toUtf8() + '\n';
        const QJsonObject total {{QStringLiteral("files_compared"), totals.compared},
                                 {QStringLiteral("files_different"), totals.different},
                                 {QStringLiteral("files_only_in_1"), totals.only1},
                                 {QStringLiteral("files_only_in_2"), totals.only2},
                                 {QStringLiteral("files_not_compared"), totals.trouble},
                                 {QStringLiteral("differences"),
                                  totals.changed + totals.blocksOnly1 + totals.blocksOnly2},
                                 {QStringLiteral("changed"), totals.changed},
                                 {QStringLiteral("only_in_1"), totals.blocksOnly1},
                                 {QStringLiteral("only_in_2"), totals.blocksOnly2}};
        return "\n  ],\n  \"total\": " + jsonObject(total) + "\n}\n";
    }

    int status() const
    {
        if (totals.trouble > 0)
            return kTrouble;
        return totals.different + totals.only1 + totals.only2 > 0 ? kDifferent : kSame;
    }

    // Trouble met before the files were compared: a folder that cannot be read, a link out.
    void trouble()
    {
        ++totals.trouble;
        ++troubleOutside;
    }

private:
    static QByteArray jsonString(const QString &text)
    {
        QByteArray array = QJsonDocument(QJsonArray {text}).toJson(QJsonDocument::Compact);
        return array.mid(1, array.size() - 2);
    }

    void count(const Outcome &o)
    {
        switch (o.kind) {
        case Outcome::Same:
            ++totals.compared;
            break;
        case Outcome::Different:
            ++totals.compared;
            ++totals.different;
            totals.changed += o.changed;
            totals.blocksOnly1 += o.only1;
            totals.blocksOnly2 += o.only2;
            break;
        case Outcome::Only1:
            ++totals.only1;
            break;
        case Outcome::Only2:
            ++totals.only2;
            break;
        case Outcome::Trouble:
            ++totals.trouble;
            break;
        }
    }

    QByteArray textLine(const Pair &pair, const Outcome &o) const
    {
        switch (o.kind) {
        case Outcome::Different:
            return (pair.relative + QStringLiteral(": ")
                    + differences(o.changed, o.only1, o.only2, dir1, dir2) + QLatin1Char('\n'))
                    .toUtf8();
        case Outcome::Only1:
        case Outcome::Only2:
            return (pair.relative + QStringLiteral(": only in ")
                    + (o.kind == Outcome::Only1 ? dir1 : dir2) + QLatin1Char('\n'))
                    .toUtf8();
        default:
            return {};
        }
    }

    // As diff -rq says it.
    QByteArray briefLine(const Pair &pair, const Outcome &o) const
    {
        if (o.kind == Outcome::Different)
            return QStringLiteral("Files %1 and %2 differ\n").arg(pair.path1, pair.path2).toUtf8();
        if (o.kind != Outcome::Only1 && o.kind != Outcome::Only2)
            return {};
        const QString path = o.kind == Outcome::Only1 ? pair.path1 : pair.path2;
        const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
        return QStringLiteral("Only in %1: %2\n").arg(path.left(cut), path.mid(cut + 1)).toUtf8();
    }

    QString totalLine() const
    {
        const qint64 listed = totals.different + totals.only1 + totals.only2 + totals.trouble;
        if (listed == 0) {
            if (totals.compared > 0)
                return QStringLiteral("No differences: %1 file%2 compared")
                        .arg(totals.compared)
                        .arg(totals.compared == 1 ? "" : "s");
            const QStringList patterns = a.include.isEmpty() ? ProgramTypes::patterns() : a.include;
            return a.allFiles ? QStringLiteral("No differences: no files to compare")
                              : QStringLiteral("No differences: no files named %1 (see --include)")
                                        .arg(patterns.join(QStringLiteral(", ")));
        }
        QString line = QStringLiteral("Total: %1 of %2 files differ")
                               .arg(totals.different)
                               .arg(totals.compared);
        if (totals.different > 0)
            line += QStringLiteral(", ")
                    + differences(totals.changed, totals.blocksOnly1, totals.blocksOnly2, dir1,
                                  dir2);
        QStringList files;
        if (totals.only1 > 0)
            files.append(QStringLiteral("%1 only in %2").arg(totals.only1).arg(dir1));
        if (totals.only2 > 0)
            files.append(QStringLiteral("%1 only in %2").arg(totals.only2).arg(dir2));
        if (!files.isEmpty()) {
            const qint64 first = totals.only1 > 0 ? totals.only1 : totals.only2;
            files[0].insert(files[0].indexOf(QLatin1Char(' ')),
                            first == 1 ? QStringLiteral(" file") : QStringLiteral(" files"));
            line += QStringLiteral("; ") + files.join(QStringLiteral(", "));
        }
        if (totals.trouble > 0)
            line += QStringLiteral("; %1 not compared").arg(totals.trouble);
        return line;
    }

    const DiffArguments &a;
    QString dir1;
    QString dir2;
    Totals totals;
    qint64 troubleOutside = 0;
};

// How far the comparison has come, on standard error when that is a terminal and the run has
// taken more than a moment; it is taken away before anything else is written.
class Progress
{
public:
    Progress() : shown(Console::stderrIsTerminal()) { clock.start(); }

    void update(qsizetype done, qsizetype total)
    {
        if (!shown || clock.elapsed() < kProgressAfterMs
            || clock.elapsed() - lastDrawn < kProgressEveryMs)
            return;
        lastDrawn = clock.elapsed();
        drawn = true;
        Console::showProgress(
                QStringLiteral("Comparing: %1 of %2 files").arg(done).arg(total).toUtf8());
    }
    void clear()
    {
        if (drawn)
            Console::showProgress({});
        drawn = false;
        lastDrawn = 0;
    }

private:
    QElapsedTimer clock;
    bool shown;
    bool drawn = false;
    qint64 lastDrawn = 0;
};

// Compares the pairs on every core, and hands each outcome to take() in the order of the
// pairs, as soon as it and those before it are done.
template<typename Take>
void compareAll(const QList<Pair> &pairs, const DiffArguments &a, Progress &progress, Take &&take)
{
    std::vector<Outcome> outcomes(size_t(pairs.size()));
    std::vector<char> done(size_t(pairs.size()), 0);
    std::mutex lock;
    std::condition_variable finished;
    std::atomic<qsizetype> next = 0;
    auto work = [&] {
        for (qsizetype k; (k = next++) < pairs.size();) {
            Outcome outcome = compare(pairs[k], a);
            const std::lock_guard<std::mutex> hold(lock);
            outcomes[size_t(k)] = std::move(outcome);
            done[size_t(k)] = 1;
            finished.notify_one();
        }
    };
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < std::min<qsizetype>(threads, pairs.size()); ++t)
        workers.emplace_back(work);
    for (qsizetype k = 0; k < pairs.size(); ++k) {
        Outcome outcome;
        {
            std::unique_lock<std::mutex> hold(lock);
            while (!done[size_t(k)]) {
                finished.wait_for(hold, std::chrono::milliseconds(kProgressEveryMs));
                if (!done[size_t(k)]) {
                    hold.unlock();
                    progress.update(k, pairs.size());
                    hold.lock();
                }
            }
            outcome = std::move(outcomes[size_t(k)]);
        }
        take(pairs[k], outcome);
        progress.update(k + 1, pairs.size());
    }
    for (std::thread &worker : workers)
        worker.join();
}

} // namespace

int compareFolders(const DiffArguments &a)
{
    const QString dir1 = withoutTrailingSlash(a.file1);
    const QString dir2 = withoutTrailingSlash(a.file2);
    bool folders = true;
    for (const QString &dir : {dir1, dir2}) {
        const QFileInfo info(dir);
        if (!info.isDir()) {
            complain(dir
                     + (info.exists() ? QStringLiteral(": Not a folder.")
                                      : QStringLiteral(": No such folder.")));
            folders = false;
        }
    }
    if (!folders)
        return kTrouble;

    const FileFilter filter = a.allFiles
            ? FileFilter::everyFile()
            : FileFilter::matching(a.include.isEmpty() ? ProgramTypes::patterns() : a.include);
    std::future<FolderListing> listing2 = std::async(std::launch::async, listFolder, dir2, filter);
    const FolderListing listing1 = listFolder(dir1, filter);
    const FolderListing listed2 = listing2.get();

    Report report(a, dir1, dir2);
    for (const FolderListing *listing : {&listing1, &listed2}) {
        for (const FolderProblem &problem : listing->problems) {
            complain(problem.path + QStringLiteral(": ") + problem.reason);
            if (problem.trouble)
                report.trouble();
        }
    }

    Progress progress;
    bool written = Console::writeStdout(report.begin());
    QByteArray pending;
    QElapsedTimer sinceWritten;
    sinceWritten.start();
    compareAll(pairUp(listing1.files, listed2.files), a, progress,
               [&](const Pair &pair, const Outcome &outcome) {
                   if (!outcome.errors.isEmpty())
                       progress.clear();
                   pending += report.add(pair, outcome);
                   if (pending.size() >= 64 * 1024 || sinceWritten.elapsed() >= kProgressEveryMs) {
                       progress.clear();
                       written = written && Console::writeStdout(pending);
                       pending.clear();
                       sinceWritten.restart();
                   }
               });
    progress.clear();
    written = written && Console::writeStdout(pending + report.end());
    if (!written) {
        complain(QStringLiteral("cannot write the report to standard output"));
        return kTrouble;
    }
    return report.status();
}
