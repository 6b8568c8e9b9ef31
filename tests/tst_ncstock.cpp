// The stock a program leaves: the sweep of each cutter against figures worked out by hand, the
// invariances a sweep must keep, where the cutters come from, and input it must not trust.
#include "ncbounds.h"
#include "ncstock.h"
#include "ncstockreport.h"
#include "rs274oracle.h"

#include <QRandomGenerator>

#include <QTest>

#include <cmath>

namespace {

struct Made
{
    NcStockProgram program;
    NcStock stock;
};

NcStockBox box(double x0, double x1, double y0, double y1, double z0, double z1)
{
    NcStockBox b;
    b.min[0] = x0, b.max[0] = x1, b.min[1] = y0, b.max[1] = y1, b.min[2] = z0, b.max[2] = z1;
    return b;
}

NcStockCutters withTool(const QString &spec)
{
    NcStockCutters cutters;
    qint64 number = -1;
    NcCutter cutter;
    QString error;
    if (!spec.isEmpty() && ncReadToolOption(spec, number, cutter, &error))
        cutters.options.insert(number, cutter);
    return cutters;
}

Made made(const QByteArray &text, const QString &tool, const NcStockBox &b, double cell,
          int threads = 0)
{
    Made m {ncStockProgram(text, withTool(tool)), {}};
    m.stock = ncSweepStock(m.program, ncStockGrid(b, cell), threads);
    return m;
}

double largestGap(const NcStock &a, const NcStock &b)
{
    double gap = 0;
    for (qsizetype c = 0; c < a.height.size(); ++c)
        gap = std::max(gap, double(std::abs(a.height[c] - b.height[c])));
    return gap;
}

// The depth of the cut across the stock at x, summed down the column: a cross-section's area.
double crossSection(const NcStock &s, double x)
{
    const NcStockGrid &g = s.grid;
    const qint64 i = g.cellAt(x, g.y(0)) % g.nx;
    double area = 0;
    for (qint32 j = 0; j < g.ny; ++j)
        area += s.depthAt(qint64(j) * g.nx + i) * g.cell;
    return area;
}

// How wide the cut is across the stock at x.
double cutWidth(const NcStock &s, double x)
{
    const NcStockGrid &g = s.grid;
    const qint64 i = g.cellAt(x, g.y(0)) % g.nx;
    qint32 cut = 0;
    for (qint32 j = 0; j < g.ny; ++j)
        cut += s.depthAt(qint64(j) * g.nx + i) > 1e-6;
    return cut * g.cell;
}

// A shape's area counted by the cells whose centres lie in it is off by at most the cells its
// edge crosses: √2 cells along each unit of edge, and the four corners.
double areaError(double perimeter, double cell)
{
    return std::sqrt(2.0) * perimeter * cell + 4 * cell * cell;
}

const QByteArray kHead = "G21 G90 G17\nT1 M6\n";

// A program of random moves of the kinds a row names, within a 50 by 50 field, every one a
// control runs: arcs by centre (IJK) or radius (R, both signs), helices of under a turn, full
// circles, drilling cycles with R, Z and L.
QByteArray generated(quint32 seed, bool inch, bool incremental, const QString &kinds)
{
    QRandomGenerator r(seed);
    const double s = inch ? 1 / 25.4 : 1;
    auto n = [&](double v) { return QString::number(v * s, 'f', 4); };
    auto pick = [&](double lo, double hi) { return lo + (hi - lo) * r.generateDouble(); };
    QString t = inch ? "G20 G17 G90\n" : "G21 G17 G90\n";
    t += "T1 M6\nG0 X" + n(10) + " Y" + n(10) + " Z" + n(5) + "\n";
    double x = 10, y = 10;
    const bool g91 = incremental;
    for (int i = 0; i < 12; ++i) {
        const QChar kind = kinds[r.bounded(qint32(kinds.size()))];
        const double z = -pick(0.2, 3);
        t += "G90 G1 Z" + n(z) + " F100\n";
        if (kind == 'L') {
            const double nx = pick(0, 50), ny = pick(0, 50);
            t += g91 ? "G91 G1 X" + n(nx - x) + " Y" + n(ny - y) + "\n"
                     : "G1 X" + n(nx) + " Y" + n(ny) + "\n";
            x = nx, y = ny;
        } else if (kind == 'A' || kind == 'H' || kind == 'C') {
            // Its end on the circle about a centre within reach.
            const double rad = pick(1, 8), a0 = pick(0, 2 * M_PI);
            const double cx = x - rad * std::cos(a0), cy = y - rad * std::sin(a0);
            const double a1 = kind == 'C' ? a0 : a0 + pick(-5.5, 5.5);
            const double ex = cx + rad * std::cos(a1), ey = cy + rad * std::sin(a1);
            const QString g = r.bounded(2) ? "G2" : "G3";
            const QString to = g91 ? "G91 " + g + " X" + n(ex - x) + " Y" + n(ey - y)
                                   : g + " X" + n(ex) + " Y" + n(ey);
            const QString dz = kind == 'H' ? (g91 ? " Z" + n(-0.5) : " Z" + n(z - 0.5)) : "";
            t += to + dz + " I" + n(cx - x) + " J" + n(cy - y) + "\n";
            x = ex, y = ey;
        } else if (kind == 'R') {
            const double rad = pick(4, 10);
            const double ex = x + pick(-6, 6), ey = y + pick(-6, 6);
            const QString g = r.bounded(2) ? "G2" : "G3";
            const QString sign = r.bounded(2) ? "-" : "";
            t += (g91 ? "G91 " + g + " X" + n(ex - x) + " Y" + n(ey - y)
                      : g + " X" + n(ex) + " Y" + n(ey))
                    + " R" + sign + n(rad) + "\n";
            x = ex, y = ey;
        } else if (kind == 'D') {
            const QString cycle = QStringList {"G81", "G82 P0.2", "G83 Q" + n(0.4)}[r.bounded(3)];
            const QString ret = r.bounded(2) ? "G98 " : "G99 ";
            const int repeats = 1 + r.bounded(3);
            t += "G0 Z" + n(5) + "\n";
            if (g91) {
                t += "G91 " + ret + cycle + " X" + n(2) + " Y0 Z" + n(-2 + z) + " R" + n(-4) + " L"
                        + QString::number(repeats) + " F50\nG80\n";
                x += 2 * repeats;
            } else {
                t += "G90 " + ret + cycle + " X" + n(x) + " Y" + n(y) + " Z" + n(z) + " R" + n(1)
                        + " L" + QString::number(repeats) + " F50\nG80\n";
            }
            t += "G90 G0 Z" + n(5) + "\n";
        }
        t += "G90\n";
    }
    return (t + "G0 Z" + n(5) + "\nM2\n").toUtf8();
}

} // namespace

