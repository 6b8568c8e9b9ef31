// Times velkor-diff end to end, as a process, against GNU diff -i and Debian's numdiff on the
// same files in the same run, and checks that its answers are right where they are known.
//
//   ncdiffbench [--reps N] VELKOR_DIFF DATA
//
// DATA holds, as scripts/bench makes them: a1000000.nc and b1000000.nc (5% case changes, 1%
// edits), shifted1000000.nc (a with one block put in at the top), t1000000.nc and t1000000.rec (a
// with 10% of the blocks moved within 0.001 plus inserted and deleted blocks, and where those
// are), u1000000.nc (an unrelated program of the same size), r1000000.nc (random arcs and lines,
// unrelated too), a5000000.nc and b5000000.nc.
#include "benchtools.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <set>

namespace {

using BenchTools::print;

[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "ncdiffbench: %s\n", qPrintable(message));
    std::exit(1);
}

struct Finished
{
    int status = -1;
    QByteArray out;
    QByteArray err;
};

Finished runProcess(const QString &program, const QStringList &args, bool keepOutput)
{
    QProcess process;
    if (!keepOutput)
        process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, args);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        fail(program + QStringLiteral(" did not run to its end"));
    Finished f {process.exitCode(), keepOutput ? process.readAllStandardOutput() : QByteArray(),
                process.readAllStandardError()};
    // Every command here says 0 or 1, the same or different; 2 is trouble.
    if (f.status != 0 && f.status != 1)
        fail(QStringLiteral("%1 %2 failed: %3")
                     .arg(program, args.join(QLatin1Char(' ')), QString::fromLocal8Bit(f.err)));
    return f;
}

double runMs(const QString &program, const QStringList &args)
{
    QElapsedTimer timer;
    timer.start();
    runProcess(program, args, false);
    return timer.nsecsElapsed() / 1e6;
}

struct Tool
{
    QString program;
    QStringList options;
    QList<double> times;

    void time(const QString &a, const QString &b)
    {
        times.append(runMs(program, options + QStringList {a, b}));
    }
    double ms() const { return BenchTools::median(times); }
};

QJsonObject jsonReport(const QString &velkorDiff, const QStringList &args)
{
    const Finished f = runProcess(velkorDiff, QStringList {"--json"} + args, true);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.out, &error);
    if (error.error != QJsonParseError::NoError)
        fail(QStringLiteral("velkor-diff wrote JSON that does not parse: ") + error.errorString());
    return doc.object();
}

// The differences as "only_in_1 LINE" / "only_in_2 LINE" / "changed LINE1 LINE2".
std::set<QByteArray> differencesOf(const QJsonObject &report)
{
    std::set<QByteArray> found;
    for (const QJsonValue &v : report[u"differences"].toArray()) {
        const QJsonObject d = v.toObject();
        const QString kind = d[u"kind"].toString();
        QByteArray line = kind.toUtf8() + ' ';
        if (kind == QLatin1String("only_in_1"))
            line += QByteArray::number(d[u"line1"].toInt());
        else if (kind == QLatin1String("only_in_2"))
            line += QByteArray::number(d[u"line2"].toInt());
        else
            line += QByteArray::number(d[u"line1"].toInt()) + ' '
                    + QByteArray::number(d[u"line2"].toInt());
        found.insert(line);
    }
    return found;
}

std::set<QByteArray> recorded(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read ") + path);
    std::set<QByteArray> lines;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.isEmpty())
            lines.insert(line);
    }
    return lines;
}

