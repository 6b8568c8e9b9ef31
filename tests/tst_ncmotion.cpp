// The motion model: what each block makes the machine do, checked against LinuxCNC's rs274 on
// generated programs and on Debian's sample programs, and on what the model alone decides
// (blocks it reads past, tools, units, warnings).
#include "ncmotion.h"
#include "ncsummary.h"
#include "rs274oracle.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QTest>

namespace {

// rs274 prints four decimals, so a printed coordinate can be 5e-5 off the true one. This is twice
// that, and it serves for coordinates and as the base allowance for lengths.
constexpr double kAgree = 1e-4;

// A box grown point by point, kept once for the model's moves and once for rs274's so that the two
// can be compared axis by axis.
struct Extents
{
    // The corners start inside out, so the first point taken sets both. If no point is taken on
    // either side, both boxes keep these values and still compare as equal.
    double low[3] = {1e300, 1e300, 1e300};
    double high[3] = {-1e300, -1e300, -1e300};
    void take(const double *v)
    {
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], v[k]);
            high[k] = std::max(high[k], v[k]);
        }
    }
};

// Brings the model's points into rs274's type, so that near, text and Extents need one form; v
// holds X, Y, Z in that order.
Rs274::Point pointOf(const NcPoint &p)
{
    Rs274::Point q;
    q.v[0] = p.x;
    q.v[1] = p.y;
    q.v[2] = p.z;
    return q;
}

// Compares each axis on its own, not the distance between the points, so a point off by just under
// kAgree in all three axes still counts as near.
bool near(const Rs274::Point &a, const Rs274::Point &b)
{
    for (int k = 0; k < 3; ++k)
        if (std::abs(a.v[k] - b.v[k]) > kAgree)
            return false;
    return true;
}

QString text(const Rs274::Point &p)
{
    return QStringLiteral("(%1, %2, %3)").arg(p.v[0]).arg(p.v[1]).arg(p.v[2]);
}