class TestNcStock : public QObject
{
    Q_OBJECT

private slots:
    void analytic_data();
    void analytic();
    void helixDepthWhereItPasses();
    void helixOfManyTurns_data();
    void helixOfManyTurns();
    void samePathSameStock_data();
    void samePathSameStock();
    void arcAgainstItsChords_data();
    void arcAgainstItsChords();
    void programAgainstItself();
    void mirrored();
    void orderOfMoves();
    void threadsDoNotChangeTheStock();
    void linesThatCutLast();
    void rapidIntoTheStock();
    void countsAtOnePlaceSweepItOnce_data();
    void countsAtOnePlaceSweepItOnce();
    void movesWhereRs274PutsThem_data();
    void movesWhereRs274PutsThem();
    void arcOutOfG17BelowItsEnds_data();
    void arcOutOfG17BelowItsEnds();
    void toolSources_data();
    void toolSources();
    void toolOptions_data();
    void toolOptions();
    void toolTableErrors();
    void commentReaderForHoles_data();
    void commentReaderForHoles();
    void cellsAreCapped_data();
    void cellsAreCapped();
    void numbersPastWhatIsHeld();
    void defaultBox();
    void coarseCells_data();
    void coarseCells();
};

// Each figure against the exact one, within what cells of 0.05 can show (stated in each row).
void TestNcStock::analytic_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("figure"); // volume, section (at X20), width (at X20)
    QTest::addColumn<double>("exact");
    QTest::addColumn<double>("error");
    QTest::addColumn<double>("cell");
    const double pi = M_PI;
    // Each at two resolutions: the error allowed follows the cell.
    for (const double h : {0.05, 0.2}) {
        auto newRow = [h](const char *name) -> QTestData & {
            return QTest::newRow(qPrintable(QStringLiteral("%1, cells of %2").arg(name).arg(h)));
        };
        // A slot 40 long of a 6 mm flat, 1 deep: a stadium, its volume (L·D + π·D²/4)·depth.
        newRow("flat slot: (L·D + πD²/4)·depth")
                << QByteArray("G0 X0 Y0 Z5\nG1 Z-1 F100\nG1 X40\nG0 Z5\n") << "T1=flat:6"
                << "volume" << (40 * 6 + pi * 36 / 4) * 1 << areaError(2 * 40 + pi * 6, h) * 1 << h;
        // A 6 mm ball 1 deep: its section is a circle's segment, R²·acos((R-d)/R) -
        // (R-d)·√(2Rd-d²); the midpoint sum along the section is off by at most a cell's depth at
        // each edge.
        newRow("ball groove: a circle's segment")
                << QByteArray("G0 X0 Y0 Z5\nG1 Z-1 F100\nG1 X40\nG0 Z5\n") << "T1=ball:6"
                << "section" << 9 * std::acos(2.0 / 3) - 2 * std::sqrt(5.0) << 2 * h * 1.0 << h;
        newRow("ball groove: its width 2√(2Rd-d²)")
                << QByteArray("G0 X0 Y0 Z5\nG1 Z-1 F100\nG1 X40\nG0 Z5\n") << "T1=ball:6"
                << "width" << 2 * std::sqrt(5.0) << 2 * h << h;
        // A 90° V with a 0.2 flat, 0.5 deep: 2·depth·tan(angle/2) + flat wide at the top.
        newRow("V engraving: width 2·d·tan(a/2) + flat")
                << QByteArray("G0 X0 Y0 Z5\nG1 Z-0.5 F100\nG1 X40\nG0 Z5\n") << "T1=v:90:0.2"
                << "width" << 2 * 0.5 * std::tan(pi / 4) + 0.2 << 2 * h << h;
        newRow("V engraving 60°: its section a trapezoid")
                << QByteArray("G0 X0 Y0 Z5\nG1 Z-0.5 F100\nG1 X40\nG0 Z5\n") << "T1=v:60:0.2"
                << "section" << (0.2 + (2 * 0.5 * std::tan(pi / 6) + 0.2)) / 2 * 0.5 << 2 * h * 0.5
                << h;
        // A bull 10 mm with a corner of 1, 1 deep: its flat 8 wide and a quarter circle each side.
        newRow("bull groove: flat bottom and quarter circles")
                << QByteArray("G0 X0 Y0 Z5\nG1 Z-1 F100\nG1 X40\nG0 Z5\n") << "T1=bull:10:1"
                << "section" << 8 * 1 + 2 * (pi / 4) << 2 * h << h;
        // G81 to Z-5 with a 6 mm drill taken as flat: a cylinder.
        newRow("drilled hole: a cylinder")
                << QByteArray("G0 X0 Y0 Z5\nG98 G81 X20 Y0 Z-5 R2 F100\nG80\nG0 Z5\n")
                << "T1=flat:6"
                << "volume" << pi * 9 * 5 << areaError(pi * 6, h) * 5 << h;
        // A helix three turns down to Z-3 and a turn at its foot, radius 10 with a 2 mm flat:
        // an annulus 9 to 11, 3 deep.
        newRow("helix and a turn at its foot: an annulus")
                << QByteArray("G0 X30 Y0 Z5\nG1 Z0 F100\nG2 X30 Y0 Z-3 I-10 J0 P3\n"
                              "G2 X30 Y0 I-10 J0\nG0 Z5\n")
                << "T1=flat:2"
                << "volume" << pi * (121 - 81) * 3 << areaError(2 * pi * 20, h) * 3 << h;
        // A full circle of radius 10 at Z-1 with a 2 mm flat: an annulus 9 to 11.
        newRow("full circle: an annulus")
                << QByteArray("G0 X30 Y0 Z5\nG1 Z-1 F100\nG2 X30 Y0 I-10 J0\nG0 Z5\n")
                << "T1=flat:2"
                << "volume" << pi * (121 - 81) * 1 << areaError(2 * pi * 20, h) * 1 << h;
    }
}

void TestNcStock::analytic()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, tool);
    QFETCH(QString, figure);
    QFETCH(double, exact);
    QFETCH(double, error);
    QFETCH(double, cell);
    const Made m = made(kHead + body + "M30\n", tool, box(-10, 50, -12, 12, -10, 0), cell);
    const double got = figure == QLatin1String("volume") ? m.stock.removedVolume
            : figure == QLatin1String("section")         ? crossSection(m.stock, 20)
                                                         : cutWidth(m.stock, 20);
    QVERIFY2(std::abs(got - exact) <= error,
             qPrintable(QStringLiteral("%1 %2, exactly %3, allowed ±%4")
                                .arg(figure)
                                .arg(got, 0, 'f', 6)
                                .arg(exact, 0, 'f', 6)
                                .arg(error)));
}

