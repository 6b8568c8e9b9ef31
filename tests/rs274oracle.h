#pragma once

// LinuxCNC's stand-alone interpreter as the tests' oracle: it reads a program and prints every
// canonical move, and these helpers turn its output into moves with their own geometry, worked
// out here by sampling, apart from the model's.
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>

#include <cmath>
#include <numbers>

namespace Rs274 {

struct Point
{
    double v[3] = {0, 0, 0};
};

struct Move
{
    enum Kind { Traverse, Feed, Arc };
    Kind kind = Traverse;
    Point start;
    Point end;
    Point centre; // arcs: in the plane, the normal coordinate is start's
    int rotation = 0; // arcs: +n counter-clockwise, -n clockwise, n turns begun
    // The order of first and second matters: counter-clockwise means turning from first towards
    // second, so swapping them would mirror an arc.
    int first = 0, second = 1, normal = 2; // the plane's axes
};

inline QString root()
{
    return QStringLiteral(VELKOR_RS274_DIR) + QStringLiteral("/root");
}

// Empty when rs274 can be run, else why not.
inline QString unavailable()
{
#ifdef Q_OS_WIN
    // A Linux program: a Windows build (run under Wine, which starts Windows programs only)
    // cannot run it; the Linux build checks against it.
    return QStringLiteral("LinuxCNC's rs274 is a Linux program, which a Windows build cannot "
                          "start");
#endif
    if (!QFile::exists(root() + QStringLiteral("/usr/bin/rs274")))
        return QStringLiteral("LinuxCNC's rs274 is not unpacked in " VELKOR_RS274_DIR
                              " (scripts/rs274 could not fetch it)");
    return {};
}

// Runs rs274 on a program; false (with *error) when it stops on an error.
inline bool run(const QByteArray &program, QList<Move> &moves, QString *error)
{
    QTemporaryDir dir;
    const QString examples
            = root() + QStringLiteral("/usr/share/doc/linuxcnc/examples/sample-configs/");
    // rs274 writes its variables back, so it gets a copy.
    QFile::copy(examples + QStringLiteral("sim/qtvcp_screens/sim-9axis.var"),
                dir.filePath(QStringLiteral("sim.var")));
    QFile::setPermissions(dir.filePath(QStringLiteral("sim.var")),
                          QFile::ReadOwner | QFile::WriteOwner);
    QFile in(dir.filePath(QStringLiteral("in.ngc")));
    in.open(QIODevice::WriteOnly);
    in.write(program);
    in.close();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_LIBRARY_PATH"),
               root() + QStringLiteral("/usr/lib:") + root()
                       + QStringLiteral("/usr/lib/x86_64-linux-gnu"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir.path());
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList arguments {QStringLiteral("-v"),
                                 dir.filePath(QStringLiteral("sim.var")),
                                 QStringLiteral("-t"),
                                 examples + QStringLiteral("common/tool.tbl"),
                                 QStringLiteral("-g"),
                                 in.fileName(),
                                 dir.filePath(QStringLiteral("out.txt"))};
    // Once more where it could not be started or did not run to its end (a loaded machine
    // under the sanitizers), never where it ran and refused the program.
    for (int attempt = 0;; ++attempt) {
        p.start(root() + QStringLiteral("/usr/bin/rs274"), arguments);
        p.closeWriteChannel();
        const bool finished = p.waitForFinished(60000);
        if (finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            break;
        const bool ran = finished && p.exitStatus() == QProcess::NormalExit;
        p.kill();
        p.waitForFinished();
        if (!ran && attempt == 0)
            continue;
        *error = QString::fromUtf8(p.readAll()).simplified();
        if (error->isEmpty())
            *error = ran ? QStringLiteral("rs274 ended with status %1").arg(p.exitCode())
                         : QStringLiteral("rs274 did not run: %1").arg(p.errorString());
        return false;
    }
    QFile out(dir.filePath(QStringLiteral("out.txt")));
    out.open(QIODevice::ReadOnly);
    static const QRegularExpression call(QStringLiteral("(STRAIGHT_TRAVERSE|STRAIGHT_FEED|ARC_FEED|"
                                                        "SELECT_PLANE)\\(([^)]*)\\)"));
    Point at;
    int first = 0, second = 1, normal = 2;
    const QStringList lines = QString::fromUtf8(out.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QRegularExpressionMatch m = call.match(line);
        if (!m.hasMatch())
            continue;
        const QString name = m.captured(1);
        const QStringList args = m.captured(2).split(QStringLiteral(", "));
        if (name == QLatin1String("SELECT_PLANE")) {
            const QString plane = args.value(0);
            first = plane.endsWith(QLatin1String("XZ"))   ? 2
                    : plane.endsWith(QLatin1String("YZ")) ? 1
                                                          : 0;
            second = plane.endsWith(QLatin1String("XZ"))  ? 0
                    : plane.endsWith(QLatin1String("YZ")) ? 2
                                                          : 1;
            normal = 3 - first - second;
            continue;
        }
        Move move;
        move.start = at;
        move.first = first;
        move.second = second;
        move.normal = normal;
        if (name == QLatin1String("ARC_FEED")) {
            move.kind = Move::Arc;
            move.end.v[first] = args[0].toDouble();
            move.end.v[second] = args[1].toDouble();
            move.centre = at;
            move.centre.v[first] = args[2].toDouble();
            move.centre.v[second] = args[3].toDouble();
            move.rotation = args[4].toInt();
            move.end.v[normal] = args[5].toDouble();
        } else {
            move.kind = name == QLatin1String("STRAIGHT_FEED") ? Move::Feed : Move::Traverse;
            for (int k = 0; k < 3; ++k)
                move.end.v[k] = args[k].toDouble();
        }
        at = move.end;
        moves.append(move);
    }
    return true;
}

// Points along a move, many of them: the oracle's own length and extents come from these.
inline QList<Point> samples(const Move &m, int count = 4096)
{
    QList<Point> points {m.start};
    if (m.kind != Move::Arc) {
        points.append(m.end);
        return points;
    }
    const double c1 = m.centre.v[m.first], c2 = m.centre.v[m.second];
    const double a0 = std::atan2(m.start.v[m.second] - c2, m.start.v[m.first] - c1);
    const double a1 = std::atan2(m.end.v[m.second] - c2, m.end.v[m.first] - c1);
    // An end off the circle (within what rs274 takes) is reached by a spiral about the centre.
    const double r0 = std::hypot(m.start.v[m.first] - c1, m.start.v[m.second] - c2);
    const double r1 = std::hypot(m.end.v[m.first] - c1, m.end.v[m.second] - c2);
    const int turns = std::abs(m.rotation);
    double sweep = m.rotation > 0 ? a1 - a0 : a0 - a1;
    while (sweep <= 1e-9)
        sweep += 2 * std::numbers::pi;
    sweep += 2 * std::numbers::pi * (turns - 1);
    const int n = count * turns;
    for (int i = 1; i <= n; ++i) {
        const double t = double(i) / n;
        const double a = a0 + (m.rotation > 0 ? 1 : -1) * sweep * t;
        const double r = r0 + (r1 - r0) * t;
        Point p;
        p.v[m.first] = c1 + r * std::cos(a);
        p.v[m.second] = c2 + r * std::sin(a);
        p.v[m.normal] = m.start.v[m.normal] + (m.end.v[m.normal] - m.start.v[m.normal]) * t;
        points.append(i == n ? m.end : p);
    }
    return points;
}

// Chords fall slightly short of an arc: at 4096 per full circle by about one part in ten million,
// which a comparison has to tolerate.
inline double length(const Move &m)
{
    const QList<Point> p = samples(m);
    double sum = 0;
    for (qsizetype i = 1; i < p.size(); ++i)
        sum += std::hypot(p[i].v[0] - p[i - 1].v[0], p[i].v[1] - p[i - 1].v[1],
                          p[i].v[2] - p[i - 1].v[2]);
    return sum;
}

} // namespace Rs274