// The model's moves and rs274's agree one by one (moves of no length left out on both sides,
// as a control may or may not emit them), and so do the program's extents and length.
QString disagreement(const QByteArray &program)
{
    // An empty result means agreement; otherwise the text names the first difference found, and
    // the checks run from single moves to totals so that it points at the earliest cause. Callers
    // compare it with QString().
    QList<Rs274::Move> theirs;
    QString error;
    // rs274 wants a program to end; one more M2 after an end is not run.
    if (!Rs274::run(program + "\nM2\n", theirs, &error))
        return QStringLiteral("rs274 stopped: ") + error;
    // Arcs stay whatever their ends, because a full circle ends where it starts and is still a
    // real move.
    theirs.removeIf([](const Rs274::Move &m) {
        return near(m.start, m.end) && m.kind != Rs274::Move::Arc;
    });
    const NcMotion motion = ncMotion(program);
    // A block listed here but marked partly has had some of its words applied, so the comparison
    // goes on. A block read as nothing ends it, since the later moves could no longer be paired
    // up.
    for (qint32 b : motion.notInterpreted) {
        if (!motion.effects[b].partly)
            return QStringLiteral("block at line %1 not interpreted").arg(motion.blocks[b].line);
    }
    QList<NcMove> ours = motion.moves;
    ours.removeIf([](const NcMove &m) { return m.start == m.end && !m.isArc(); });
    // The loop below pairs moves by index, so equal counts have to be settled first.
    if (ours.size() != theirs.size())
        return QStringLiteral("%1 moves, rs274 has %2").arg(ours.size()).arg(theirs.size());
    Extents ourExtents, theirExtents;
    double ourLength = 0, theirLength = 0;
    // Rounding can add up over a program, so each move's allowance is summed here and granted to
    // the total lengths as well.
    double lengthSlack = 0;
    for (qsizetype i = 0; i < ours.size(); ++i) {
        const NcMove &m = ours[i];
        const Rs274::Move &t = theirs[i];
        const QString where
                = QStringLiteral("move %1 (line %2): ").arg(i).arg(motion.blocks[m.block].line);
        // The sign of rotation gives the direction, above 0 being counterclockwise, and its size
        // counts the turns begun, while turns counts the full ones added. A G2 with P3 thus pairs
        // rotation -3 with turns 2. Rapids and machine moves both have to be traverses in rs274.
        const bool kindAgrees = m.isArc()
                ? t.kind == Rs274::Move::Arc && (m.kind == NcMove::ArcCcw) == (t.rotation > 0)
                        && m.turns + 1 == std::abs(t.rotation)
                : m.kind == NcMove::Feed ? t.kind == Rs274::Move::Feed
                                         : t.kind == Rs274::Move::Traverse;
        if (!kindAgrees)
            return where
                    + QStringLiteral("kind %1, rs274 %2 rotation %3")
                              .arg(m.kind)
                              .arg(t.kind)
                              .arg(t.rotation);
        if (!near(pointOf(m.end), t.end))
            return where
                    + QStringLiteral("ends at %1, rs274 %2").arg(text(pointOf(m.end)), text(t.end));
        if (m.isArc() && !near(pointOf(m.centre), t.centre))
            return where
                    + QStringLiteral("centre %1, rs274 %2")
                              .arg(text(pointOf(m.centre)), text(t.centre));
        const double theirMoveLength = Rs274::length(t);
        // rs274 prints four decimals, so an arc's radius from its printed centre is good to
        // half a unit of the last of them in each axis, and its length to that over the sweep.
        const double radius = std::hypot(t.start.v[t.first] - t.centre.v[t.first],
                                         t.start.v[t.second] - t.centre.v[t.second]);
        // Its ends, rounded to four decimals too, are each off by up to 7.1e-5, which a
        // program written with more decimals shows.
        const double printed
                = 1.42e-4 + (t.kind == Rs274::Move::Arc ? 7.1e-5 * theirMoveLength / radius : 0);
        // Half a unit of the fourth decimal in two axes is 5e-5 times the root of 2, or 7.1e-5,
        // and two ends make 1.42e-4. Length over radius is the sweep in radians, so a half circle
        // of radius 5 gets 1.42e-4 + 7.1e-5 * 3.1416, about 3.7e-4.
        lengthSlack += printed;
        if (std::abs(m.length - theirMoveLength) > kAgree + printed)
            return where + QStringLiteral("length %1, rs274 %2").arg(m.length).arg(theirMoveLength);
        // Machine moves have had their kind, end and length checked by now, but are left out of
        // extents and total length on both sides. The summary's totals are held to the same sums.
        if (m.kind == NcMove::Machine)
            continue;
        ourLength += m.length;
        theirLength += theirMoveLength;
        // Both corners begin at the move's start, and ncMoveExtents changes them in place. rs274's
        // side is built from points sampled along its own move, so the two boxes are reached in
        // different ways.
        NcPoint low = m.start, high = m.start;
        ncMoveExtents(m, low, high);
        ourExtents.take(pointOf(low).v);
        ourExtents.take(pointOf(high).v);
        for (const Rs274::Point &p : Rs274::samples(t))
            theirExtents.take(p.v);
    }
    for (int k = 0; k < 3; ++k) {
        if (std::abs(ourExtents.low[k] - theirExtents.low[k]) > kAgree
            || std::abs(ourExtents.high[k] - theirExtents.high[k]) > kAgree)
            return QStringLiteral("extents of %1: %2 to %3, rs274 %4 to %5")
                    .arg(QChar("XYZ"[k]))
                    .arg(ourExtents.low[k])
                    .arg(ourExtents.high[k])
                    .arg(theirExtents.low[k])
                    .arg(theirExtents.high[k]);
    }
    if (std::abs(ourLength - theirLength) > kAgree + lengthSlack)
        return QStringLiteral("length %1, rs274 %2").arg(ourLength).arg(theirLength);
    // The summary, read from the text as velkor-diff --summary reads it, says the same.
    const NcProgramSummary summary = ncSummarizeText(program, 0);
    // With no moves rs274's box still holds its starting values, which say nothing about the
    // summary, so the axes are skipped.
    for (int k = 0; k < 3 && !ours.isEmpty(); ++k) {
        const NcRange &r = summary.extents.axis[k];
        if (std::abs(r.min - theirExtents.low[k]) > kAgree
            || std::abs(r.max - theirExtents.high[k]) > kAgree)
            return QStringLiteral("summary extents of %1: %2 to %3, rs274 %4 to %5")
                    .arg(QChar("XYZ"[k]))
                    .arg(r.min)
                    .arg(r.max)
                    .arg(theirExtents.low[k])
                    .arg(theirExtents.high[k]);
    }
    // Rapid and cutting lengths are checked as a sum here; which move is which was settled by the
    // kinds above.
    const double summaryLength = summary.rapidLength + summary.cuttingLength;
    if (std::abs(summaryLength - theirLength) > kAgree + lengthSlack)
        return QStringLiteral("summary length %1, rs274 %2").arg(summaryLength).arg(theirLength);
    return {};
}

// What a program leaves for a reader of the model, in one line.
QString facts(const QByteArray &program)
{
    // The parts come in a fixed order: lines not interpreted, tools, end, moves, warnings, units.
    // The first two and the warnings are left out when there are none, the others are written
    // regardless. Blocks are given by line number, not by index, so expected strings can be read
    // against the program.
    const NcMotion m = ncMotion(program);
    QStringList out;
    QStringList lines;
    for (qint32 b : m.notInterpreted)
        lines << QString::number(m.blocks[b].line);
    if (!lines.isEmpty())
        out << QStringLiteral("not interpreted ") + lines.join(QLatin1Char(','));
    QStringList tools;
    // A tool is written as its name and the line where it first comes into use, as in T2@5.
    for (const NcTool &t : m.tools)
        tools << QString::fromUtf8(t.name) + QLatin1Char('@')
                        + QString::number(m.blocks[t.firstBlock].line);
    if (!tools.isEmpty())
        out << QStringLiteral("tools ") + tools.join(QLatin1Char(' '));
    // last() needs a program with at least one block.
    const NcBlockEffect &last = m.effects.last();
    out << QStringLiteral("end %1 %2 %3").arg(last.end.x).arg(last.end.y).arg(last.end.z);
    QString kinds;
    // The kind's numeric value picks the letter, so this string has to follow the order of the
    // enum: a rapid gives R, a feed F, G2 a C, G3 a c and a machine move M. Reordering the kinds
    // would change the expected strings of modelAlone_data.
    for (const NcMove &move : m.moves)
        kinds += QLatin1Char("RFCcM"[move.kind]);
    out << QStringLiteral("moves ") + kinds;
    for (const NcMotionWarning &w : m.warnings)
        out << QStringLiteral("warning %1: %2").arg(m.blocks[w.block].line).arg(w.text);
    out << ncUnitsName(m.units);
    return out.join(QStringLiteral("; "));
}