// A helix down one turn: a cell on its circle halfway round is cut as deep as the tool stands
// the last time it reaches the cell, half a turn down and the cell's reach further.
void TestNcStock::helixDepthWhereItPasses()
{
    const Made m = made(kHead + "G0 X10 Y0 Z0\nG2 X10 Y0 Z-2 I-10 J0 F100\nG0 Z5\nM30\n",
                        "T1=flat:2", box(-12, 12, -12, 12, -5, 0), 0.05);
    const NcStockGrid &g = m.stock.grid;
    const qint64 c = g.cellAt(-10, 0);
    const double qx = g.x(qint32(c % g.nx)), qy = g.y(qint32(c / g.nx));
    const double rq = std::hypot(qx, qy);
    const double reach = std::acos((rq * rq + 100 - 1) / (2 * 10 * rq));
    // Clockwise from angle 0, the turn at which the tool is over the cell's angle.
    const double turned = std::fmod(-std::atan2(qy, qx) + 2 * M_PI, 2 * M_PI);
    const double exact = 2 * (turned + reach) / (2 * M_PI);
    QVERIFY2(std::abs(m.stock.depthAt(c) - exact) < 1e-4,
             qPrintable(QStringLiteral("%1, exactly %2").arg(m.stock.depthAt(c)).arg(exact)));
    // The deepest at the end of the turn, the full 2.
    QVERIFY(std::abs(m.stock.depthAt(m.stock.deepestCell) - 2) < 1e-4);
}

// A helix of many turns leaves what its lowest turn leaves: its turns written one block each
// give the same stock, and however many there are, the sweep ends where the helix does (a
// rapid straight up out of it goes into nothing). Past the count budget it says the turns it
// left out are not in the stock.
void TestNcStock::helixOfManyTurns_data()
{
    QTest::addColumn<QByteArray>("helix");
    QTest::addColumn<QByteArray>("turns"); // the same path a turn a block; empty: none
    QTest::addColumn<qint64>("budget");
    QTest::addColumn<bool>("cutShort");
    QTest::newRow("down 3 turns, ball")
            << QByteArray("G0 X10 Y0 Z0\nG2 X10 Y0 Z-3 I-10 J0 P3 F100\nG0 Z5\n")
            << QByteArray("G0 X10 Y0 Z0\nG2 X10 Y0 Z-1 I-10 J0 F100\nG2 X10 Y0 Z-2 I-10 J0\n"
                          "G2 X10 Y0 Z-3 I-10 J0\nG0 Z5\n")
            << qint64(500000) << false;
    QTest::newRow("up 3 turns, ball, ccw")
            << QByteArray("G0 X10 Y0 Z5\nG1 Z-3 F100\nG3 X10 Y0 Z0 I-10 J0 P3\nG0 Z5\n")
            << QByteArray(
                       "G0 X10 Y0 Z5\nG1 Z-3 F100\nG3 X10 Y0 Z-2 I-10 J0\nG3 X10 Y0 Z-1 I-10 J0\n"
                       "G3 X10 Y0 Z0 I-10 J0\nG0 Z5\n")
            << qint64(500000) << false;
    QTest::newRow("down a million turns and out")
            << QByteArray("G0 X10 Y0 Z0\nG2 X-10 Y0 Z-3 I-10 J0 P1000000 F100\nG0 Z5\n")
            << QByteArray() << qint64(1) << true;
    QTest::newRow("down a million turns, all drawn")
            << QByteArray("G0 X10 Y0 Z0\nG2 X-10 Y0 Z-3 I-10 J0 P1000000 F100\nG0 Z5\n")
            << QByteArray() << qint64(1) << false;
}

void TestNcStock::helixOfManyTurns()
{
    QFETCH(QByteArray, helix);
    QFETCH(QByteArray, turns);
    QFETCH(qint64, budget);
    QFETCH(bool, cutShort);
    const NcCountBudget saved = ncCountBudget();
    ncCountBudget() = {cutShort ? 1000 : qint64(1) << 40, 0, budget};
    const NcStockBox b = box(-12, 12, -12, 12, -5, 0);
    const Made m = made(kHead + helix + "M30\n", "T1=ball:2", b, 0.05);
    ncCountBudget() = saved;
    QCOMPARE(m.stock.rapidCells, 0);
    QVERIFY(std::abs(m.stock.depthAt(m.stock.deepestCell) - 3) < 1e-3);
    if (!turns.isEmpty())
        QVERIFY(largestGap(m.stock, made(kHead + turns + "M30\n", "T1=ball:2", b, 0.05).stock)
                < 1e-4);
    QCOMPARE(m.program.cutShort > 0, cutShort);
    QCOMPARE(std::any_of(m.program.warnings.begin(), m.program.warnings.end(),
                         [](const NcMotionWarning &w) {
                             return w.text.contains("past what is drawn")
                                     && w.text.contains("line 4");
                         }),
             cutShort);
}

// A sloped cut made in one move and in ten gives the same stock, for each cutter.
void TestNcStock::samePathSameStock_data()
{
    QTest::addColumn<QString>("tool");
    QTest::newRow("flat") << "T1=flat:6";
    QTest::newRow("ball") << "T1=ball:6";
    QTest::newRow("bull") << "T1=bull:6:1";
    QTest::newRow("V") << "T1=v:60:0.4";
}

void TestNcStock::samePathSameStock()
{
    QFETCH(QString, tool);
    const QByteArray one = kHead + "G0 X0 Y0 Z5\nG1 Z0 F100\nG1 X30 Y12 Z-3\nG0 Z5\nM30\n";
    QByteArray ten = kHead + "G0 X0 Y0 Z5\nG1 Z0 F100\n";
    for (int k = 1; k <= 10; ++k)
        ten += QStringLiteral("G1 X%1 Y%2 Z%3\n").arg(3.0 * k).arg(1.2 * k).arg(-0.3 * k).toUtf8();
    ten += "G0 Z5\nM30\n";
    const NcStockBox b = box(-8, 40, -8, 20, -6, 0);
    const Made a = made(one, tool, b, 0.1), c = made(ten, tool, b, 0.1);
    QVERIFY(a.stock.removedVolume > 50);
    QVERIFY2(largestGap(a.stock, c.stock) < 1e-4,
             qPrintable(QString::number(largestGap(a.stock, c.stock))));
}

// An arc as an arc and as fine chords along it: they differ only where the chords stray, at
// most their sagitta from the arc, along the cut's edges. A half circle, and a helical ramp of
// a turn and a half so small that the tool covers its centre (the lowest a cutter comes over a
// cell is then found among turns of the helix that each reach it).
void TestNcStock::arcAgainstItsChords_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<double>("z");
    QTest::addColumn<double>("r");
    QTest::addColumn<double>("turns");
    QTest::newRow("flat, level") << "T1=flat:6" << -1.0 << 20.0 << 0.5;
    QTest::newRow("ball, level") << "T1=ball:6" << -1.0 << 20.0 << 0.5;
    QTest::newRow("ball, helix down") << "T1=ball:6" << -3.0 << 20.0 << 0.5;
    QTest::newRow("bull, helix down") << "T1=bull:6:1" << -3.0 << 20.0 << 0.5;
    QTest::newRow("ball, ramp inside the tool") << "T1=ball:6" << -3.0 << 2.0 << 1.5;
    QTest::newRow("bull, ramp inside the tool") << "T1=bull:6:1" << -3.0 << 2.0 << 1.5;
    QTest::newRow("V, ramp inside the tool") << "T1=v:60:0.4:6" << -3.0 << 2.0 << 1.5;
}

