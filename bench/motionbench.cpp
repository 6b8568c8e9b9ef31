// Times velkor-diff --summary and --motion end to end, as processes, against GNU diff -i on the
// same files in the same run; their peak memory against the input's size; their growth on a
// pair five times as large; --motion on a re-post where every block moved, against the written
// comparison of the same pair, and its JSON's peak memory; --motion of A against an unrelated
// program of random lines and arcs, against the written comparison, and its peak memory; and the
// path deviation of one re-cut hunk of many segments.
//
//   motionbench [--reps N] VELKOR_DIFF A B A_5X B_5X A_MOVED [UNRELATED]
//   (A_MOVED: A with every Y moved, as ncgen derive --move-y writes it; UNRELATED: as ncgen
//   random writes it)
#include "benchtools.h"
#include "ncpathdeviation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <cmath>
#include <cstdio>

namespace {

using BenchTools::median;
using BenchTools::print;

double ms(const QString &program, const QStringList &args)
{
    return BenchTools::mustRunMs("motionbench", program, args);
}

using BenchTools::peakRssBytes;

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
    if (args.size() < 6 || args.size() > 7 || reps < 1) {
        std::fprintf(stderr,
                     "usage: motionbench [--reps N] VELKOR_DIFF A B A_5X B_5X A_MOVED "
                     "[UNRELATED]\n");
        return 2;
    }
    const QString diff = args[0];
    const QString a = args[1], b = args[2], a5 = args[3], b5 = args[4], moved = args[5];
    QList<double> summary, compare, growth, diffMs, summaryMs, compareMs;
    QList<double> reposted, repostedSummary, writtenMs, repostedMs, repostedSummaryMs;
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
    // Apart from the rounds above: a run that held a gigabyte leaves the machine's memory cut up,
    // which the five-fold pair would meet as a slower first touch.
    for (int r = 0; r < reps; ++r) {
        const double w = ms(diff, {a, moved});
        const double m = ms(diff, {"--motion", a, moved});
        const double s = ms(diff, {"--summary", a, moved});
        writtenMs << w;
        repostedMs << m;
        repostedSummaryMs << s;
        reposted << m / w;
        repostedSummary << s / w;
    }
    print("diff_i_ms", median(diffMs));
    print("motion_summary_ms", median(summaryMs));
    print("motion_compare_ms", median(compareMs));
    print("motion_summary_vs_diff_i", median(summary));
    print("motion_compare_vs_diff_i", median(compare));
    print("motion_growth_5x", median(growth));
    const double input = double(QFileInfo(a).size() + QFileInfo(b).size());
    print("motion_peak_rss_vs_input_bytes", peakRssBytes({diff, "--motion", a, b}) / input);
    print("motion_summary_peak_rss_vs_input_bytes",
          peakRssBytes({diff, "--summary", a, b}) / input);
    print("written_reposted_ms", median(writtenMs));
    print("motion_reposted_ms", median(repostedMs));
    print("motion_reposted_summary_ms", median(repostedSummaryMs));
    print("motion_reposted_vs_written", median(reposted));
    print("motion_reposted_summary_vs_written", median(repostedSummary));
    const double movedInput = double(QFileInfo(a).size() + QFileInfo(moved).size());
    print("motion_reposted_peak_rss_vs_input_bytes",
          peakRssBytes({diff, "--motion", a, moved}) / movedInput);
    print("motion_reposted_json_peak_rss_vs_input_bytes",
          peakRssBytes({diff, "--motion", "--json", a, moved}) / movedInput);

    if (args.size() == 7) {
        // One hunk of every block: its path is too long to measure within the memory bound,
        // which the report says, in about the written comparison's time and memory.
        const QString unrelated = args[6];
        QList<double> written, motion, ratio;
        for (int r = 0; r < reps; ++r) {
            const double w = ms(diff, {a, unrelated});
            const double m = ms(diff, {"--motion", a, unrelated});
            written << w;
            motion << m;
            ratio << m / w;
        }
        print("written_unrelated_ms", median(written));
        print("motion_unrelated_ms", median(motion));
        print("motion_unrelated_vs_written", median(ratio));
        const double unrelatedInput = double(QFileInfo(a).size() + QFileInfo(unrelated).size());
        print("motion_unrelated_peak_rss_vs_input_bytes",
              peakRssBytes({diff, "--motion", a, unrelated}) / unrelatedInput);
    }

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