// Programs that use what the model reads only as the state it has (parameters, O words), or
// whose meaning rs274 takes from a setting the model does not apply (offsets, compensation,
// lathe and thread cycles), are not for comparing against it. G7/G8 and tool changes are read
// as rs274 reads them.
bool forTheOracle(const QByteArray &program)
{
    // The G numbers have no boundary after them, so G92 also catches G92.1, and 0* lets G05.1
    // match as G5.1 does. Plain G5, G53, G54, G7 and G8 pass. An O word counts if no letter stands
    // before it; a line break before it will do.
    static const QRegularExpression excluded(
            QStringLiteral("[#\\[@^]|(^|[^A-Z])O\\s*[0-9<]|G\\s*0*(10|92|52|4[123]|33|76|7[0-2]|"
                           "5\\.|5[5-9]|38|96|95|93)|M\\s*(6[2-8]|7[0-3])\\b"),
            QRegularExpression::CaseInsensitiveOption);
    // Comments go first, so that a remark such as (G92 SET BY HAND) does not keep a program out.
    static const QRegularExpression comments(QStringLiteral("\\([^)]*\\)|;[^\\n]*"));
    const QString bare = QString::fromUtf8(program).remove(comments);
    return !excluded.match(bare).hasMatch();
}

} // namespace

// Qt Test runs the private slots in turn and feeds each test the rows of the slot with its name
// and _data. The first three tests need rs274 and skip themselves without it; the other three use
// the model alone and run anywhere.
class TestNcMotion : public QObject
{
    Q_OBJECT

private slots:
    void againstRs274_data();
    void againstRs274();
    void refusedAsRs274Refuses_data();
    void refusedAsRs274Refuses();
    void samplesAgainstRs274();
    void modelAlone_data();
    void modelAlone();
    void unitsConvertedToTheFirst();
    void extentsReachAnArcsFarSide();
};