void TestNcStock::arcAgainstItsChords()
{
    QFETCH(QString, tool);
    QFETCH(double, z);
    QFETCH(double, r);
    QFETCH(double, turns);
    const int n = int(400 * turns);
    const QByteArray start = kHead + QStringLiteral("G0 X%1 Y0 Z5\nG1 Z-1 F100\n").arg(r).toUtf8();
    // Half a turn more than the whole turns P adds.
    const QByteArray arc = start
            + QStringLiteral("G3 X%1 Y0 Z%2 I%3 J0 P%4\nG0 Z5\nM30\n")
                      .arg(-r)
                      .arg(z)
                      .arg(-r)
                      .arg(int(turns) + 1)
                      .toUtf8();
    QByteArray chords = start;
    for (int k = 1; k <= n; ++k) {
        const double a = 2 * M_PI * turns * k / n;
        chords += QStringLiteral("G1 X%1 Y%2 Z%3\n")
                          .arg(r * std::cos(a), 0, 'f', 6)
                          .arg(r * std::sin(a), 0, 'f', 6)
                          .arg(-1 + (z + 1) * k / n, 0, 'f', 6)
                          .toUtf8();
    }
    chords += "G0 Z5\nM30\n";
    const double h = 0.05;
    const double reach = r + 5;
    const NcStockBox b = box(-reach, reach, turns > 0.5 ? -reach : -5, reach, -5, 0);
    const Made a = made(arc, tool, b, h), c = made(chords, tool, b, h);
    const double sagitta = r * (1 - std::cos(M_PI * turns / n));
    // Heights differ by the chord's stray times the cutter's slope: up to a slope of 20, and
    // only in a band far under a cell wide where a ball or a bull meets the top.
    const NcStockDifference d = ncStockDifference(a.stock, c.stock, sagitta * 20);
    const double edges = 2 * M_PI * (turns > 0.5 ? reach : r);
    const double allowed = edges * (sagitta + h);
    QVERIFY2(d.deeper.area + d.shallower.area <= allowed,
             qPrintable(QStringLiteral("%1 + %2 mm² differ, at most %3 allowed")
                                .arg(d.deeper.area)
                                .arg(d.shallower.area)
                                .arg(allowed)));
    QVERIFY(std::abs(a.stock.removedVolume - c.stock.removedVolume) <= allowed * 5);
}

void TestNcStock::programAgainstItself()
{
    const QByteArray text = kHead + "G0 X0 Y0 Z5\nG1 Z-2 F100\nG2 X10 Y10 I10 J0\nG1 X30\nM30\n";
    const NcStockBox b = box(-10, 40, -10, 20, -5, 0);
    const Made a = made(text, "T1=ball:4", b, 0.1), c = made(text, "T1=ball:4", b, 0.1);
    const NcStockDifference d = ncStockDifference(a.stock, c.stock, 0);
    QVERIFY(!d.differs());
    QCOMPARE(d.removedVolumeChange, 0.0);
}

// B against A is A against B with deeper and shallower swapped, to the last figure.
void TestNcStock::mirrored()
{
    const QByteArray one = kHead + "G0 X0 Y0 Z5\nG1 Z-1 F100\nG1 X30\nG0 Z5\nM30\n";
    const QByteArray two = kHead
            + "G0 X0 Y0 Z5\nG1 Z-1.4 F100\nG1 X20\nG0 Z5\nX25 Y5\nG1 Z-0.5\n"
              "G1 X40\nG0 Z5\nM30\n";
    const NcStockBox b = box(-5, 45, -5, 10, -3, 0);
    const Made a = made(one, "T1=flat:4", b, 0.05), c = made(two, "T1=flat:4", b, 0.05);
    const NcStockDifference ab = ncStockDifference(a.stock, c.stock, 0.05);
    const NcStockDifference ba = ncStockDifference(c.stock, a.stock, 0.05);
    QVERIFY(ab.deeper.cells > 0 && ab.shallower.cells > 0);
    for (const auto &[x, y] :
         {std::pair(ab.deeper, ba.shallower), std::pair(ab.shallower, ba.deeper)}) {
        QCOMPARE(x.cells, y.cells);
        QCOMPARE(x.area, y.area);
        QCOMPARE(x.volume, y.volume);
        QCOMPARE(x.depth, y.depth);
        QCOMPARE(x.cell, y.cell);
        QCOMPARE(x.line1, y.line2);
        QCOMPARE(x.line2, y.line1);
    }
    QCOMPARE(ab.removedVolumeChange, -ba.removedVolumeChange);
}

void TestNcStock::orderOfMoves()
{
    const QByteArray cuts[] = {"G0 X0 Y0\nG1 Z-1 F100\nG1 X20 Y5\nG0 Z5\n",
                               "G0 X5 Y-5\nG1 Z-2\nG3 X15 Y-5 I5 J0\nG0 Z5\n",
                               "G0 X10 Y10\nG1 Z-0.5\nG1 X0 Y0 Z-1.5\nG0 Z5\n"};
    const QByteArray forward = kHead + "G0 Z5\n" + cuts[0] + cuts[1] + cuts[2] + "M30\n";
    const QByteArray backward = kHead + "G0 Z5\n" + cuts[2] + cuts[1] + cuts[0] + "M30\n";
    for (const char *tool : {"T1=flat:3", "T1=ball:3", "T1=bull:3:0.5", "T1=v:90:0.1"}) {
        const NcStockBox b = box(-5, 25, -10, 15, -4, 0);
        const Made a = made(forward, tool, b, 0.1), c = made(backward, tool, b, 0.1);
        QVERIFY2(a.stock.height == c.stock.height, tool);
    }
}

void TestNcStock::threadsDoNotChangeTheStock()
{
    const QByteArray text = kHead
            + "G0 X0 Y0 Z5\nG1 Z-1 F100\nG2 X10 Y10 Z-2 I10 J0\nG1 X0 Y20\n"
              "G0 Z5\nM30\n";
    const NcStockBox b = box(-5, 25, -5, 25, -4, 0);
    const Made one = made(text, "T1=ball:3", b, 0.05, 1),
               many = made(text, "T1=ball:3", b, 0.05, 7);
    QVERIFY(one.stock.height == many.stock.height);
    QVERIFY(one.stock.line == many.stock.line);
}

