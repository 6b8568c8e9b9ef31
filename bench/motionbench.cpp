// Times velkor-diff --summary and --motion end to end, as processes, against GNU diff -i on the
// same files in the same run; their peak memory against the input's size; their growth on a
// pair five times as large; and the path deviation of one re-cut hunk of many segments.
//
//   motionbench [--reps N] VELKOR_DIFF A B A_5X B_5X
#include "benchtools.h"
#include "ncpathdeviation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <cmath>
#include <cstdio>

namespace {

void print(const char *name, double value)
{
    std::printf("%-40s %.3f\n", name, value);
}

void printSpread(const char *name, QList<double> values)
{
    std::sort(values.begin(), values.end());
    std::printf("%-40s %.3f (%.3f to %.3f over %lld runs)\n", name, BenchTools::median(values),
                values.first(), values.last(), qint64(values.size()));
}

double ms(const QString &program, const QStringList &args)
{
    const double t = BenchTools::runMs(program, args, {0, 1});
    if (t < 0) {
        std::fprintf(stderr, "motionbench: %s %s failed\n", qPrintable(program),
                     qPrintable(args.join(QLatin1Char(' '))));
        std::exit(1);
    }
    return t;
}

// Peak resident memory of one run, from GNU time; -1 where it is not there.
double peakRssBytes(const QStringList &command)
{
    const QString time = QStringLiteral("/usr/bin/time");
    if (!QFileInfo(time).isExecutable())
        return -1;
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(time, QStringList {"-f", "%M"} + command);
    p.waitForFinished(-1);
    return p.readAllStandardError().trimmed().split('\n').constLast().trimmed().toDouble() * 1024;
}

// A wavy cut of n segments, and the same curve a little off, as another post writes it.
QList<NcPoint> wave(qint64 n, double offset)
{
    QList<NcPoint> points;
    points.reserve(n + 1);
    for (qint64 k = 0; k <= n; ++k) {
        const double t = 100.0 * double(k) / double(n);
        points.append({t, 10 * std::sin(t / 3) + offset * std::cos(t), -1});
    }
    return points;
}

double deviationMs(qint64 n, qint64 m, double &deviation)
{
    const QList<NcPoint> a = wave(n, 0);
    const QList<NcPoint> b = wave(m, 0.01);
    QElapsedTimer timer;
    timer.start();
    deviation = ncPolylineDeviation(a, b);
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const int reps = BenchTools::takeReps(args, 5);
    if (args.size() != 5 || reps < 1) {
        std::fprintf(stderr, "usage: motionbench [--reps N] VELKOR_DIFF A B A_5X B_5X\n");
        return 2;
    }
    const QString diff = args[0];
    const QString a = args[1], b = args[2], a5 = args[3], b5 = args[4];
    QList<double> summary, compare, growth, diffMs, summaryMs, compareMs;
    for (int r = 0; r < reps; ++r) {
        // The three one after another in every round, so each ratio meets the same load.
        const double d = ms(QStringLiteral("diff"), {"-i", a, b});
        const double s = ms(diff, {"--summary", a, b});
        const double c = ms(diff, {"--motion", a, b});
        const double c5 = ms(diff, {"--motion", a5, b5});
        diffMs << d;
        summaryMs << s;
        compareMs << c;
        summary << s / d;
        compare << c / d;
        growth << c5 / c;
    }
    printSpread("diff_i_ms", diffMs);
    printSpread("motion_summary_ms", summaryMs);
    printSpread("motion_compare_ms", compareMs);
    printSpread("motion_summary_vs_diff_i", summary);
    printSpread("motion_compare_vs_diff_i", compare);
    printSpread("motion_growth_5x", growth);
    const double input = double(QFileInfo(a).size() + QFileInfo(b).size());
    print("motion_peak_rss_vs_input_bytes", peakRssBytes({diff, "--motion", a, b}) / input);
    print("motion_summary_peak_rss_vs_input_bytes", peakRssBytes({diff, "--summary", a, b}) / input);

    double deviation = 0;
    const double small = deviationMs(10000, 40000, deviation);
    const double large = deviationMs(100000, 400000, deviation);
    print("path_deviation_10k_40k_ms", small);
    print("path_deviation_100k_400k_ms", large);
    print("path_deviation_100k_400k_value", deviation);
    // Ten times the segments: about 11 times the work for (n + m) log(n + m), 100 for n x m.
    print("path_deviation_growth_10x", large / small);
    return 0;
}