// A row belongs here if rs274 reads it to its end and the model leaves no block wholly unread,
// because disagreement reports either as a failure.
void TestNcMotion::againstRs274_data()
{
    QTest::addColumn<QByteArray>("program");
    // The blocks with no G code of their own rely on G1 and G91 staying in force: from (10, 2, 3),
    // X-2 Y3.5 Z-1 leads to (8, 5.5, 2), and X1.25 then to X 9.25.
    QTest::newRow("lines, absolute and incremental")
            << QByteArray("G21 G17 G90\nG0 X1 Y2 Z3\nG1 X10 F300\nG91 X-2 Y3.5 Z-1\nX1.25\n"
                          "G90 G0 Z10\nM2\n");
    // The last two arcs share the centre (20, 5) and differ in sweep: clockwise from (20, 0) to
    // (25, 5) is three quarters of a circle, counterclockwise on to (20, 10) is one quarter.
    QTest::newRow("XY arcs by I J, both ways")
            << QByteArray("G21 G17 G90 G0 X0 Y0 Z0\nG2 X10 Y0 I5 J0 F100\nG3 X20 Y0 I5 J0\n"
                          "G2 X25 Y5 I0 J5\nG3 X20 Y10 I-5 J0\nM2\n");
    // A negative R asks for the arc longer than a half circle. R5 over a chord of 10 is the
    // borderline, an exact half circle.
    QTest::newRow("R form, short and long way")
            << QByteArray("G21 G17 G90 G0 X0 Y0 Z0\nG2 X10 Y0 R5 F100\nG3 X20 Y10 R10\n"
                          "G2 X30 Y10 R-7\nG3 X40 Y0 R-8\nM2\n");
    QTest::newRow("full circles and extra turns")
            << QByteArray("G21 G17 G90 G0 X10 Y0 Z0\nG2 X10 Y0 I-10 J0 F100\n"
                          "G3 X10 Y0 I5 J5\nG2 X10 Y0 I-3 J0 P3\nM2\n");
    // The axis off the plane runs along with the turn: Z in G17, Y in G18, X in G19. The G19 arc
    // has its centre at Y9 Z-3, 5 away from both start and end, and P2 adds a full turn while X
    // goes from 10 to 7.
    QTest::newRow("helices in every plane")
            << QByteArray("G21 G90 G0 X0 Y0 Z0\nG17 G2 X0 Y0 I5 J0 Z-3 F100\n"
                          "G18 G3 X10 Z-3 I5 K0 Y4\nG19 G2 Y9 Z2 J5 K0 X7 P2\nG17 G3 X3 Y-2 R6 Z1\n"
                          "M2\n");
    QTest::newRow("ZX and YZ arcs, R and I J K")
            << QByteArray("G21 G90 G0 X0 Y0 Z0\nG18 G2 X10 Z0 R5 F50\nG3 X0 Z0 I-5 K0\n"
                          "G19 G2 Y10 Z0 R-5\nG3 Y0 Z0 J-5 K0\nG18 G91 G2 X5 Z5 I0 K5\nM2\n");
    // Under G90.1 the words I15 J15 are the centre itself, 10 from the start (5, 15) and from the
    // end (25, 15). Read as offsets they would put it at (20, 30).
    QTest::newRow("incremental arcs and absolute centres")
            << QByteArray("G21 G17 G90 G0 X0 Y0 Z0\nG91 G3 X10 Y10 I10 J0 F100\nG2 X-5 Y5 R5\n"
                          "G90 G90.1 G2 X25 Y15 I15 J15\nG91.1 G3 X35 Y15 I5 J0\nM2\n");
    QTest::newRow("inch program") << QByteArray(
            "G20 G17 G90 G0 X1 Y1 Z0.5\nG1 Z-0.1 F10\nG2 X2 Y1 I0.5 J0\nG0 Z0.5\nM2\n");
    // X10 and G99 Y10 name no cycle: G81 stays in force with its Z and R until another cycle or
    // G80. With G98 the tool goes back to Z10, with G99 just to R.
    QTest::newRow("drilling cycles G81 G82 G85 G89, G98 and G99")
            << QByteArray("G21 G17 G90 G0 X0 Y0 Z10\nG98 G81 X5 Y5 Z-3 R2 F100\nX10\nG99 Y10\n"
                          "G82 X15 Y15 Z-4 R1 P0.5\nG85 X20 Z-2 R1\nG89 X25 Z-2 R1 P0.2\nG80\n"
                          "G0 Z10\nM2\n");
    // From R1 to Z-10 with Q3 the pecks reach -2, -5, -8 and -10, the last one cut short. S500 M3
    // is there because LinuxCNC refuses G86 while the spindle is not turning.
    QTest::newRow("pecking G73 and G83, taps and bores") << QByteArray(
            "G21 G17 G90 G0 X0 Y0 Z5\nG98 G83 X5 Y5 Z-10 R1 Q3 F100\n"
            "G73 X10 Z-7 R1 Q2\nS500 M3\nG84 X15 Z-5 R2\nG86 X20 Z-5 R2 P0.5\nG80 G0 Z5\nM2\n");
    // Under G91 the cycle's R counts from the current Z and its Z from R: 5 - 3 = 2, then 2 - 4 =
    // -2. L4 steps X by 10 before each hole. The absolute L2 cycle drills twice in one place.
    QTest::newRow("incremental cycle with repeats")
            << QByteArray("G21 G17 G90 G0 X0 Y0 Z5\nG91 G99 G81 X10 Y0 R-3 Z-4 L4 F100\n"
                          "G90 G80 G0 Z5\nG98 G81 X0 Y0 Z-1 R1 L2\nG80\nM2\n");
    QTest::newRow("cycles in ZX and YZ planes")
            << QByteArray("G21 G90 G0 X0 Y5 Z0\nG18 G98 G81 X5 Z5 Y-3 R1 F100\nG80\n"
                          "G19 G0 X5\nG99 G81 Y3 Z3 X-2 R1\nG80\nG17\nM2\n");
    QTest::newRow("lathe diameter and radius modes: X in diameter under G7")
            << QByteArray("G21 G18 G8 F100\nG0 X10 Z0\nG7 G2 X20 Z-5 I2.5 K-2.5\nG91 G1 X4\n"
                          "G8 G1 X1\nG90 G7 G3 X10 Z0 R5\nM2\n");
    QTest::newRow("nothing after M30 runs")
            << QByteArray("G21 G0 X1 Y1\nG1 Z-3 F100\nM30\nG0 X9\nG1 Z-9\nM30\n");
    // G92.1 gets the first block listed as not interpreted, though marked partly. The G2 after it
    // depends on the G18 having been kept, since K is no centre word in G17.
    QTest::newRow("a block with an unknown code keeps its plane")
            << QByteArray("G21 G0 X0 Y0 Z0\nG18 G92.1 F100\nG2 X10 Z0 I5 K0\nM2\n");
    // The G0 X1 after G53 shows that the model goes on from where the machine move ended.
    QTest::newRow("machine moves")
            << QByteArray("G21 G90 G0 X5 Y5 Z5\nG28\nG0 X1 Y1\nG28 Z2\nG30 X3\nG53 G0 X7 Y7 Z7\n"
                          "G0 X1\nM2\n");
    // P3.0005 counts as 3 and P0.9995 as 1. P0.999, exactly 0.001 away, is refused in the other
    // table.
    QTest::newRow("turn counts taken as whole: P1, P2, and within 0.001 of one")
            << QByteArray("G21 G17 G90 G0 X0 Y0 Z0\nG2 X10 Y0 I5 J0 P1 F100\nG3 X0 Y0 I-5 J0 P2\n"
                          "G2 X10 Y0 I5 J0 P3.0005\nG3 X0 Y0 I-5 J0 P0.9995\nG2 X10 Y0 R5 P2\n"
                          "M2\n");
    // How far off an end is comes from its own distance to the centre: X10.028 with I5 is 5.028
    // away, 0.028 more than the start. X200.1 with I100 is off by 0.1, just inside 0.1% of 100.1.
    // The last two arcs are 2.8 off on either side of a radius of 5000.
    QTest::newRow("ends off the circle by what rs274 takes, mm: 0.028, and 0.1% of a large radius")
            << QByteArray("G21 G17 G90 G0 X0 Y0 Z0\nG2 X10.028 Y0 I5 J0 F100\nG0 X0 Y0\n"
                          "G3 X9.972 Y0 I5 J0\nG0 X0 Y0\nG2 X200.1 Y0 I100 J0\nG0 X0 Y0\n"
                          "G3 X9997.2 Y0 I5000 J0\nG0 X0 Y0\nG2 X10002.8 Y0 I5000 J0\nM2\n");
    // The limit goes by the unit in force at the block: 0.0028 inch is 0.071 mm, which would be
    // too much by the mm limit of 0.028, so the last arc passes as an inch one.
    QTest::newRow("ends off the circle by what rs274 takes, inch, and a G20 block in mm")
            << QByteArray("G20 G17 G90 G0 X0 Y0 Z0\nG2 X2.0028 Y0 I1 J0 F10\nG0 X0 Y0\n"
                          "G3 X20.01 Y0 I10 J0\nG0 X0 Y0\nG2 X1000.28 Y0 I500 J0\nG21 G0 X0 Y0\n"
                          "G20 G2 X2.0028 Y0 I1 J0\nM2\n");
    QTest::newRow("ends off the circle in G18 and G19, helices and full turns") << QByteArray(
            "G21 G90 G0 X0 Y0 Z0\nG18 G2 X10.028 Z0 I5 K0 Y3 F100\nG0 X0 Y0 Z0\n"
            "G19 G3 Y0 Z-0.02 J5 K0 P2\nG17 G0 X0 Y0 Z0\nG2 X0 Y0.02 I5 J0 Z-1\nM2\n");
    // A centre word left out counts as 0 while centres are offsets. The G90.1 arc gives both
    // words, because leaving one out there is refused.
    QTest::newRow("each plane's own centre words, one of them left out")
            << QByteArray("G21 G90 G0 X0 Y0 Z0\nG17 G2 X10 Y0 I5 F100\nG3 X0 Y0 J0 I-5\n"
                          "G18 G2 X10 Z0 I5\nG3 X0 Z0 K0 I-5\nG19 G2 Y10 Z0 J5\nG3 Y0 Z0 K0 J-5\n"
                          "G90.1 G17 G2 X10 Y0 I5 J0\nM2\n");
}

