// Times velkor-diff on one long block against the same words one per line: a block of 200,000
// words (about 1.4 MB, no line end in it) against a copy with one word changed, and the same two
// word lists with a line end after every word. Pairing the words inside a block must cost about
// what aligning that many lines costs.
//
//   longblockbench [--reps N] VELKOR_DIFF
#include "benchtools.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kWords = 200000;

QByteArrayList words()
{
    static const char letters[] = "XYZIJKF";
    QRandomGenerator random(19);
    QByteArrayList list;
    for (int k = 0; k < kWords; ++k)
        list.append(letters[random.bounded(7)] + QByteArray::number(random.bounded(500)) + '.'
                    + QByteArray::number(random.bounded(1000)));
    return list;
}

QString write(const QTemporaryDir &dir, const char *name, const QByteArray &bytes)
{
    const QString path = dir.filePath(QLatin1String(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "longblockbench: cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    return path;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int reps = 5;
    if (args.value(0) == QLatin1String("--reps")) {
        reps = args.value(1).toInt();
        args = args.mid(2);
    }
    if (args.size() != 1 || reps < 1) {
        std::fprintf(stderr, "usage: longblockbench [--reps N] VELKOR_DIFF\n");
        return 2;
    }
    const QString velkorDiff = args[0];
    QTemporaryDir dir;
    const QByteArrayList list1 = words();
    QByteArrayList list2 = list1;
    list2[kWords / 2] = "Q7";
    const QString long1 = write(dir, "long1.nc", list1.join(' ') + "\r\n");
    const QString long2 = write(dir, "long2.nc", list2.join(' ') + "\r\n");
    const QString split1 = write(dir, "split1.nc", list1.join("\r\n") + "\r\n");
    const QString split2 = write(dir, "split2.nc", list2.join("\r\n") + "\r\n");

    QList<double> longMs;
    QList<double> splitMs;
    // In turns, so that a slow spell of the machine falls on both alike.
    for (int i = 0; i < reps; ++i) {
        longMs.append(BenchTools::runMs(velkorDiff, {long1, long2}, {1}));
        splitMs.append(BenchTools::runMs(velkorDiff, {split1, split2}, {1}));
        if (longMs.last() < 0 || splitMs.last() < 0) {
            std::fprintf(stderr, "longblockbench: velkor-diff did not say the files differ\n");
            return 1;
        }
    }
    const double longBlock = BenchTools::median(longMs);
    const double split = BenchTools::median(splitMs);
    std::printf("long_block_ms: %.3f\n", longBlock);
    std::printf("split_ms: %.3f\n", split);
    std::printf("long_block_vs_split: %.3f\n", longBlock / split);
    return 0;
}