// Peak resident memory of one run, from GNU time; -1 where it is not there.
double peakRssBytes(const QString &velkorDiff, const QStringList &args)
{
    const QString time = QStringLiteral("/usr/bin/time");
    if (!QFileInfo(time).isExecutable())
        return -1;
    const Finished f = runProcess(time, QStringList {"-f", "%M", velkorDiff} + args, false);
    const QList<QByteArray> lines = f.err.trimmed().split('\n');
    return lines.constLast().trimmed().toDouble() * 1024;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const int reps = BenchTools::takeReps(args, 5);
    if (args.size() != 2 || reps < 1) {
        std::fprintf(stderr, "usage: ncdiffbench [--reps N] VELKOR_DIFF DATA\n");
        return 2;
    }
    const QString velkorDiff = args[0];
    const QDir data(args[1]);
    auto file = [&](const char *name) {
        const QString path = data.filePath(QLatin1String(name));
        if (!QFileInfo::exists(path))
            fail(QStringLiteral("missing ") + path);
        return path;
    };
    const QString a = file("a1000000.nc"), b = file("b1000000.nc"),
                  shifted = file("shifted1000000.nc"), close = file("t1000000.nc"),
                  unrelated = file("u1000000.nc"), a5 = file("a5000000.nc"),
                  b5 = file("b5000000.nc"), random = file("r1000000.nc");
    const bool haveNumdiff = !QStandardPaths::findExecutable(QStringLiteral("numdiff")).isEmpty();

    // The answers first: timing a wrong answer would be no use.
    const std::set<QByteArray> shiftedFound = differencesOf(jsonReport(velkorDiff, {a, shifted}));
    if (shiftedFound != std::set<QByteArray> {"only_in_2 1"})
        fail(QStringLiteral("one block inserted at the top gave %1 differences, not the one")
                     .arg(shiftedFound.size()));
    const std::set<QByteArray> expected = recorded(file("t1000000.rec"));
    const std::set<QByteArray> closeFound
            = differencesOf(jsonReport(velkorDiff, {"--tolerance", "0.001", a, close}));
    if (closeFound != expected)
        fail(QStringLiteral("within tolerance: %1 differences found, %2 inserted and deleted")
                     .arg(closeFound.size())
                     .arg(expected.size()));
    std::printf("ncdiff_tolerance_pair: exactly the %zu inserted and deleted blocks\n",
                expected.size());

    Tool nc {velkorDiff, {}, {}}, ncShifted = nc, ncUnrelated = nc, nc5 = nc, ncPlainClose = nc,
                                  ncRandom = nc;
    Tool ncRandomJson {velkorDiff, {"--json"}, {}};
    Tool ncClose {velkorDiff, {"--tolerance", "0.001"}, {}};
    Tool diff {QStringLiteral("diff"), {"-i"}, {}}, diffShifted = diff, diffClose = diff,
                                                    diffUnrelated = diff, diffRandom = diff;
    Tool numdiff {QStringLiteral("numdiff"), {"-a", "0.001"}, {}}, numdiffClose = numdiff;
    // Taken in turns, so that a slow spell of the machine falls on every figure alike. The
    // five-fold pair goes right after the pair it is set against: after the unrelated pair, whose
    // million differences take a gigabyte, the system is still busy putting its memory back in
    // order, and that is no measure of how the comparison grows.
    for (int i = 0; i < reps; ++i) {
        nc.time(a, b);
        nc5.time(a5, b5);
        diff.time(a, b);
        if (haveNumdiff)
            numdiff.time(a, b);
        ncShifted.time(a, shifted);
        diffShifted.time(a, shifted);
        ncClose.time(a, close);
        diffClose.time(a, close);
        ncPlainClose.time(a, close);
        if (haveNumdiff)
            numdiffClose.time(a, close);
        ncUnrelated.time(a, unrelated);
        diffUnrelated.time(a, unrelated);
        ncRandom.time(a, random);
        ncRandomJson.time(a, random);
        diffRandom.time(a, random);
    }
    const double rss = peakRssBytes(velkorDiff, {a, b});
    const double inputBytes = double(QFileInfo(a).size() + QFileInfo(b).size());
    const double rssClose = peakRssBytes(velkorDiff, {"--tolerance", "0.001", a, close});
    const double inputClose = double(QFileInfo(a).size() + QFileInfo(close).size());
    const double rssUnrelated = peakRssBytes(velkorDiff, {a, unrelated});
    const double inputUnrelated = double(QFileInfo(a).size() + QFileInfo(unrelated).size());

    // Growth as a user meets it: each size in runs of its own, after one untimed run of that
    // size, so that the machine's memory is warm for it; the first touch of fresh memory costs
    // as much as the work on these machines.
    auto warmMs = [&](const QString &x, const QString &y) {
        Tool t {velkorDiff, {}, {}};
        runMs(velkorDiff, {x, y});
        for (int i = 0; i < reps; ++i)
            t.time(x, y);
        return t.ms();
    };
    const double warm1 = warmMs(a, b);
    const double warm5 = warmMs(a5, b5);

    print("ncdiff_ms", nc.ms());
    print("diff_i_ms", diff.ms());
    if (haveNumdiff)
        print("numdiff_ms", numdiff.ms());
    print("ncdiff_shifted_ms", ncShifted.ms());
    print("diff_i_shifted_ms", diffShifted.ms());
    print("ncdiff_tolerance_ms", ncClose.ms());
    print("diff_i_tolerance_ms", diffClose.ms());
    print("ncdiff_unrelated_ms", ncUnrelated.ms());
    print("diff_i_unrelated_ms", diffUnrelated.ms());
    print("ncdiff_5000000_ms", nc5.ms());
    print("ncdiff_plain_tolerance_pair_ms", ncPlainClose.ms());
    if (haveNumdiff)
        print("numdiff_tolerance_ms", numdiffClose.ms());
    print("ncdiff_warm_ms", warm1);
    print("ncdiff_warm_5000000_ms", warm5);
    print("ncdiff_peak_rss_mb", rss / (1024 * 1024));
    print("input_mb", inputBytes / (1024 * 1024));
    print("ncdiff_vs_diff_i", nc.ms() / diff.ms());
    print("ncdiff_shifted_vs_diff_i", ncShifted.ms() / diffShifted.ms());
    if (haveNumdiff)
        print("ncdiff_vs_numdiff", nc.ms() / numdiff.ms());
    else
        std::printf("ncdiff_vs_numdiff: numdiff is not installed\n");
    print("ncdiff_tolerance_vs_diff_i", ncClose.ms() / diffClose.ms());
    if (haveNumdiff)
        print("ncdiff_tolerance_vs_numdiff", ncClose.ms() / numdiffClose.ms());
    print("ncdiff_tolerance_vs_plain", ncClose.ms() / ncPlainClose.ms());
    print("ncdiff_tolerance_peak_rss_vs_input_bytes", rssClose / inputClose);
    print("ncdiff_unrelated_vs_diff_i", ncUnrelated.ms() / diffUnrelated.ms());
    print("ncdiff_unrelated_peak_rss_vs_input_bytes", rssUnrelated / inputUnrelated);
    print("ncdiff_unrelated_random_ms", ncRandom.ms());
    print("ncdiff_unrelated_random_json_ms", ncRandomJson.ms());
    print("diff_i_unrelated_random_ms", diffRandom.ms());
    print("ncdiff_unrelated_random_vs_diff_i", ncRandom.ms() / diffRandom.ms());
    print("ncdiff_unrelated_random_json_vs_diff_i", ncRandomJson.ms() / diffRandom.ms());
    print("ncdiff_peak_rss_vs_input_bytes", rss / inputBytes);
    print("ncdiff_growth_5x_in_turns", nc5.ms() / nc.ms());
    print("ncdiff_growth_5x", warm5 / warm1);
    return 0;
}
