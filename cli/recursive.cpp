#include "recursive.h"

#include "comparemodes.h"
#include "console.h"
#include "diffoutput.h"
#include "exitstatus.h"
#include "folderreport.h"
#include "folderwalk.h"
#include "linedecoding.h"
#include "nccores.h"
#include "programfile.h"
#include "programtypes.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <condition_variable>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

QList<FilePair> pairUp(const QList<FolderEntry> &files1, const QList<FolderEntry> &files2)
{
    QList<FilePair> pairs;
    qsizetype i = 0, j = 0;
    while (i < files1.size() || j < files2.size()) {
        if (j == files2.size() || (i < files1.size() && files1[i].relative < files2[j].relative)) {
            pairs.append({files1[i].relative, files1[i].path, {}, false, 0, files1[i].raw, {}});
            ++i;
        } else if (i == files1.size() || files2[j].relative < files1[i].relative) {
            pairs.append({files2[j].relative, {}, files2[j].path, false, 0, {}, files2[j].raw});
            ++j;
        } else {
            const bool sameSize
                    = files1[i].regular && files2[j].regular && files1[i].size == files2[j].size;
            pairs.append({files1[i].relative, files1[i].path, files2[j].path, sameSize,
                          files1[i].size + files2[j].size, files1[i].raw, files2[j].raw});
            ++i;
            ++j;
        }
    }
    return pairs;
}

namespace {

// A run this long shows how far it has come, on a terminal.
constexpr qint64 kProgressAfterMs = 500;
constexpr qint64 kProgressEveryMs = 100;
// A pair of programs this large together is compared on several threads, as velkor-diff
// compares one pair.
constexpr qint64 kSharedOutBytes = qint64(8) << 20;

using DiffOutput::complain;

QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1);
    return path;
}

constexpr qint64 kPiece = 256 * 1024;

// Each worker keeps its buffers: fresh ones for every file would cost the system more than the
// comparing. The worker owns them and the thread only points to them: a thread_local that frees
// on its own breaks the heap on Windows (mingw-w64 runs its destructor after the thread's
// storage is gone).
struct PieceBuffers
{
    std::unique_ptr<char[]> one {new char[kPiece]};
    std::unique_ptr<char[]> two {new char[kPiece]};
};
thread_local PieceBuffers *workerBuffers = nullptr;