// Each cell names the block that last took material from it: a second pass at the same depth
// takes none, a deeper one does.
void TestNcStock::linesThatCutLast()
{
    const QByteArray text = kHead
            + "G0 X0 Y0 Z5\n" // 3
              "G1 Z-1 F100\n" // 4
              "G1 X20\n" // 5
              "G1 X0\n" // 6: over the same cut, at the same depth
              "G1 X10 Z-2\n" // 7: deeper, halfway
              "G0 Z5\nM30\n";
    const Made m = made(text, "T1=flat:2", box(-3, 23, -3, 3, -4, 0), 0.1);
    const NcStockGrid &g = m.stock.grid;
    QCOMPARE(m.stock.line[g.cellAt(15, 0)], 5);
    QCOMPARE(m.stock.line[g.cellAt(8, 0)], 7);
    QCOMPARE(m.stock.line[g.cellAt(15, 2.5)], 0);
}

void TestNcStock::rapidIntoTheStock()
{
    const QByteArray text = kHead + "G0 X0 Y0 Z5\nG1 Z-1 F100\nG1 X10\nG0 X20 Y0\nG0 Z5\nM30\n";
    const Made m = made(text, "T1=flat:2", box(-3, 23, -3, 3, -4, 0), 0.1);
    QVERIFY(m.stock.rapidCells > 0);
    QCOMPARE(m.stock.firstRapidLine, 6);
    // About the rapid's path with its cutter: 10 long, 2 wide, less where the cut went first.
    QVERIFY(std::abs(m.stock.rapidCells * 0.01 - (10 * 2)) < 2);
    const Made clear = made(kHead + "G0 X0 Y0 Z5\nG1 Z-1 F100\nG1 X10\nG0 Z5\nX20\nM30\n",
                            "T1=flat:2", box(-3, 23, -3, 3, -4, 0), 0.1);
    QCOMPARE(clear.stock.rapidCells, 0);
    QCOMPARE(clear.stock.firstRapidLine, 0);
    // Where the tool stands before the first move is not known: a stock whose top is above
    // Z 0 is not gouged by the rapid to the first position.
    const Made above = made(kHead + "G0 X0 Y0 Z5\nG1 Z2 F100\nG1 X10\nG0 Z5\nM30\n", "T1=flat:2",
                            box(-3, 23, -3, 3, 0, 5), 0.1);
    QCOMPARE(above.stock.rapidCells, 0);
}

// Repeats and pecks of a billion at one place (the budget draws hundreds of thousands of moves):
// the hole is swept as the same cycle once sweeps it, each cell the same height, line and rapid
// mark, from a handful of moves, not one sweep of the hole for each move drawn.
void TestNcStock::countsAtOnePlaceSweepItOnce_data()
{
    QTest::addColumn<QByteArray>("counted");
    QTest::addColumn<QByteArray>("once");
    QTest::newRow("drilled a billion times (L)")
            << QByteArray("G98 G81 X5 Y5 Z-2 R1 L1000000000") << QByteArray("G98 G81 X5 Y5 Z-2 R1");
    QTest::newRow("pecks of a millionth (G83)")
            << QByteArray("G98 G83 X5 Y5 Z-2 R1 Q0.000001") << QByteArray("G98 G81 X5 Y5 Z-2 R1");
    QTest::newRow("chip-breaking pecks, repeated (G73)")
            << QByteArray("G99 G73 X5 Y5 Z-2 R1 Q0.000001 L1000000000")
            << QByteArray("G99 G81 X5 Y5 Z-2 R1");
    QTest::newRow("bored and fed out, repeated (G85)")
            << QByteArray("G99 G85 X5 Y5 Z-2 R1 L1000000000") << QByteArray("G99 G85 X5 Y5 Z-2 R1");
    QTest::newRow("its R in the stock: a rapid gouge, repeated")
            << QByteArray("G99 G81 X5 Y5 Z-2 R-0.5 L1000000000")
            << QByteArray("G99 G81 X5 Y5 Z-2 R-0.5");
    QByteArray passes = "G1 Z-2 F100";
    for (int i = 0; i < 5000; ++i)
        passes += "\nG1 X8 Y7\nG1 X5 Y5";
    QTest::newRow("passes back and forth over one line, blocks of their own")
            << passes << QByteArray("G1 Z-2 F100\nG1 X8 Y7\nG1 X5 Y5");
    QTest::newRow("pecks in G91 at the same place, repeated")
            << QByteArray("G91 G99 G83 X0 Y0 Z-2.5 R-4.5 Q0.00001 L1000000000")
            << QByteArray("G91 G99 G81 X0 Y0 Z-2.5 R-4.5");
}

void TestNcStock::countsAtOnePlaceSweepItOnce()
{
    QFETCH(QByteArray, counted);
    QFETCH(QByteArray, once);
    const QByteArray head = kHead + "G0 X5 Y5 Z5\n";
    const NcStockBox b = box(-1, 11, -1, 11, -3, 0);
    const Made c = made(head + counted + "\nG80\nG0 Z5\nM30\n", "T1=flat:6", b, 0.02);
    const Made o = made(head + once + "\nG80\nG0 Z5\nM30\n", "T1=flat:6", b, 0.02);
    QVERIFY(c.program.cutShort > 0 || counted.contains("Q0.000001") || counted.count('\n') > 1000);
    QVERIFY2(c.program.moves.size() < 16, qPrintable(QString::number(c.program.moves.size())));
    QVERIFY(o.stock.removedVolume > 50);
    QCOMPARE(c.stock.height, o.stock.height);
    QCOMPARE(c.stock.line, o.stock.line);
    QCOMPARE(c.stock.rapid, o.stock.rapid);
    QCOMPARE(c.stock.rapidCells, o.stock.rapidCells);
}

// The stock's moves go where LinuxCNC's rs274 puts the canonical moves, one for one in order:
// each end, each arc's centre, its turn's direction and its angle (the sweep kept beside the
// moves). Drilling cycles may leave out moves along a hole that go no lower than it went
// before: those are the moves of rs274's left over, each along Z.
void TestNcStock::movesWhereRs274PutsThem_data()
{
    QTest::addColumn<QString>("kinds");
    QTest::addColumn<bool>("inch");
    QTest::addColumn<bool>("incremental");
    QTest::newRow("lines and arcs by centre, mm, G90") << "LA" << false << false;
    QTest::newRow("lines and arcs by centre, inch, G91") << "LA" << true << true;
    QTest::newRow("arcs by radius of both signs, mm, G91") << "RL" << false << true;
    QTest::newRow("arcs by radius of both signs, inch, G90") << "RL" << true << false;
    QTest::newRow("helices under a turn and full circles") << "HCL" << false << false;
    QTest::newRow("drilling G81-G83, R, Z and L, G90") << "DL" << false << false;
    QTest::newRow("drilling G81-G83, R, Z and L, G91, inch") << "DL" << true << true;
}

