#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// What the benchmarks share: medians, timing a reference command, and the peak memory.
namespace BenchTools {

// One figure as scripts/bench reads it: "name: value", written at once.
inline void print(const char *name, double value)
{
    std::printf("%s: %.3f\n", name, value);
    std::fflush(stdout);
}

inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Milliseconds the command takes, its output thrown away; -1 when it cannot start or ends with
// a status other than those given (diff and cmp end with 1 for files that differ).
inline double runMs(const QString &program, const QStringList &args,
                    const QList<int> &success = {0})
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, args);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit
        || !success.contains(process.exitCode()))
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

// "--reps N" at the front of a benchmark's arguments, taken off them; fallback without it.
inline int takeReps(QStringList &args, int fallback)
{
    if (args.value(0) != QLatin1String("--reps"))
        return fallback;
    const int reps = args.value(1).toInt();
    args = args.mid(2);
    return reps;
}

// The most memory the process has held, from Linux's account of it; -1 elsewhere.
inline qint64 peakRssBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// Milliseconds a command takes that must succeed (0, or 1 for files that differ); a benchmark
// named `bench` ends, saying so, where it does not.
inline double mustRunMs(const char *bench, const QString &program, const QStringList &args)
{
    const double t = runMs(program, args, {0, 1});
    if (t < 0) {
        std::fprintf(stderr, "%s: %s %s failed\n", bench, qPrintable(program),
                     qPrintable(args.join(QLatin1Char(' '))));
        std::exit(1);
    }
    return t;
}

// Peak resident memory of one run of a command, from GNU time; -1 where it is not there.
inline double peakRssBytes(const QStringList &command)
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

} // namespace BenchTools