void TestNcMotion::refusedAsRs274Refuses_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<int>("line");
    const QByteArray start = "G21 G90 G0 X0 Y0 Z0\nG1 X1 F100\nG0 X0\n";
    QTest::newRow("P0") << start + "G17 G2 X10 Y0 I5 J0 P0\n" << 4;
    QTest::newRow("a negative P") << start + "G17 G2 X10 Y0 I5 J0 P-3\n" << 4;
    QTest::newRow("a P just above 0, a whole 0") << start + "G17 G2 X10 Y0 R5 P0.0004\n" << 4;
    QTest::newRow("P2.5") << start + "G17 G3 X10 Y0 I5 J0 P2.5\n" << 4;
    QTest::newRow("a P 0.001 short of 1, just too far from it") << start
                    + "G17 G2 X10 Y0 I5 J0 P0.999\n" << 4;
    // 2147483648 is 2 to the 31st, one more than a signed 32-bit integer can hold.
    QTest::newRow("a P too large for any count of turns") << start
                    + "G17 G2 X10 Y0 I5 J0 P2147483648\n" << 4;
    QTest::newRow("K in G17") << start + "G17 G2 X10 Y0 I5 J0 K1\n" << 4;
    QTest::newRow("K0 in G17, the plane's words given too") << start + "G17 G2 X10 Y0 I5 J0 K0\n"
                                                            << 4;
    QTest::newRow("K alone in G17, as if a full circle") << start + "G17 G2 K5\n" << 4;
    QTest::newRow("J in G18") << start + "G18 G2 X10 Z0 I5 K0 J1\n" << 4;
    QTest::newRow("I in G19, a helix") << start + "G19 G3 Y10 Z0 X3 J5 I0\n" << 4;
    QTest::newRow("R with the plane's I") << start + "G17 G2 X10 Y0 R5 I5\n" << 4;
    QTest::newRow("R with J0 in G17") << start + "G17 G2 X10 Y0 R5 J0\n" << 4;
    QTest::newRow("R with a stray K in G17") << start + "G17 G2 X10 Y0 R5 K1\n" << 4;
    QTest::newRow("R with J in G18") << start + "G18 G3 X10 Z0 R5 J1\n" << 4;
    QTest::newRow("R with I under G90.1") << start + "G90.1 G17 G2 X10 Y0 R5 I5\n" << 4;
    QTest::newRow("J left out of a G90.1 centre") << start + "G90.1 G17 G2 X10 Y0 I5\n" << 4;
    QTest::newRow("K left out of a G90.1 centre in G18") << start + "G90.1 G18 G2 X10 Z0 I5\n" << 4;
    QTest::newRow("an end 0.05 mm off its circle") << start + "G17 G2 X10.05 Y0 I5 J0\n" << 4;
    QTest::newRow("an end 0.03 mm inside its circle") << start + "G17 G3 X9.97 Y0 I5 J0\n" << 4;
    // The end is 100.11 from the centre and the start 100, so it is off by 0.11 where 0.1% allows
    // 0.10011.
    QTest::newRow("an end off by more than 0.1% of a large radius") << start
                    + "G17 G2 X200.11 Y0 I100 J0\n" << 4;
    // 0.1% of 5002.9 would allow about 5.0 mm, so it is the cap that refuses 2.9; the other table
    // has 2.8 accepted at this radius.
    QTest::newRow("an end 2.9 mm off a radius of 5000, within 0.1% but past the cap") << start
                    + "G17 G2 X10002.9 Y0 I5000 J0\n" << 4;
    QTest::newRow("an end off its circle in G18") << start + "G18 G2 X10.03 Z0 I5 K0\n" << 4;
    QTest::newRow("an end off its circle in G19, a helix") << start + "G19 G3 Y10.03 Z0 X2 J5 K0\n"
                                                           << 4;
    QTest::newRow("an inch end 0.003 off a radius of 1")
            << QByteArray("G20 G90 G0 X0 Y0 Z0\nG1 X1 F10\nG0 X0\nG17 G2 X2.003 Y0 I1 J0\n") << 4;
    QTest::newRow("an inch end 0.3 off a radius of 500, past the inch cap")
            << QByteArray("G20 G90 G0 X0 Y0 Z0\nG1 X1 F10\nG0 X0\nG17 G2 X1000.3 Y0 I500 J0\n")
            << 4;
    QTest::newRow("a G20 block in a mm program takes the inch limit") << start
                    + "G20 G17 G2 X2.003 Y0 I1 J0\n" << 4;
}