void TestNcStock::movesWhereRs274PutsThem()
{
    if (const QString why = Rs274::unavailable(); !why.isEmpty())
        QSKIP(qPrintable(why));
    QFETCH(QString, kinds);
    QFETCH(bool, inch);
    QFETCH(bool, incremental);
    for (quint32 seed = 1; seed <= 8; ++seed) {
        const QByteArray text = generated(seed, inch, incremental, kinds);
        QList<Rs274::Move> theirs;
        QString error;
        QVERIFY2(Rs274::run(text, theirs, &error), qPrintable(error + "\n" + text));
        theirs.removeIf([](const Rs274::Move &m) {
            return m.kind != Rs274::Move::Arc
                    && std::hypot(m.end.v[0] - m.start.v[0], m.end.v[1] - m.start.v[1],
                                  m.end.v[2] - m.start.v[2])
                    < 1e-9;
        });
        const NcStockProgram p = ncStockProgram(text, {});
        QCOMPARE(p.notInterpreted, 0);
        // Ends to float precision, and to rs274's four printed decimals.
        const double near = 2e-4;
        auto at = [&](const float *v, const Rs274::Point &q) {
            return std::abs(v[0] - q.v[0]) < near && std::abs(v[1] - q.v[1]) < near
                    && std::abs(v[2] - q.v[2]) < near;
        };
        qsizetype t = 0, arc = 0;
        bool first = true;
        for (const NcStockMove &m : p.moves) {
            if (m.kind == NcStockMove::Jump) {
                // The rapid to the first place stands for its move, which is no gouge.
                if (first && t < theirs.size() && at(m.end, theirs[t].end))
                    ++t;
                first = false;
                continue;
            }
            first = false;
            const Rs274::Move::Kind kind = m.kind == NcStockMove::Rapid ? Rs274::Move::Traverse
                    : m.kind == NcStockMove::Feed                       ? Rs274::Move::Feed
                                                                        : Rs274::Move::Arc;
            // rs274's moves that the stock leaves out: along Z within a drilling cycle.
            while (t < theirs.size() && !(theirs[t].kind == kind && at(m.end, theirs[t].end))) {
                const Rs274::Move &o = theirs[t];
                QVERIFY2(kinds.contains('D') && o.kind != Rs274::Move::Arc
                                 && std::abs(o.start.v[0] - o.end.v[0]) < near
                                 && std::abs(o.start.v[1] - o.end.v[1]) < near,
                         qPrintable(QStringLiteral("seed %1, line %2: rs274's move %3 to %4 %5 "
                                                   "%6 is not among the stock's\n")
                                            .arg(seed)
                                            .arg(m.line)
                                            .arg(t)
                                            .arg(o.end.v[0])
                                            .arg(o.end.v[1])
                                            .arg(o.end.v[2])
                                    + text));
                ++t;
            }
            QVERIFY2(t < theirs.size(),
                     qPrintable(QStringLiteral("seed %1, line %2: a move rs274 does not make\n")
                                        .arg(seed)
                                        .arg(m.line)
                                + text));
            const Rs274::Move &o = theirs[t++];
            if (m.kind != NcStockMove::Arc)
                continue;
            const NcStockArc &a = p.arcs[arc++];
            QVERIFY2(std::abs(a.centre[0] - o.centre.v[0]) < near
                             && std::abs(a.centre[1] - o.centre.v[1]) < near,
                     qPrintable(QStringLiteral("seed %1, line %2: centre").arg(seed).arg(m.line)));
            QCOMPARE(a.sweep > 0, o.rotation > 0);
            double turned = std::atan2(o.end.v[1] - o.centre.v[1], o.end.v[0] - o.centre.v[0])
                    - std::atan2(o.start.v[1] - o.centre.v[1], o.start.v[0] - o.centre.v[0]);
            turned = std::fmod(o.rotation > 0 ? turned : -turned, 2 * M_PI);
            if (turned <= 1e-6)
                turned += 2 * M_PI;
            QVERIFY2(std::abs(std::abs(a.sweep) - turned) < 1e-3,
                     qPrintable(QStringLiteral("seed %1, line %2: turns %3, rs274 %4")
                                        .arg(seed)
                                        .arg(m.line)
                                        .arg(a.sweep)
                                        .arg(turned)));
        }
        QCOMPARE(arc, p.arcs.size());
        for (; t < theirs.size(); ++t)
            QVERIFY2(std::abs(theirs[t].start.v[0] - theirs[t].end.v[0]) < near
                             && std::abs(theirs[t].start.v[1] - theirs[t].end.v[1]) < near,
                     qPrintable(QStringLiteral("seed %1: rs274's move %2 is not among the "
                                               "stock's\n")
                                        .arg(seed)
                                        .arg(t)
                                + text));
    }
}

// An arc in G18 or G19 whose ends stand on the stock's top dips into it; one of more turns than
// its chords can follow says so.
void TestNcStock::arcOutOfG17BelowItsEnds_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<double>("x"); // where it is deepest, 10 down
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("coarse");
    QTest::newRow("G18 half circle under")
            << QByteArray("G18 G2 X20 Z0 I10 K0\n") << 10.0 << 0.0 << false;
    QTest::newRow("G19 half circle under")
            << QByteArray("G19 G3 Y20 Z0 J10 K0\n") << 0.0 << 10.0 << false;
    QTest::newRow("G18 helix of a thousand turns")
            << QByteArray("G18 G2 X20 Z0 Y-0.5 I10 K0 P1000\n") << 10.0 << -0.25 << true;
}

void TestNcStock::arcOutOfG17BelowItsEnds()
{
    QFETCH(QByteArray, body);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(bool, coarse);
    const Made m = made(kHead + "G0 X0 Y0 Z5\nG1 Z0 F100\n" + body + "G17 G0 Z5\nM30\n",
                        "T1=flat:2", box(-2, 22, -2, 22, -12, 0), 0.05);
    const NcStockGrid &g = m.stock.grid;
    QVERIFY2(std::abs(m.stock.depthAt(g.cellAt(x, y)) - 10) < 0.01,
             qPrintable(QString::number(m.stock.depthAt(g.cellAt(x, y)))));
    QCOMPARE(m.stock.rapidCells, 0);
    QCOMPARE(m.stock.warning().contains("line 5"), coarse);
}

