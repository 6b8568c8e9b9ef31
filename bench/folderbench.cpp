// velkor-diff -r on a folder of programs and its copy, against diff -r -i on the same folders in
// the same run, as a user would run either.
//
//   folderbench [--reps N] VELKOR_DIFF DIR1 DIR2
#include "benchtools.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>
#include <set>

namespace {

[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "folderbench: %s\n", qPrintable(why));
    std::exit(2);
}

QByteArray output(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit
        || (process.exitCode() != 0 && process.exitCode() != 1))
        fail(program + QStringLiteral(" failed: ")
             + QString::fromLocal8Bit(process.readAllStandardError()));
    return process.readAllStandardOutput();
}

// The files diff -rq names as differing ("Files A/x and B/x differ").
std::set<QByteArray> differing(const QByteArray &brief)
{
    std::set<QByteArray> files;
    for (const QByteArray &line : brief.split('\n')) {
        if (line.startsWith("Files "))
            files.insert(line.mid(6, line.indexOf(" and ") - 6));
    }
    return files;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const int reps = BenchTools::takeReps(args, 5);
    if (args.size() != 3 || reps < 1)
        fail(QStringLiteral("usage: folderbench [--reps N] VELKOR_DIFF DIR1 DIR2"));
    const QString velkorDiff = args[0], dir1 = args[1], dir2 = args[2];

    // The answer first: both must name the same files, which differ by real edits.
    const std::set<QByteArray> ours = differing(output(velkorDiff, {"-r", "-q", dir1, dir2}));
    const std::set<QByteArray> theirs = differing(output("diff", {"-r", "-q", "-i", dir1, dir2}));
    if (ours != theirs || ours.empty())
        fail(QStringLiteral("velkor-diff -r names %1 files as differing, diff -r -i %2")
                     .arg(ours.size())
                     .arg(theirs.size()));
    std::printf("recursive_files_differing: %zu, the same files as diff -r -q -i\n", ours.size());

    QList<double> velkor, diff;
    // In turns, so that a slow spell of the machine falls on both alike.
    for (int i = 0; i < reps; ++i) {
        velkor.append(BenchTools::runMs(velkorDiff, {"-r", dir1, dir2}, {0, 1}));
        diff.append(BenchTools::runMs("diff", {"-r", "-i", dir1, dir2}, {0, 1}));
    }
    if (velkor.contains(-1) || diff.contains(-1))
        fail(QStringLiteral("a timed run failed"));
    const double ours_ms = BenchTools::median(velkor), theirs_ms = BenchTools::median(diff);
    std::printf("velkor-diff -r DIR1 DIR2 (ms): %.0f (%.0f to %.0f)\n", ours_ms,
                *std::min_element(velkor.begin(), velkor.end()),
                *std::max_element(velkor.begin(), velkor.end()));
    std::printf("diff -r -i DIR1 DIR2 (ms): %.0f (%.0f to %.0f)\n", theirs_ms,
                *std::min_element(diff.begin(), diff.end()),
                *std::max_element(diff.begin(), diff.end()));
    std::printf("recursive_vs_diff_ri: %.3f (target at most 1.0)\n", ours_ms / theirs_ms);
    return 0;
}