// Where rs274 stops at a block (and reads the program through without it), the model reads
// that block as nothing, and the blocks around it as before.
void TestNcMotion::refusedAsRs274Refuses()
{
    // unavailable gives the reason rs274 cannot be run, or an empty string if it can, so a machine
    // without it skips the test with that reason shown.
    if (const QString why = Rs274::unavailable(); !why.isEmpty())
        QSKIP(qPrintable(why));
    QFETCH(QByteArray, program);
    QFETCH(int, line);
    QList<Rs274::Move> moves;
    QString error;
    QVERIFY2(!Rs274::run(program + "M2\n", moves, &error), "rs274 reads it through");
    // The row's line counts from 1 and takeAt from 0. Each row ends in a line break, so the rest
    // of the program still ends in one when joined again.
    QList<QByteArray> lines = program.split('\n');
    const QByteArray refused = lines.takeAt(line - 1);
    // The error has to quote the refused block, which shows that rs274 stopped there and not at
    // some earlier line.
    QVERIFY2(error.contains(QString::fromUtf8(refused)), qPrintable(error));
    const QByteArray without = lines.join('\n');
    QCOMPARE(disagreement(without), QString());
    const NcMotion m = ncMotion(program);
    // Exactly one block is left unread, it is the expected one, and it adds no move compared with
    // the program that lacks it.
    QCOMPARE(m.notInterpreted.size(), 1);
    QCOMPARE(m.blocks[m.notInterpreted.first()].line, line);
    QCOMPARE(m.moves.size(), ncMotion(without).moves.size());
}

void TestNcMotion::againstRs274()
{
    if (const QString why = Rs274::unavailable(); !why.isEmpty())
        QSKIP(qPrintable(why));
    QFETCH(QByteArray, program);
    QCOMPARE(disagreement(program), QString());
}