void TestNcStock::toolSources_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("cutter"); // as ncCutterText writes it
    QTest::addColumn<QString>("from");
    const QByteArray cut = "G0 X0 Y0 Z5\nG1 Z-1 F100\nG1 X10\nM30\n";
    QTest::newRow("an option before the table and the comment")
            << "(T1 D=6 CR=0 - flat end mill)\nG21\nT1 M6\n" + cut << "T1=ball:4"
            << QByteArray("T1 P1 D8 ;bull 1\n") << "ball 4 mm"
            << "option";
    QTest::newRow("the table before the comment")
            << "(T1 D=6 CR=0 - flat end mill)\nG21\nT1 M6\n" + cut << ""
            << QByteArray("T1 P1 D8.0 Z+0.0 ;bull 1\n") << "bull 8 mm r1"
            << "tool table";
    QTest::newRow("a table's V: angle and flat")
            << "G21\nT4 M6\n" + cut << "" << QByteArray("T4 P4 D6 ;V 60 0.2\n")
            << "v 60° flat 0.2 6 mm"
            << "tool table";
    QTest::newRow("Fusion: D= and CR=0, flat")
            << "(T1  D=2.8 CR=0 - ZMIN=-12 - flat end mill)\nG21\nT1 M6\n" + cut << ""
            << QByteArray() << "flat 2.8 mm"
            << "comment";
    QTest::newRow("Fusion: CR half of D, ball")
            << "(T1 D=6 CR=3 - ZMIN=-1 - ball end mill)\nG21\nT1 M6\n" + cut << "" << QByteArray()
            << "ball 6 mm"
            << "comment";
    QTest::newRow("Fusion: CR less, bull")
            << "(T1 D=10 CR=1.5 - bull nose end mill)\nG21\nT1 M6\n" + cut << "" << QByteArray()
            << "bull 10 mm r1.5"
            << "comment";
    QTest::newRow("APT beside the change: diameter, corner radius")
            << "G21\n(TOOL/MILL,10,2,50,0)\nT1 M6\n" + cut << "" << QByteArray() << "bull 10 mm r2"
            << "comment";
    QTest::newRow("a tool list: name, colon, diameter")
            << "( T1 : 3.175 )\nG21\nT1 M6\n" + cut << "" << QByteArray() << "flat 3.175 mm"
            << "comment";
    QTest::newRow("an inch program's comment, in inch")
            << "(T1 D=0.25 CR=0 - flat end mill)\nG20\nT1 M6\n" + cut << "" << QByteArray()
            << "flat 0.25 inch"
            << "comment";
    QTest::newRow("a size in mm in an inch program")
            << "G20\n(T1 ENDMILL, DIAMETER = 6.35 MM)\nT1 M6\n" + cut << "" << QByteArray()
            << "flat 0.25 inch"
            << "comment";
    QTest::newRow("no size anywhere: the default")
            << "G21\nT1 M6\n" + cut << "" << QByteArray("T2 P2 D3\n") << "flat 6 mm"
            << "default";
    QTest::newRow("a T number padded as T01")
            << "G21\nT01 M6\n" + cut << "T1=flat:3" << QByteArray() << "flat 3 mm"
            << "option";
}

void TestNcStock::toolSources()
{
    QFETCH(QByteArray, program);
    QFETCH(QString, option);
    QFETCH(QByteArray, table);
    QFETCH(QString, cutter);
    QFETCH(QString, from);
    NcStockCutters cutters = withTool(option);
    QString error;
    QVERIFY2(ncReadToolTable(table, cutters.table, &error), qPrintable(error));
    const NcStockProgram p = ncStockProgram(program, cutters);
    QCOMPARE(p.tools.size(), 1);
    QCOMPARE(ncCutterText(p.tools[0].cutter, p.units), cutter);
    QCOMPARE(ncToolSourceName(p.tools[0].source), from);
    // A size the user did not give is said.
    const bool warned
            = std::any_of(p.warnings.begin(), p.warnings.end(), [&](const NcMotionWarning &w) {
                  return w.text.contains(QString::fromUtf8(p.tools[0].name))
                          && w.text.contains(cutter);
              });
    QCOMPARE(warned, from == QLatin1String("default"));
}

void TestNcStock::toolOptions_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QString>("cutter"); // or the error's words
    QTest::newRow("flat") << "T1=flat:6"
                          << "flat 6 mm";
    QTest::newRow("upper case") << "T12=BALL:3"
                                << "ball 3 mm";
    QTest::newRow("bull") << "T3=bull:10:1"
                          << "bull 10 mm r1";
    QTest::newRow("V with a diameter") << "T4=v:90:0.2:6"
                                       << "v 90° flat 0.2 6 mm";
    QTest::newRow("no size") << "T1=ball"
                             << "takes";
    QTest::newRow("corner past the radius") << "T1=bull:6:4"
                                            << "corner radius";
    QTest::newRow("V of 0°") << "T1=v:0:0"
                             << "angle";
    QTest::newRow("V of 180°") << "T1=v:180:0"
                               << "angle";
    QTest::newRow("negative diameter") << "T1=flat:-1"
                                       << "negative";
    QTest::newRow("a diameter no tool has") << "T1=flat:1e9"
                                            << "diameter over";
    QTest::newRow("not a number") << "T1=flat:nan"
                                  << "not a number";
    QTest::newRow("infinite") << "T1=flat:inf"
                              << "not a number";
    QTest::newRow("no tool number") << "flat:6"
                                    << "takes";
}

void TestNcStock::toolOptions()
{
    QFETCH(QString, spec);
    QFETCH(QString, cutter);
    qint64 number = -1;
    NcCutter c;
    QString error;
    const bool ok = ncReadToolOption(spec, number, c, &error);
    QVERIFY2(ok ? ncCutterText(c, NcUnits::Millimetre) == cutter : error.contains(cutter),
             qPrintable(ok ? ncCutterText(c, NcUnits::Millimetre) : error));
}

void TestNcStock::toolTableErrors()
{
    NcCutterTable table;
    QString error;
    QVERIFY(!ncReadToolTable("; LinuxCNC tool table\nT1 P1 D6\nT2 P2 D4 ;bull\n", table, &error));
    QVERIFY2(error.contains("line 3") && error.contains("T2") && error.contains("corner"),
             qPrintable(error));
    error.clear();
    QVERIFY(!ncReadToolTable("T7 P7 D900000\n", table, &error));
    QVERIFY2(error.contains("line 1") && error.contains("diameter over"), qPrintable(error));
    // Lines with no T or no D are not tools, and are passed over.
    table.clear();
    QVERIFY(ncReadToolTable("\n;comment\nT5 P5 Z1\nT6 P6 D2 ;ball\n", table, &error));
    QCOMPARE(table.size(), 1);
    QCOMPARE(table.value(6).shape, NcToolShape::Ball);
}

