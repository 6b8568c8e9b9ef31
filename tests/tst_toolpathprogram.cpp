// The path the toolpath view draws, read from a program's text block by block: it must be the
// path of the program's motion model, point for point, whatever the arcs, breaks and units.
#include "ncmotionreport.h"
#include "toolpathprogram.h"

#include <QtTest>

namespace {

// The path as the motion model gives it, made the plain way: the model's moves in order, each
// arc cut into pieces no further than a ten-thousandth of the program's size from it.
struct Expected
{
    QList<ToolpathPoint> points;
    QList<ToolpathRun> runs;
};

// Here k is the factor from the program's unit to the drawn one, 25.4 for an inch program drawn in
// millimetres. The moves are walked twice, because the tolerance for cutting arcs depends on the
// size of the whole program. Machine moves count in neither walk.
Expected pathOfModel(const NcMotion &motion, double k)
{
    ToolpathBox size;
    for (const NcMove &m : motion.moves) {
        if (m.kind != NcMove::Machine) {
            // Both corners begin at the move's start and are widened from there. The end points
            // alone would not do: a half circle from X0 to X10 reaches 5 along Y.
            NcPoint low = m.start, high = m.start;
            ncMoveExtents(m, low, high);
            size.add(low.x, low.y, low.z);
            size.add(high.x, high.y, high.z);
        }
    }
    double extent = 0;
    for (int i = 0; i < 3; ++i)
        extent = std::max(extent, size.max[i] - size.min[i]);
    // In the program's unit, before k is applied: a path 200 long gives 0.02, and anything shorter
    // than 10 gets the floor of 0.001.
    const double maxError = std::max(extent * 1e-4, 1e-3);
    Expected e;
    // Needs a run already open, since it counts the point into the last one. The scaling is done
    // in double and narrowed to float once, which matters because the points are later compared
    // exactly.
    auto add = [&](const NcPoint &p, qint32 block) {
        e.points.append({float(p.x * k), float(p.y * k), float(p.z * k), block});
        ++e.runs.last().count;
    };
    const NcMove *before = nullptr; // the drawn move just before, none after a machine move
    for (const NcMove &m : motion.moves) {
        if (m.kind == NcMove::Machine) {
            // Forgetting the move makes the next drawn one open a new run, even if it has the same
            // kind and starts where the last one ended.
            before = nullptr;
            continue;
        }
        const bool rapid = m.kind == NcMove::Rapid;
        // A run continues only while the moves are all rapid or all not, and each starts exactly
        // where the one before ended. Lines and arcs can therefore share a run.
        if (!before || (before->kind == NcMove::Rapid) != rapid || !(before->end == m.start)) {
            // The run begins at the index its first point is about to take, with a count of 0 that
            // the lambda raises. Where a rapid turns into a feed the shared point is stored twice,
            // once in each run.
            e.runs.append({qint32(e.points.size()), 0, rapid});
            add(m.start, m.block);
        }
        // The start was added only if a run was opened, so this list has to hold just the points
        // after the start; otherwise each continued move would repeat a point.
        QList<NcPoint> along;
        ncMovePolyline(m, maxError, along);
        for (const NcPoint &p : along)
            add(p, m.block);
        before = &m;
    }
    return e;
}

// Everything the stock's figures stand on, one line each, so that two readings of a program
// are told apart by the first thing they disagree on.
QStringList stockText(const NcStockProgram &p)
{
    QStringList lines;
    lines << QStringLiteral("units %1, cuts %2, extent %3..%4 %5..%6 %7..%8, highest start %9")
                     .arg(p.units == NcUnits::Inch ? "inch" : "mm")
                     .arg(p.anyCut)
                     .arg(p.cutExtent.min[0])
                     .arg(p.cutExtent.max[0])
                     .arg(p.cutExtent.min[1])
                     .arg(p.cutExtent.max[1])
                     .arg(p.cutExtent.min[2])
                     .arg(p.cutExtent.max[2])
                     .arg(p.highestCutStart);
    for (const NcStockMove &m : p.moves)
        lines << QStringLiteral("move %1 (%2 %3 %4) line %5 tool %6 G%7")
                         .arg(int(m.kind))
                         .arg(m.end[0])
                         .arg(m.end[1])
                         .arg(m.end[2])
                         .arg(m.line)
                         .arg(m.tool)
                         .arg(m.plane);
    for (const NcStockArc &a : p.arcs)
        lines << QStringLiteral("arc centre (%1 %2) sweep %3")
                         .arg(a.centre[0])
                         .arg(a.centre[1])
                         .arg(a.sweep);
    for (const NcStockTool &t : p.tools)
        lines << QStringLiteral("tool %1 %2 from %3, cuts %4")
                         .arg(QString::fromUtf8(t.name), ncCutterText(t.cutter, p.units),
                              ncToolSourceName(t.source))
                         .arg(t.cuts);
    // Written even when it has no cuts, so both readings always have this line to compare.
    lines << QStringLiteral("no tool %1, cuts %2")
                     .arg(ncCutterText(p.noTool.cutter, p.units))
                     .arg(p.noTool.cuts);
    for (const NcMotionWarning &w : p.warnings)
        lines << QStringLiteral("warning at block %1: %2").arg(w.block).arg(w.text);
    lines << QStringLiteral("not interpreted %1 from line %2, cut short %3 from line %4")
                     .arg(p.notInterpreted)
                     .arg(p.firstNotInterpreted)
                     .arg(p.cutShort)
                     .arg(p.firstCutShort);
    return lines;
}

// Serves only the failure message. Equality is decided on the floats themselves, which can differ
// beyond the six digits written here.
QString pointText(const ToolpathPoint &p)
{
    return QStringLiteral("(%1 %2 %3) block %4").arg(p.x).arg(p.y).arg(p.z).arg(p.block);
}

// Builds the expected path from the text itself, with k as the factor into the unit the program
// was drawn in. A failed check returns from this helper only, so the calling test goes on to its
// next statement.
void compare(const ToolpathProgram &program, QByteArrayView text, double k)
{
    const NcMotion motion = ncMotion(text);
    const Expected e = pathOfModel(motion, k);
    // The sizes must agree before the loop, which uses one index for both lists.
    QCOMPARE(program.points.size(), e.points.size());
    for (qsizetype i = 0; i < e.points.size(); ++i) {
        const ToolpathPoint &p = program.points[i], &q = e.points[i];
        // Compared with != on purpose: QCOMPARE allows floats a small relative difference, and the
        // path has to match point for point.
        if (p.x != q.x || p.y != q.y || p.z != q.z || p.block != q.block)
            QFAIL(qPrintable(QStringLiteral("point %1 is %2, not %3")
                                     .arg(i)
                                     .arg(pointText(p), pointText(q))));
    }
    QCOMPARE(program.runs.size(), e.runs.size());
    for (qsizetype r = 0; r < e.runs.size(); ++r) {
        QCOMPARE(program.runs[r].first, e.runs[r].first);
        QCOMPARE(program.runs[r].count, e.runs[r].count);
        QCOMPARE(program.runs[r].rapid, e.runs[r].rapid);
    }
    // Made from the scaled points, so the extents expected are those of the drawn polyline, not of
    // the true arcs.
    ToolpathBox box;
    for (const ToolpathPoint &p : e.points)
        box.add(p.x, p.y, p.z);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(program.extents.min[i], box.min[i]);
        QCOMPARE(program.extents.max[i], box.max[i]);
    }
    // Blocks hold positions in the text, so k has no part in them.
    QCOMPARE(program.blocks.size(), motion.blocks.size());
    for (qsizetype b = 0; b < motion.blocks.size(); ++b) {
        QCOMPARE(program.blocks[b].start, motion.blocks[b].start);
        QCOMPARE(program.blocks[b].line, motion.blocks[b].line);
    }
    // The figures are the program's own, in its own unit.
    const NcProgramSummary summary = ncSummarize(motion, 0);
    // Both summaries go through the report under the same name, so the texts can differ only by
    // their figures.
    QCOMPARE(NcMotionReport::summaryText({{QStringLiteral("p"), &program.summary}}, {}),
             NcMotionReport::summaryText({{QStringLiteral("p"), &summary}}, {}));
}

} // namespace