void TestNcMotion::samplesAgainstRs274()
{
    if (const QString why = Rs274::unavailable(); !why.isEmpty())
        QSKIP(qPrintable(why));
    const QString dir = qEnvironmentVariable("VELKOR_SAMPLES");
    if (!QDir(dir).exists())
        QSKIP("Debian's sample programs are not unpacked (scripts/samples could not fetch them)");
    // Counted so that the test fails when the filter and rs274 between them leave no program to
    // compare, instead of passing on nothing.
    int compared = 0;
    QStringList failures;
    QDirIterator it(dir, {QStringLiteral("*.ngc"), QStringLiteral("*.nc")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray program = f.readAll();
        if (!forTheOracle(program))
            continue;
        // Tried here first because disagreement would report a program rs274 stops in as a
        // failure, while here it is just no use for comparing.
        QList<Rs274::Move> moves;
        QString error;
        if (!Rs274::run(program + "\nM2\n", moves, &error))
            continue; // rs274 itself does not read it through
        ++compared;
        const QString wrong = disagreement(program);
        // Differences are gathered and shown together at the end, so one run names each sample
        // that disagrees.
        if (!wrong.isEmpty())
            failures << QDir(dir).relativeFilePath(f.fileName()) + QStringLiteral(": ") + wrong;
    }
    qInfo("%d sample programs compared with rs274", compared);
    QVERIFY(compared > 0);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
}

void TestNcMotion::modelAlone_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<QString>("expected");
    QTest::newRow("parameters, O words, IF, $ commands and calls are read past")
            << QByteArray("G0 X1\n#100=5\nO100 sub\nIF [#1 GT 2] THEN\n$H\nM98 P100\n"
                          "G1 X[#100] F100\nG1 X2 F100\n")
            << "not interpreted 2,3,4,5,6,7; end 2 0 0; moves RF; mm";
    // The block after the slash is run, not skipped, so the end is at X3.
    QTest::newRow("comments, percent and block delete are nothing to read past")
            << QByteArray("%\n(HEADER)\n/G0 X3 ; skip\n; only a comment\n%\n")
            << "end 3 0 0; moves R; mm";
    QTest::newRow("tool changes by M6; a T alone only selects")
            << QByteArray("T1 M6\nG0 X1\nT2\nG1 X2 F100\nM6\nT01 M6\n")
            << "tools T1@1 T2@5; end 2 0 0; moves RF; mm";
    QTest::newRow("a program with no M6 changes tools by T, lathe style, as written")
            << QByteArray("G18\nT0101\nG0 X10 Z2\nT0202\nG1 Z-5 F0.2\n")
            << "tools T0101@2 T0202@4; end 10 0 -5; moves RF; mm";
    // G28 Z9 makes two machine moves, through Z9 and then on to Z0 with X and Y left at 5; G53
    // makes the third.
    QTest::newRow("machine moves are marked")
            << QByteArray("G0 X5 Y5 Z5\nG28 Z9\nG53 G0 X1\n") << "end 1 5 0; moves RMMM; mm";
    QTest::newRow("an arc whose end is a little off its circle warns and goes on")
            << QByteArray("G0 X0 Y0\nG2 X10.02 Y0 I5 J0 F100\nG1 X11\n")
            << "end 11 0 0; moves RCF; warning 2: arc end is 0.02 off its circle; mm";
    // The centre is at X4, so the start is 4 from it and the end 6. The message gives the end's
    // radius, and 0.1% of 6 is below 0.028, so the fixed limit applies.
    QTest::newRow("an arc whose end is further off than a control takes is refused")
            << QByteArray("G0 X0 Y0\nG2 X10 Y0 I4 J0 F100\nG1 X11\n")
            << "not interpreted 2; end 11 0 0; moves RF; warning 2: the end is 2.000 mm off the "
               "arc's circle (a control refuses more than 0.028 mm on a radius of 6.000 mm); mm";
    QTest::newRow("an inch arc's limit is the control's inch one, on a large radius 0.1% of it")
            << QByteArray("G20 G0 X0 Y0\nG2 X200.3 Y0 I100 J0 F100\n")
            << "not interpreted 2; end 0 0 0; moves R; warning 2: the end is 0.3000 inch off the "
               "arc's circle (a control refuses more than 0.1003 inch on a radius of 100.3000 "
               "inch); inch";
    QTest::newRow("an arc within 0.002 of its circle does not warn")
            << QByteArray("G0 X0 Y0\nG2 X10.0015 Y0 I5 J0 F100\n")
            << "end 10.0015 0 0; moves RC; mm";
    // Arcs a control refuses, stopping there, are not read as some other move.
    QTest::newRow("an R too short to reach is refused")
            << QByteArray("G0 X0 Y0\nG2 X10 Y0 R3 F100\n")
            << "not interpreted 2; end 0 0 0; moves R; warning 2: R 3 cannot reach an end 10 away; "
               "mm";
    QTest::newRow("an R arc ending where it starts is refused")
            << QByteArray("G0 X0 Y0\nG2 X0 Y0 R5 F100\n")
            << "not interpreted 2; end 0 0 0; moves R; warning 2: an R arc needs an end apart from "
               "its start; mm";
    QTest::newRow("an arc centred on its start is refused")
            << QByteArray("G0 X0 Y0\nG2 X0 Y0 I0 J0 F100\n")
            << "not interpreted 2; end 0 0 0; moves R; warning 2: an arc needs a centre apart from "
               "its start; mm";
    QTest::newRow("R and I J K together are refused")
            << QByteArray("G0 X0 Y0\nG2 X10 Y0 R5 I5 F100\n")
            << "not interpreted 2; end 0 0 0; moves R; warning 2: an arc takes its centre from R "
               "or from I J K, not both; mm";
    QTest::newRow("a centre word out of the plane is refused")
            << QByteArray("G0 X0 Y0\nG18 G2 X10 Z0 I5 K0 J1 F100\n")
            << "not interpreted 2; end 0 0 0; moves R; warning 2: J is no centre word in the G18 "
               "plane, whose arcs take I and K; mm";
    QTest::newRow("a P that is no whole number is refused")
            << QByteArray("G0 X0 Y0\nG2 X10 Y0 I5 J0 P2.5 F100\n")
            << "not interpreted 2; end 0 0 0; moves R; warning 2: P 2.5 is no whole number of an "
               "arc's turns; mm";
    QTest::newRow("a P below 1 is refused")
            << QByteArray("G0 X0 Y0\nG2 X10 Y0 I5 J0 P0 F100\n")
            << "not interpreted 2; end 0 0 0; moves R; warning 2: P 0: an arc's turns begun are 1 "
               "or more; mm";
    QTest::newRow("unknown G codes and vendor cycles are not interpreted")
            << QByteArray("G0 X1\nG71 U1 R1\nG5.1 X2 I1 J1\nG1 X3 F10\n")
            << "not interpreted 2,3; end 3 0 0; moves RF; mm";
    // With no moves the label and its space remain, hence the odd "moves ;" in the expected text.
    QTest::newRow("the same letter twice in a block is not read")
            << QByteArray("G1 X1 X2 F100\n") << "not interpreted 1; end 0 0 0; moves ; mm";
    // With M6 the leading zeros are dropped, unlike the T0101 style names above, which are kept as
    // written.
    QTest::newRow("T0012 and T12 with M6 are one tool, named as T12")
            << QByteArray("T0012 M6\nG0 X1\nT12 M6\nT3 M6\n")
            << "tools T12@1 T3@4; end 1 0 0; moves R; mm";
    QTest::newRow("an M6 inside a comment is no tool change: T words change the tool")
            << QByteArray("(THREAD M6X1)\nT0101\nG0 X1\nT0202\n")
            << "tools T0101@2 T0202@4; end 1 0 0; moves R; mm";
    QTest::newRow("a block with an unknown code keeps the words it knows")
            << QByteArray("G0 X1 M123\nG61.5 F100 G1\nX2\n")
            << "not interpreted 1,2; end 2 0 0; moves RF; mm";
    // In these blocks the axis words belong to G10 and G92 and are no target to move to, so the
    // end stays at X1.
    QTest::newRow("an unknown code with axis words is not applied")
            << QByteArray("G0 X1\nG10 L2 P1 X5\nG92 X0\n")
            << "not interpreted 2,3; end 1 0 0; moves R; mm";
    QTest::newRow("nothing after M30 runs, and that is warned of")
            << QByteArray("G0 X1\nM30\n(next)\nG0 X5\nG0 X6\n")
            << "end 1 0 0; moves R; warning 4: blocks after the program's end are not run; mm";
    // The warning comes from a G20 written after a move; programs here with no unit code at all
    // are taken as mm without it. The first unit code written names the program's unit, here inch.
    QTest::newRow("moves before the first G20 are in mm, and that is said")
            << QByteArray("G0 X25.4\nG20\nG0 X2\n")
            << "end 2 0 0; moves RR; warning 1: moves before the first G20/G21 are in mm, the "
               "control's power-up unit; inch";
    // After the first rapid each hole gives RRFR: over to the hole, down to R, the feed, and back
    // up to Z5, which is G98's level.
    QTest::newRow("a cycle with neither G98 nor G99 written returns as G98, and warns")
            << QByteArray("G0 X0 Y0 Z5\nG81 X1 Y1 Z-1 R1 F100\nX2\n")
            << "end 2 1 5; moves RRRFRRRFR; warning 2: no G98 or G99 is written: the cycle "
               "returns to the level it started from (G98), as most controls start; mm";
    QTest::newRow("inch programs say so")
            << QByteArray("G20 G0 X1\n") << "end 1 0 0; moves R; inch";
}