// The toolpath's holes read their diameters through the same reader: the forms it always read.
void TestNcStock::commentReaderForHoles_data()
{
    QTest::addColumn<QByteArray>("comment");
    QTest::addColumn<qint64>("tool");
    QTest::addColumn<double>("diameter"); // 0: none stated
    QTest::newRow("named, D=") << QByteArray("(T1 D=2 CR=0 - flat end mill)") << qint64(1) << 2.0;
    QTest::newRow("named another tool") << QByteArray("(T2 D=2)") << qint64(1) << 0.0;
    QTest::newRow("DIAMETER =") << QByteArray("(T3 ENDMILL, DIAMETER = 0.25)") << qint64(-1)
                                << 0.25;
    QTest::newRow("drill size with mm")
            << QByteArray("(MSG, Change tool bit to drill size 0.6 mm)") << qint64(-1) << 0.6;
    QTest::newRow("a bare D beside the change is not a size")
            << QByteArray("(D=3 offset)") << qint64(-1) << 0.0;
    QTest::newRow("a bare D6 is not a size")
            << QByteArray("(T1 BALL MILL D6 R3)") << qint64(1) << 0.0;
    QTest::newRow("past any tool") << QByteArray("(DIA 600)") << qint64(-1) << 0.0;
}

void TestNcStock::commentReaderForHoles()
{
    QFETCH(QByteArray, comment);
    QFETCH(qint64, tool);
    QFETCH(double, diameter);
    const std::optional<NcCutter> c = ncCutterInComment(comment, tool, NcUnits::Millimetre);
    QCOMPARE(c ? c->diameter : 0.0, diameter);
}

// However fine a resolution is asked for, the grid stays within its cap, and says so.
void TestNcStock::cellsAreCapped_data()
{
    QTest::addColumn<double>("side");
    QTest::addColumn<double>("length");
    QTest::addColumn<double>("cell");
    QTest::newRow("a billion cells asked") << 1000.0 << 1000.0 << 0.03;
    QTest::newRow("a cell of a billionth") << 100.0 << 1.0 << 1e-9;
    QTest::newRow("a stock of the largest size") << 2e9 << 2e9 << 0.001;
    QTest::newRow("a long thin stock") << 1e6 << 1.0 << 0.0001;
}

void TestNcStock::cellsAreCapped()
{
    QFETCH(double, side);
    QFETCH(double, length);
    QFETCH(double, cell);
    QString warning;
    const NcStockGrid g = ncStockGrid(box(0, side, 0, length, -1, 0), cell, &warning);
    QVERIFY(g.cells() <= kNcStockMostCells);
    QVERIFY(g.cells() > kNcStockMostCells / 2);
    QVERIFY2(warning.contains("more than") && warning.contains("cells of"), qPrintable(warning));
    QVERIFY(g.box.max[0] >= side && g.box.max[1] >= length);
}

// A move to the edge of what the model holds, and a value past it, cut or stop within the
// grid's bounds; the stock says which blocks it could not read.
void TestNcStock::numbersPastWhatIsHeld()
{
    const QByteArray text = kHead
            + "G0 X0 Y0 Z5\nG1 Z-1 F100\nG1 X999999999 Y-999999999\nG1 X1e300\n"
              "G2 X0 Y0 I999999999 J0\nG1 X10\nM30\n";
    const NcStockProgram p = ncStockProgram(text, withTool("T1=flat:6"));
    QVERIFY(p.notInterpreted >= 1);
    QVERIFY(std::any_of(p.warnings.begin(), p.warnings.end(), [](const NcMotionWarning &w) {
        return w.text.contains("not interpreted") && w.text.contains("line 6");
    }));
    const NcStockGrid g = ncStockGrid(ncDefaultStockBox({&p}), 0);
    QVERIFY(g.cells() <= qint64(kNcStockDefaultCells) * kNcStockDefaultCells);
    const NcStock s = ncSweepStock(p, g);
    QVERIFY(std::isfinite(s.removedVolume) && s.removedVolume > 0);
}

void TestNcStock::defaultBox()
{
    const QByteArray one = kHead + "G0 X0 Y0 Z5\nG1 Z-1 F100\nG1 X40 Y10\nM30\n";
    const QByteArray two = "G21\nT2 M6\nG0 X-5 Y0 Z5\nG1 Z-3.5 F100\nG1 X10\nM30\n";
    NcStockCutters cutters = withTool("T1=flat:6");
    cutters.options.insert(2, NcCutter {NcToolShape::Flat, 10, 0, 0, 0});
    const NcStockProgram a = ncStockProgram(one, cutters), b = ncStockProgram(two, cutters);
    const NcStockBox got = ncDefaultStockBox({&a, &b});
    // Both cuts, widened by the largest radius; from Z 0 to a whole unit under the deepest.
    QCOMPARE(got, box(-10, 45, -5, 15, -5, 0));
    const NcStockGrid g = ncStockGrid(got, 0);
    QCOMPARE(g.nx, kNcStockDefaultCells);
    QCOMPARE(g.cell, 55.0 / kNcStockDefaultCells);
    // A program whose cuts all stay above Z 0 has its stock's top where its cuts start.
    const NcStockProgram above
            = ncStockProgram(kHead + "G0 X0 Y0 Z25\nG1 Z18 F100\nG1 X10\nM30\n", cutters);
    QCOMPARE(ncDefaultStockBox({&above}).max[2], 25.0);
}

// A cell wider than half a cutter lets its cut fall between the centres: said, naming it. A V
// with no diameter, however near flat its angle, reaches no wider than the largest tool.
void TestNcStock::coarseCells_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<double>("cell");
    QTest::addColumn<QString>("warning"); // what it names, empty for none
    QTest::newRow("6 mm flat, cells of 0.05") << "T1=flat:6" << 0.05 << "";
    QTest::newRow("6 mm flat, cells of 3") << "T1=flat:6" << 3.0 << "";
    QTest::newRow("6 mm flat, cells of 4") << "T1=flat:6" << 4.0 << "T1 (flat 6 mm)";
    QTest::newRow("6 mm flat, cells of 500") << "T1=flat:6" << 500.0 << "T1 (flat 6 mm)";
    QTest::newRow("V of 60° with no diameter, 0.5 deep, cells of 0.5")
            << "T1=v:60:0" << 0.5 << "T1 (v 60° flat 0)";
    QTest::newRow("V a hair under 180°") << "T1=v:179.99999:0" << 0.05 << "";
}

void TestNcStock::coarseCells()
{
    QFETCH(QString, tool);
    QFETCH(double, cell);
    QFETCH(QString, warning);
    const NcStockProgram p = ncStockProgram(
            kHead + "G0 X0 Y0 Z5\nG1 Z-0.5 F100\nG1 X40\nG0 Z5\nM30\n", withTool(tool));
    const NcStockBox b = ncDefaultStockBox({&p});
    QVERIFY2(b.max[0] - b.min[0] <= 540 && b.max[1] - b.min[1] <= 500,
             qPrintable(QStringLiteral("%1 wide").arg(b.max[0] - b.min[0])));
    const NcStockGrid g = ncStockGrid(b, cell);
    const QString got = ncStockCellWarning(g, {&p});
    QVERIFY2(warning.isEmpty() ? got.isEmpty() : got.contains(warning), qPrintable(got));
}

QTEST_GUILESS_MAIN(TestNcStock)
#include "tst_ncstock.moc"