// Three tests, each with its table: one program drawn in its own unit, two programs drawn in the
// first one's unit, and the stock programs made during the same reading. The first two share the
// compare helper; the third compares the text of the stock readings.
class TestToolpathProgram : public QObject
{
    Q_OBJECT

private slots:
    void pathIsTheModels_data();
    void pathIsTheModels();
    void secondFileInTheFirstsUnit_data();
    void secondFileInTheFirstsUnit();
    void stockIsReadWithThePaths_data();
    void stockIsReadWithThePaths();
};

void TestToolpathProgram::pathIsTheModels_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("lines and rapids")
            << QByteArray("G21 G90\nG0 X0 Y0 Z5\nG1 Z-1 F100\nG1 X10\nG0 Z5\nG0 X20\nG1 Z-1\n"
                          "G1 Y10\nM30\n");
    // All the moves from the first G2 to G1 X25 and on to the last G3 are feeds that join end to
    // end, so arcs and lines have to stay in one run.
    QTest::newRow("arcs, one after another and between lines")
            << QByteArray("G21 G17 G90 G0 X0 Y0 Z0\nG2 X10 Y0 I5 J0 F100\nG3 X20 Y0 I5 J0\n"
                          "G1 X25\nG2 X25 Y5 I0 J2.5\nG3 X20 Y10 I-5 J0\nG0 Z5\nM2\n");
    // The first G2 ends where it starts, which means a full turn and not an empty move.
    QTest::newRow("full turns and helices in each plane")
            << QByteArray("G21 G90 G0 X10 Y0 Z0\nG2 X10 Y0 I-10 J0 F100\nG17 G2 X0 Y0 I5 J0 "
                          "Z-3\nG18 G3 X10 Z-3 I5 K0 Y4\nG19 G2 Y9 Z2 J5 K0 X7 P2\n"
                          "G17 G3 X3 Y-2 R6 Z1\nM2\n");
    // G2 after G28 is a feed following a feed, yet it must open a new run because a machine move
    // lies between them.
    QTest::newRow("machine moves break the path, an arc first after one")
            << QByteArray("G21 G90 G0 X0 Y0 Z5\nG1 Z0 F200\nG3 X10 Y0 R5\nG28 Z10\n"
                          "G2 X20 Y0 R5\nG1 X30\nG53 G0 Z0\nG0 X40\nG1 X50\nM30\n");
    QTest::newRow("a drilling cycle among arcs")
            << QByteArray("G21 G90 G0 X0 Y0 Z10\nG81 X5 Y5 Z-2 R1 F50\nX10\nG80\n"
                          "G2 X20 Y5 R5 F100\nG83 X30 Y5 Z-6 R1 Q2\nG80\nM30\n");
    // G20 comes after two moves, but the unit holds for the whole program, so no point may be
    // scaled.
    QTest::newRow("the unit stated after the first moves")
            << QByteArray("G90 G0 X1 Y1\nG1 X2 F10\nG20\nG2 X3 Y1 R0.5\nM30\n");
    QTest::newRow("no moves") << QByteArray("%\n(NOTHING)\nM30\n%\n");
}