void TestNcMotion::modelAlone()
{
    QFETCH(QByteArray, program);
    QFETCH(QString, expected);
    QCOMPARE(facts(program), expected);
}

void TestNcMotion::unitsConvertedToTheFirst()
{
    // The first unit code sets the unit of the whole motion, so the G20 block is converted: X1
    // becomes 25.4 mm and F10 becomes 254 mm a minute.
    const NcMotion m = ncMotion("G21 G0 X10\nG20 G1 X1 F10\nG21 G1 X30 F300\n");
    QCOMPARE(m.units, NcUnits::Millimetre);
    QVERIFY(m.unitsConverted);
    QCOMPARE(m.moves.size(), 3);
    QCOMPARE(m.moves[1].end.x, 25.4);
    QCOMPARE(m.moves[1].feed, 254.0);
    QCOMPARE(m.moves[2].end.x, 30.0);
}

void TestNcMotion::extentsReachAnArcsFarSide()
{
    // A half circle from (10, 0) over the top to (-10, 0): Y reaches 10 though no end does.
    const NcMotion m = ncMotion("G0 X10 Y0\nG3 X-10 Y0 I-10 J0 F100\n");
    // Move 0 is the G0, so the arc is move 1. The corners start from the arc's own start, as they
    // do in disagreement.
    NcPoint low = m.moves[1].start, high = m.moves[1].start;
    ncMoveExtents(m.moves[1], low, high);
    QCOMPARE(high.y, 10.0);
    // QCOMPARE allows doubles a relative difference, which leaves no room at zero, so the low Y
    // has to come out as exactly 0.
    QCOMPARE(low.y, 0.0);
    QCOMPARE(low.x, -10.0);
}

// Runs the tests without a GUI application, so no display is needed. The moc include has to follow
// the class, because a Q_OBJECT class defined in a .cpp file needs its generated code in the same
// file.
QTEST_GUILESS_MAIN(TestNcMotion)
#include "tst_ncmotion.moc"