// Two regular files with the same bytes are the same under every option, so most of a folder
// and its copy needs no reading as programs.
bool sameBytes(const FilePair &pair)
{
    if (!pair.sameSize)
        return false;
    QFile file1(pair.path1), file2(pair.path2);
    if (!file1.open(QIODevice::ReadOnly | QIODevice::Unbuffered)
        || !file2.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    std::unique_ptr<PieceBuffers> own;
    if (!workerBuffers)
        own = std::make_unique<PieceBuffers>();
    char *const buffer1 = (workerBuffers ? workerBuffers : own.get())->one.get();
    char *const buffer2 = (workerBuffers ? workerBuffers : own.get())->two.get();
    for (;;) {
        const qint64 got1 = file1.read(buffer1, kPiece);
        const qint64 got2 = file2.read(buffer2, kPiece);
        if (got1 != got2 || got1 < 0)
            return false;
        if (got1 == 0)
            return true;
        if (std::memcmp(buffer1, buffer2, size_t(got1)) != 0)
            return false;
    }
}

void counted(PairOutcome &outcome, qint64 changed, qint64 only1, qint64 only2)
{
    outcome.changed = changed;
    outcome.only1 = only1;
    outcome.only2 = only2;
    outcome.kind = changed + only1 + only2 > 0 ? PairOutcome::Different : PairOutcome::Same;
}

// The report of a pair that is the same byte for byte, as the comparison would give it.
QByteArray sameReport(const FilePair &pair, const DiffArguments &a)
{
    NcRunResult none;
    none.mode = requestFor(a, false).mode;
    none.written.options = none.motion.comparison.options = a.options;
    return NcRunReport::json(none, pair.path1, pair.path2);
}

// One pair compared as velkor-diff compares two files, in the mode asked.
PairOutcome compare(const FilePair &pair, const DiffArguments &a)
{
    PairOutcome outcome;
    const bool json = a.output == DiffArguments::Output::Json;
    if (pair.path1.isEmpty() || pair.path2.isEmpty()) {
        const bool in1 = !pair.path1.isEmpty();
        outcome.kind = in1 ? PairOutcome::Only1 : PairOutcome::Only2;
        return outcome;
    }
    const bool summary = a.mode == DiffArguments::Mode::Summary;
    // The summary of two equal files still gives their figures, in JSON.
    if (sameBytes(pair) && !(summary && json)) {
        if (json)
            outcome.json = sameReport(pair, a);
        return outcome;
    }
    const ProgramFile program1 = readComparedProgram(pair.path1, pair.raw1);
    const ProgramFile program2 = readComparedProgram(pair.path2, pair.raw2);
    for (const auto &[path, program] :
         {std::pair {&pair.path1, &program1}, {&pair.path2, &program2}}) {
        if (!program->ok)
            outcome.errors.append(*path + QStringLiteral(": ") + program->error);
    }
    if (!outcome.errors.isEmpty()) {
        outcome.kind = PairOutcome::Trouble;
        return outcome;
    }
    const NcRunResult result = ncRun(program1.text, program2.text, requestFor(a, json));
    if (summary) {
        outcome.kind = result.different() ? PairOutcome::Different : PairOutcome::Same;
        outcome.figures = result.changes.size();
        for (const NcSummaryChange &change : result.changes) {
            if (change.inWords)
                outcome.inWords.append(change.text);
        }
    } else {
        counted(outcome, result.changed(), result.onlyIn1(), result.onlyIn2());
    }
    if (!json)
        return outcome;
    outcome.json = NcRunReport::json(result, pair.path1, pair.path2);
    if (summary) {
        // The single pair's summary, named as every file of the folder report is.
        QJsonObject object = QJsonDocument::fromJson(outcome.json).object();
        object[QStringLiteral("file1")] = pair.path1;
        object[QStringLiteral("file2")] = pair.path2;
        outcome.json = QJsonDocument(object).toJson();
    }
    return outcome;
}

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
void compareAll(const QList<FilePair> &pairs, const DiffArguments &a, Progress &progress,
                Take &&take)
{
    std::vector<PairOutcome> outcomes(size_t(pairs.size()));
    std::vector<char> done(size_t(pairs.size()), 0);
    std::mutex lock;
    std::condition_variable finished;
    std::atomic<qsizetype> next = 0;
    auto work = [&] {
        PieceBuffers buffers;
        workerBuffers = &buffers;
        for (qsizetype k; (k = next++) < pairs.size();) {
            // A pair is compared on its thread alone, unless it is large enough for the work of
            // sharing it out to pay.
            NcCores::onSharedThread = pairs[k].bytes < kSharedOutBytes;
            PairOutcome outcome = compare(pairs[k], a);
            const std::lock_guard<std::mutex> hold(lock);
            outcomes[size_t(k)] = std::move(outcome);
            done[size_t(k)] = 1;
            finished.notify_one();
        }
        workerBuffers = nullptr;
    };
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < std::min<qsizetype>(threads, pairs.size()); ++t)
        workers.emplace_back(work);
    for (qsizetype k = 0; k < pairs.size(); ++k) {
        PairOutcome outcome;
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
        return ExitStatus::Trouble;

    const FileFilter filter = a.allFiles
            ? FileFilter::everyFile()
            : FileFilter::matching(a.include.isEmpty() ? ncProgramPatterns() : a.include);
    std::future<FolderListing> listing2 = std::async(std::launch::async, listFolder, dir2, filter);
    const FolderListing listing1 = listFolder(dir1, filter);
    const FolderListing listed2 = listing2.get();

    FolderReport report(a, dir1, dir2);
    // Programs under a name the default list lacks must not pass for the same.
    if (!a.allFiles && a.include.isEmpty())
        report.leftOutDiffer(differingFiles(listing1.leftOut, listed2.leftOut));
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
               [&](const FilePair &pair, const PairOutcome &outcome) {
                   if (!outcome.errors.isEmpty())
                       progress.clear();
                   for (const QString &error : outcome.errors)
                       complain(error);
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
        return ExitStatus::Trouble;
    }
    return report.status();
}