void TestToolpathProgram::pathIsTheModels()
{
    QFETCH(QByteArray, text);
    const ToolpathProgram program = toolpathProgram(text);
    // No unit is asked for, so the program must keep the one the model finds, and the factor is 1.
    QCOMPARE(program.units, ncMotion(text).units);
    compare(program, text, 1);
}

void TestToolpathProgram::secondFileInTheFirstsUnit_data()
{
    QTest::addColumn<QByteArray>("text1");
    QTest::addColumn<QByteArray>("text2");
    QTest::addColumn<double>("k");
    // The two texts cut the same line and half circle: 25.4 and 50.8 mm are 1 and 2 inches, and
    // R12.7 is R0.5.
    const QByteArray mm("G21 G90 G0 X0 Y0\nG1 X25.4 F100\nG2 X50.8 Y0 R12.7\nM30\n");
    // Its unit comes after its first move, so that the first points are read before it.
    const QByteArray inch("G90 G0 X0 Y0\nG20\nG1 X1 F4\nG3 X2 Y0 R0.5\nG28 X0\nG0 Y1\nM30\n");
    QTest::newRow("inch beside millimetres") << mm << inch << 25.4;
    QTest::newRow("millimetres beside inch") << inch << mm << 1 / 25.4;
    QTest::newRow("the same unit") << inch << inch << 1.0;
}

