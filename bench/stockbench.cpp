// Times velkor-diff --stock end to end, as a process, against GNU diff -i on the same pair in
// the same run; its peak memory against the input's size; and its growth when the cells are
// halved in size (four times as many).
//
//   stockbench [--reps N] VELKOR_DIFF A B
#include "benchtools.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <cstdio>

namespace {

void printSpread(const char *name, QList<double> values)
{
    std::sort(values.begin(), values.end());
    std::printf("%-40s %.3f (%.3f to %.3f over %lld runs)\n", name, BenchTools::median(values),
                values.first(), values.last(), qint64(values.size()));
}

double ms(const QString &program, const QStringList &args)
{
    return BenchTools::mustRunMs("stockbench", program, args);
}

using BenchTools::peakRssBytes;

// The cell the default resolution gives, from the report's first line.
QString defaultCell(const QString &diff, const QString &a, const QString &b)
{
    QProcess p;
    p.start(diff, {"--stock", a, b});
    p.waitForFinished(-1);
    static const QRegularExpression cells(QStringLiteral("cells ([0-9.]+) "));
    return cells.match(QString::fromUtf8(p.readAllStandardOutput())).captured(1);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const int reps = BenchTools::takeReps(args, 5);
    if (args.size() != 3 || reps < 1) {
        std::fprintf(stderr, "usage: stockbench [--reps N] VELKOR_DIFF A B\n");
        return 2;
    }
    const QString diff = args[0], a = args[1], b = args[2];
    const double cell = defaultCell(diff, a, b).toDouble();
    if (!(cell > 0)) {
        std::fprintf(stderr, "stockbench: no cell size in the report of %s --stock\n",
                     qPrintable(diff));
        return 1;
    }
    const QString half = QString::number(cell / 2, 'g', 10);
    QList<double> compare, growth, diffMs, stockMs, fineMs;
    for (int r = 0; r < reps; ++r) {
        // One after another in every round, so each ratio meets the same load.
        const double d = ms(QStringLiteral("diff"), {"-i", a, b});
        const double s = ms(diff, {"--stock", a, b});
        const double f = ms(diff, {"--stock", "--stock-resolution", half, a, b});
        diffMs << d;
        stockMs << s;
        fineMs << f;
        compare << s / d;
        growth << f / s;
    }
    printSpread("diff_i_ms", diffMs);
    printSpread("stock_compare_ms", stockMs);
    printSpread("stock_compare_4x_cells_ms", fineMs);
    printSpread("stock_compare_vs_diff_i", compare);
    printSpread("stock_growth_4x_cells", growth);
    const double input = double(QFileInfo(a).size() + QFileInfo(b).size());
    std::printf("%-40s %.3f\n", "stock_peak_rss_vs_input_bytes",
                peakRssBytes({diff, "--stock", a, b}) / input);
    std::printf("%-40s %.3f\n", "stock_4x_cells_peak_rss_vs_input_bytes",
                peakRssBytes({diff, "--stock", "--stock-resolution", half, a, b}) / input);
    return 0;
}