void TestToolpathProgram::secondFileInTheFirstsUnit()
{
    QFETCH(QByteArray, text1);
    QFETCH(QByteArray, text2);
    QFETCH(double, k);
    const auto programs = toolpathPrograms(text1, text2);
    // Both sides are dereferenced below, so this has to come first.
    QVERIFY(programs[Side::File1] && programs[Side::File2]);
    // The first text decides the unit for both sides, even where the second states another.
    const NcUnits units = ncMotion(text1).units;
    QCOMPARE(programs[Side::File1]->units, units);
    QCOMPARE(programs[Side::File2]->units, units);
    compare(*programs[Side::File1], text1, 1);
    compare(*programs[Side::File2], text2, k);
    // The same alone, asked for in that unit.
    compare(toolpathProgram(text2, units), text2, k);
}

void TestToolpathProgram::stockIsReadWithThePaths_data()
{
    QTest::addColumn<QByteArray>("text1");
    QTest::addColumn<QByteArray>("text2");
    // T1 has its size in a comment at the head and T2 has none, so both a known and an unknown
    // cutter are covered.
    const QByteArray mm("G21 G90 G17\n(T1 D=6 CR=0 - ZMIN=-2)\nT1 M6\nG0 X0 Y0 Z5\n"
                        "G1 Z-1 F100\nG2 X20 Y0 I10 J0 Z-2\nG3 X0 Y0 I-10 J0 Z-6 P3\n"
                        "G28 Z10\nG0 X5\nG1 Z-1\nT2 M6\nG1 X30\n!!\nM30\n");
    const QByteArray inch("G90 G0 X0 Y0 Z0.2\nG20\n( T1 : 0.125 )\nT1 M6\nG1 Z-0.05 F4\n"
                          "G3 X2 Y0 R1\nG83 X1 Y1 Z-0.3 R0.1 Q0.1\nG80\nM30\n");
    QTest::newRow("millimetres: arcs, a helix of turns, a tool with no size, a block not read")
            << mm << mm;
    QTest::newRow("inch beside millimetres") << mm << inch;
    QTest::newRow("millimetres beside inch") << inch << mm;
    // Blanks state no unit, so there is nothing for the second program to be converted to.
    QTest::newRow("a pane of blanks before an inch program: its own unit")
            << QByteArray(" \r\n\t\n") << inch;
    QTest::newRow("a pane of blanks after a program: no stock") << inch << QByteArray("\n\n");
    QTest::newRow("an empty pane before a program") << QByteArray() << inch;
}

// The Stock view sweeps the programs the paths' reading made: they must be what velkor-diff
// --stock reads from the same texts, the second in the first one's unit.
void TestToolpathProgram::stockIsReadWithThePaths()
{
    QFETCH(QByteArray, text1);
    QFETCH(QByteArray, text2);
    ToolpathStockPrograms stocks;
    // The third argument asks for the stock programs as well; the call without it below shows that
    // asking leaves the paths as they were.
    const auto paths = toolpathPrograms(text1, text2, &stocks);
    // The paths themselves are those read without the stock.
    const auto alone = toolpathPrograms(text1, text2);
    for (const Side side : bothSides) {
        QCOMPARE(bool(paths[side]), bool(alone[side]));
        if (paths[side])
            QCOMPARE(paths[side]->points.size(), alone[side]->points.size());
    }
    // A text of spaces, tabs and line ends counts as empty, and such a side must have no stock
    // program at all.
    const bool holds1 = !text1.trimmed().isEmpty(), holds2 = !text2.trimmed().isEmpty();
    QCOMPARE(bool(stocks[Side::File1]), holds1);
    QCOMPARE(bool(stocks[Side::File2]), holds2);
    // Stays empty if the first text holds nothing, and the second is then read in its own unit.
    // Otherwise it carries the first one's unit into the second reading, so the first side has to
    // be handled before the second.
    std::optional<NcUnits> units;
    if (holds1) {
        const NcStockProgram expected = ncStockProgram(text1, {});
        QCOMPARE(stockText(*stocks[Side::File1]), stockText(expected));
        units = expected.units;
    }
    if (holds2)
        QCOMPARE(stockText(*stocks[Side::File2]), stockText(ncStockProgram(text2, {}, units)));
}

QTEST_GUILESS_MAIN(TestToolpathProgram)
#include "tst_toolpathprogram.moc"
