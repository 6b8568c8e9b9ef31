// Bounded work on any program: a number the model cannot hold makes its block not interpreted,
// with a warning naming the line; pecks, L repeats and helix turns are drawn only within a
// budget in proportion to the program's size, and counted in full for length and time, as
// rs274 counts them.
#include "ncbounds.h"
#include "ncmotion.h"
#include "ncmotioncompare.h"
#include "ncsummary.h"
#include "rs274oracle.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The budget lowered for one test, put back after it.
class LowBudget
{
public:
    // The initialiser list copies the current budget before the body overwrites it, since
    // ncCountBudget() hands back the shared object itself. The 0 in the middle takes out the part
    // that grows with the program, so the budget is the floor alone:
    // figuresDoNotDependOnTheBudget() checks against a plain 30 whatever the program's length.
    LowBudget(qint64 floor, qint64 perTurn) : saved(ncCountBudget())
    {
        ncCountBudget() = {floor, 0, perTurn};
    }
    // A failing QVERIFY or QCOMPARE returns from the test function, so the old budget is put back
    // in a destructor. Otherwise one failed row would leave its low budget to the tests after it.
    ~LowBudget() { ncCountBudget() = saved; }

private:
    NcCountBudget saved;
};

// Takes the G number of a block's motion. 80 is left out on purpose, because G80 cancels a cycle
// and drills nothing.
bool isCycle(quint8 motion)
{
    return motion == 73 || (motion >= 81 && motion <= 89);
}

// What the counts of a program made: every move of a cycle block, and each drawn extra turn
// of a helix at its cost.
qint64 countMade(const NcMotion &m)
{
    qint64 made = 0;
    for (const NcBlockEffect &e : m.effects)
        made += isCycle(e.motion) ? e.moveCount : 0;
    // The price of a turn is read when this runs, not when the program was read, so two models are
    // comparable only if both are counted under the same budget.
    for (const NcMove &move : m.moves)
        made += qint64(move.turns) * ncCountBudget().perTurn;
    return made;
}

// However the budget is spent, a block may still draw a few of its legs: a cycle's first,
// second and last repeat, each with its first peck.
constexpr qint64 kLegsPerBlock = 32;

// The 1.0 in the maximum makes the bound absolute for small values: 0 against 5e-10 passes at
// 1e-9, where a purely relative test would fail. A NaN on either side gives false, since no
// comparison with NaN holds.
bool near(double a, double b, double relative)
{
    return std::abs(a - b) <= relative * std::max({std::abs(a), std::abs(b), 1.0});
}

// The model names blocks by index, while the rows name lines as a user counts them. The result is
// comma-separated without spaces, and empty for no blocks, which equals the "" in the tables.
QString linesOf(const NcMotion &m, const QList<qint32> &blocks)
{
    QStringList lines;
    for (qint32 b : blocks)
        lines << QString::number(m.blocks[b].line);
    return lines.join(QLatin1Char(','));
}

// Each % in the line becomes the repeat's number, counted from 0, so "X%" gives X0, X1, X2. The
// literal is copied anew for each repeat because replace() changes the array it is called on. A
// line without % is repeated unchanged.
QByteArray repeated(const QByteArray &head, const char *line, int count)
{
    QByteArray text = head;
    for (int k = 0; k < count; ++k)
        text += QByteArray(line).replace("%", QByteArray::number(k)) + '\n';
    return text;
}

// An angle in radians: times the radius it gives the length of one turn, 62.83 mm at radius 10.
constexpr double kTurn = 2 * std::numbers::pi;

// The figures that must not change with how much of a program is drawn.
struct Figures
{
    double values[10];
};

// The order here must stay that of kFigureNames, because figuresDoNotDependOnTheBudget() reports a
// mismatch by index alone.
Figures figuresOf(const NcProgramSummary &s)
{
    return {{s.rapidLength, s.cuttingLength, s.cuttingTime, s.rapidTime, s.dwellTime,
             s.extents.axis[0].min, s.extents.axis[0].max, s.extents.axis[1].min,
             s.extents.axis[1].max, s.extents.axis[2].min}};
}

const char *const kFigureNames[]
        = {"rapid length", "cutting length", "cutting time", "rapid time", "dwell time",
           "X min",        "X max",          "Y min",        "Y max",      "Z min"};

} // namespace

// Qt Test runs each private slot in turn, and a slot with a _data partner once for each row.
// rows() works with the default budget; the other tests lower it through a local LowBudget, so the
// order of the slots does not matter.
class TestNcMotionBounds : public QObject
{
    Q_OBJECT

private slots:
    void rows_data();
    void rows();
    void figuresDoNotDependOnTheBudget_data();
    void figuresDoNotDependOnTheBudget();
    void boundedAgainstRs274_data();
    void boundedAgainstRs274();
    void countsPastTheBudgetStillDiffer_data();
    void countsPastTheBudgetStillDiffer();
};

// The values streamed into a row must match the columns in order and type. Qt Test stores a bare
// string literal as a QString, so programs are wrapped in QByteArray, while the lines and warnings
// can stay literals.
void TestNcMotionBounds::rows_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<QString>("notInterpreted"); // lines
    QTest::addColumn<int>("warningLine"); // 0: no warning at all
    QTest::addColumn<QString>("warning");
    QTest::addColumn<double>("cutting");
    QTest::addColumn<double>("cuttingSeconds");

    // Each peck below the first feeds the clearance of 0.254 again: n pecks feed
    // (R - Z) + n * 0.254, and 1 - n * 0.000001 > -10 for n up to 10999999.
    const double micron = 11 + 10999999 * 0.254;
    // The 11 mm from R1 to Z-10 in steps of 0.000001 would be 11 million pecks. The length
    // expected is 11 + 2793999.746 = 2794010.746 mm, and the time is that over F100, times 60 for
    // seconds.
    QTest::newRow("a peck of a micron")
            << QByteArray("G21 G90 G0 X0 Y0 Z5\nG83 X0 Y0 Z-10 R1 Q0.000001 F100\nG80\n") << "" << 2
            << "pecks (Q) beyond the drawing's budget are not drawn" << micron << micron / 100 * 60;
    QTest::newRow("an R a control could never reach")
            << QByteArray("G21 G90 G0 X0 Y0 Z5\nG83 X0 Y0 Z-10 R1000000000000000 Q1 F100\nG80\n")
            << "2" << 2 << "R1000000000000000 is beyond ±1000000000" << 0.0 << 0.0;
    // Each repeat feeds from R1 to Z-1.
    QTest::newRow("1,000 blocks of G81 L1000000000")
            << repeated("G21 G90 G0 X0 Y0 Z5\n", "G81 X% Y0 Z-1 R1 F100 L1000000000", 1000) << ""
            << 2 << "repeats (L) beyond the drawing's budget are not drawn" << 2e12
            << 2e12 / 100 * 60;
    // A helix unrolled is a straight line, hence the hypotenuse of its turns and its drop. Only
    // the first of the 60 drops, from Z5 to Z-1, which is 6 mm; the other 59 start at Z-1 already
    // and are flat circles.
    const double helices = std::hypot(kTurn * 10 * 1e9, 6) + 59 * kTurn * 10 * 1e9;
    QTest::newRow("60 helices of P1000000000")
            << repeated("G21 G90 G0 X10 Y0 Z5\n", "G2 X10 Y0 I-10 J0 Z-1 P1000000000 F100", 60)
            << "" << 2 << "turns (P) beyond the drawing's budget are not drawn" << helices
            << helices / 100 * 60;
    // One more than a signed 32-bit integer holds. The block is dropped whole, so nothing is cut.
    QTest::newRow("P2147483648") << QByteArray(
            "G0 X10 Y0\nG2 X10 Y0 I-10 J0 Z-1 P2147483648 F100\n")
                                 << "2" << 2 << "P2147483648 is beyond ±1000000000" << 0.0 << 0.0;
    QTest::newRow("P3e9") << QByteArray("G0 X10 Y0\nG2 X10 Y0 I-10 J0 Z-1 P3e9 F100\n") << "2" << 2
                          << "P3e9: an exponent is not NC syntax" << 0.0 << 0.0;
    QTest::newRow("an X of 1 and 301 zeros")
            << "G0 X1" + QByteArray(301, '0') + "\nG1 Y1 F100\n"
            << "1" << 1 << "X1" + QString(22, QLatin1Char('0')) + "… is beyond ±1000000000" << 1.0
            << 0.6;
    QTest::newRow("an X of 40 digits, past a float")
            << "G0 X1" + QByteArray(39, '0') + "\nG1 Y1 F100\n"
            << "1" << 1 << "is beyond ±1000000000" << 1.0 << 0.6;
    // This value still fits a double, so it is the model's own bound that turns it down and not an
    // overflow to infinity.
    QTest::newRow("an X near -1e308") << "G0 X-1" + QByteArray(307, '0') + "\nG1 Y1 F100\n"
                                      << "1" << 1 << "is beyond ±1000000000" << 1.0 << 0.6;
    QTest::newRow("X1e13 in digits") << QByteArray("G0 X10000000000000\n") << "1" << 1
                                     << "X10000000000000 is beyond ±1000000000" << 0.0 << 0.0;
    QTest::newRow("G0 X1e3") << QByteArray("G0 X1e3\nG1 Y2 F100\n") << "1" << 1
                             << "X1e3: an exponent is not NC syntax" << 2.0 << 1.2;
    // The second word is within the bound but its end, 1.2e9, is not. The tool stays at 6e8, and
    // that is the length of the cut back to X0.
    QTest::newRow("increments that add up past 1e9")
            << QByteArray("G21 G91 G0 X600000000\nX600000000\nG90 G1 X0 F100\n") << "2" << 2
            << "the block takes the tool beyond ±1000000000 mm" << 6e8 << 6e8 / 100 * 60;
    // The bound holds for millimetres after conversion: 1e8 inch is 2.54e9 mm.
    QTest::newRow("an inch block past 1e9 mm")
            << QByteArray("G21 G0 X0\nG20 G0 X100000000\n") << "2" << 2
            << "the block takes the tool beyond ±1000000000 mm" << 0.0 << 0.0;
    // Start and end are both at 9e8; only the centre, 9e8 + 9e8, is out of range.
    QTest::newRow("an arc whose centre is past 1e9")
            << QByteArray("G0 X900000000\nG2 X900000000 Y0 I900000000 J0 F100\n") << "2" << 2
            << "the block takes the tool beyond" << 0.0 << 0.0;
    // A block number is a label and not a position, so the bound of 1e9 does not apply to it.
    QTest::newRow("a block number of 11 digits is read")
            << QByteArray("N12345678901 G1 X3 F100\n") << "" << 0 << "" << 3.0 << 1.8;
    QTest::newRow("an E word apart from its number is read")
            << QByteArray("G1 X3 E3 F100\n") << "" << 0 << "" << 3.0 << 1.8;
    // A length over so slow a feed is past what a double counts.
    const QByteArray slow = "F0." + QByteArray(299, '0') + '1';
    QTest::newRow("a feed of 1e-300 written in digits")
            << "G21 G0 X0\nG1 X1000000000 " + slow + "\nG1 X-1000000000\n"
            << "2" << 2 << QString::fromLatin1(slow.left(24)) + "… is a feed below 0.000000001"
            << 1e9 << 0.0;
    // As a double this feed is exactly 0, yet it must still be reported as too low.
    QTest::newRow("a feed of 1e-400, too small for a double")
            << "G21 G0 X0\nG1 X1000 F0." + QByteArray(399, '0') + "1\n"
            << "2" << 2 << "is a feed below 0.000000001" << 0.0 << 0.0;
    QTest::newRow("F1e-20 is rejected as X1e3 is")
            << QByteArray("G21 G0 X0\nG1 X1 F1e-20\n") << "2" << 2
            << "F1e-20: an exponent is not NC syntax" << 0.0 << 0.0;
    QTest::newRow("an X too small for a double is 0")
            << "G21 G0 X1\nG1 X0." + QByteArray(399, '0') + "1 F100\n"
            << "" << 0 << "" << 1.0 << 0.6;
    // The lower bound is inclusive: 1 mm at 1e-9 mm/min is 1e9 minutes, or 6e10 s.
    QTest::newRow("a feed of 1e-9 itself is read")
            << QByteArray("G21 G0 X0\nG1 X1 F0.000000001\n") << "" << 0 << "" << 1.0 << 6e10;
    QTest::newRow("a value of 1e9 itself is read")
            << QByteArray("G1 X1000000000 F100\n") << "" << 0 << "" << 1e9 << 1e9 / 100 * 60;
}

void TestNcMotionBounds::rows()
{
    QFETCH(QByteArray, program);
    QFETCH(QString, notInterpreted);
    QFETCH(int, warningLine);
    QFETCH(QString, warning);
    QFETCH(double, cutting);
    QFETCH(double, cuttingSeconds);

    const NcMotion m = ncMotion(program);
    QCOMPARE(linesOf(m, m.notInterpreted), notInterpreted);
    if (warningLine == 0) {
        QVERIFY(m.warnings.isEmpty());
    } else {
        // Other warnings may come first (a retract left to the default, say): the bound's
        // own is the one that names it.
        const auto said
                = std::find_if(m.warnings.cbegin(), m.warnings.cend(),
                               [&](const NcMotionWarning &w) { return w.text.contains(warning); });
        // Must come before the next check, which reads through the iterator. On failure it shows
        // the first warning there is, or nothing if there was none.
        QVERIFY2(said != m.warnings.cend(),
                 qPrintable(m.warnings.isEmpty() ? QString() : m.warnings[0].text));
        QCOMPARE(m.blocks[said->block].line, warningLine);
    }
    // Memory: the moves the counts made stay within the budget.
    QVERIFY(countMade(m) <= ncCountBudgetFor(program.size()) + kLegsPerBlock * m.blocks.size());
    // No number past the bound may reach a move, whether the block was turned down or drawn in
    // part.
    for (const NcMove &move : m.moves) {
        for (double v : {move.end.x, move.end.y, move.end.z, move.centre.x, move.centre.y})
            QVERIFY(std::abs(v) <= kNcLargestValue);
    }
    const NcProgramSummary s = ncSummarize(m, 0);
    QVERIFY(std::isfinite(s.rapidLength) && std::isfinite(s.totalTime()));
    QVERIFY2(near(s.cuttingLength, cutting, 1e-9),
             qPrintable(QString::number(s.cuttingLength, 'g', 17)));
    QVERIFY2(near(s.cuttingTime, cuttingSeconds, 1e-9),
             qPrintable(QString::number(s.cuttingTime, 'g', 17)));
}

// Each program needs more counted work than a budget of 30 allows: the first has 21 mm to peck by
// 0.05, which is 420 pecks.
void TestNcMotionBounds::figuresDoNotDependOnTheBudget_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::newRow("G83 pecks") << QByteArray(
            "G21 G90 G0 X0 Y0 Z5\nG98 G83 X0 Y0 Z-20 R1 Q0.05 F100\nG80\n");
    QTest::newRow("G73 chip breaks")
            << QByteArray("G21 G90 G0 X0 Y0 Z5\nG99 G73 X1 Y2 Z-20 R1 Q0.05 F100\nG80\n");
    // The rapid down to the clearance over the last depth goes up while a peck is shallower.
    QTest::newRow("G83 pecks finer than the clearance")
            << QByteArray("G21 G90 G0 X0 Y0 Z5\nG98 G83 X0 Y0 Z-3 R1 Q0.01 F100\nG80\n");
    QTest::newRow("incremental repeats that peck")
            << QByteArray("G21 G90 G0 X0 Y0 Z5\nG91 G99 G83 X2 Y1 R-3 Z-6 Q0.5 L40 F100\n"
                          "G90 G80 G0 Z5\n");
    QTest::newRow("absolute repeats that dwell")
            << QByteArray("G21 G90 G0 X0 Y0 Z5\nG98 G82 X3 Y3 Z-2 R1 P0.5 L50 F200\nG80\n");
    QTest::newRow("taps and bores repeated")
            << QByteArray("G21 G90 G0 X0 Y0 Z5\nS500 M3\nG91 G98 G84 X5 R-3 Z-5 L20 F50\n"
                          "G85 Y4 R-3 Z-2 L20\nG89 X-1 R-3 Z-2 P0.25 L20\nG90 G80\n");
    QTest::newRow("inch pecks in a millimetre program")
            << QByteArray("G21 G90 G0 X0 Y0 Z5\nG20 G98 G83 X0.1 Y0 Z-0.5 R0.04 Q0.004 F4\nG80\n");
    QTest::newRow("a helix in ZX")
            << QByteArray("G21 G18 G90 G0 X0 Y0 Z0\nG2 X0 Z0 I5 K0 Y-3 P40 F100\n");
    // The 60 pecks use the budget up first, so the helices that follow must be counted in full
    // with little or nothing left to draw them.
    QTest::newRow("helices after a cycle spent the budget")
            << QByteArray("G21 G90 G0 X0 Y0 Z5\nG98 G83 X0 Y0 Z-5 R1 Q0.1 F100\nG80\n"
                          "G0 X10 Y0\nG3 X10 Y0 I-10 J0 Z-2 P30 F200\nG2 X0 Y0 R5 P9 Z-4\n");
}

void TestNcMotionBounds::figuresDoNotDependOnTheBudget()
{
    QFETCH(QByteArray, program);
    // Read before LowBudget exists, so this is the reference. The loop after it proves that
    // nothing was left out of it.
    const NcMotion all = ncMotion(program);
    for (const NcMotionWarning &w : all.warnings)
        QVERIFY2(!w.text.contains(QLatin1String("budget")), qPrintable(w.text));
    const NcProgramSummary full = ncSummarize(all, 0);

    const LowBudget low(30, 8);
    const NcMotion some = ncMotion(program);
    // Both counts are taken under the low budget, so a turn costs 8 in each and the two can be
    // compared. The strict "less" shows that the limit really took effect.
    QVERIFY(countMade(some) < countMade(all));
    QVERIFY(countMade(some) <= 30 + kLegsPerBlock * some.blocks.size());
    QVERIFY(std::any_of(some.warnings.begin(), some.warnings.end(), [](const NcMotionWarning &w) {
        return w.text.contains(QLatin1String("beyond the drawing's budget"));
    }));
    QCOMPARE(some.effects.last().end, all.effects.last().end);
    const Figures a = figuresOf(full), b = figuresOf(ncSummarize(some, 0));
    // The 10 is the size of Figures::values. QFAIL returns, so only the first figure that differs
    // is reported.
    for (int k = 0; k < 10; ++k) {
        if (!near(a.values[k], b.values[k], 1e-9))
            QFAIL(qPrintable(QStringLiteral("%1: %2 drawn in full, %3 within the budget")
                                     .arg(QLatin1String(kFigureNames[k]))
                                     .arg(a.values[k], 0, 'g', 15)
                                     .arg(b.values[k], 0, 'g', 15)));
    }
}

void TestNcMotionBounds::boundedAgainstRs274_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::newRow("G83 of ten pecks, drawn in part")
            << QByteArray("G21 G17 G90 G0 X0 Y0 Z5\nG98 G83 X5 Y5 Z-10 R1 Q1 F100\nG80\nM2\n");
    QTest::newRow("G73 of eight pecks, drawn in part")
            << QByteArray("G21 G17 G90 G0 X0 Y0 Z5\nG99 G73 X5 Y5 Z-11 R1 Q1.5 F100\nG80\nM2\n");
    QTest::newRow("G91 G81 L8, drawn in part")
            << QByteArray("G21 G17 G90 G0 X0 Y0 Z5\nG91 G99 G81 X10 Y3 R-3 Z-4 L8 F100\n"
                          "G90 G80 G0 Z5\nM2\n");
    QTest::newRow("G91 G83 L6 of four pecks each")
            << QByteArray("G21 G17 G90 G0 X0 Y0 Z5\nG91 G98 G83 X4 R-4 Z-5 Q1.25 L6 F100\n"
                          "G90 G80 G0 Z5\nM2\n");
    QTest::newRow("a helix of twelve turns, drawn in part")
            << QByteArray("G21 G17 G90 G0 X10 Y0 Z0\nG2 X10 Y0 I-10 J0 Z-6 P12 F100\nM2\n");
}

void TestNcMotionBounds::boundedAgainstRs274()
{
    // Without the interpreter at hand the row is skipped and not failed.
    if (const QString why = Rs274::unavailable(); !why.isEmpty())
        QSKIP(qPrintable(why));
    QFETCH(QByteArray, program);
    QList<Rs274::Move> theirs;
    QString error;
    QVERIFY2(Rs274::run(program, theirs, &error), qPrintable(error));
    double rapid = 0, cut = 0;
    for (const Rs274::Move &t : theirs)
        (t.kind == Rs274::Move::Traverse ? rapid : cut) += Rs274::length(t);

    // The model is read under a budget small enough to cut these short programs, while rs274 runs
    // them whole. Agreement then shows that what is not drawn is still counted.
    const LowBudget low(8, 3);
    const NcMotion m = ncMotion(program);
    QVERIFY(std::any_of(m.warnings.begin(), m.warnings.end(), [](const NcMotionWarning &w) {
        return w.text.contains(QLatin1String("beyond the drawing's budget"));
    }));
    const NcProgramSummary s = ncSummarize(m, 0);
    // rs274 prints four decimals, and its helix is measured along many short chords.
    const double slack = 1e-4 * double(theirs.size());
    QVERIFY2(std::abs(s.rapidLength - rapid) <= slack,
             qPrintable(QStringLiteral("rapid %1, rs274 %2").arg(s.rapidLength).arg(rapid)));
    // The extra millionth of the length allows for chords, which are a little shorter than the arc
    // they follow.
    QVERIFY2(std::abs(s.cuttingLength - cut) <= slack + 1e-6 * cut,
             qPrintable(QStringLiteral("cutting %1, rs274 %2").arg(s.cuttingLength).arg(cut)));
    // Every row feeds at F100, so the time must follow from the length, whatever was drawn.
    QVERIFY(near(s.cuttingTime, s.cuttingLength / 100 * 60, 1e-12));
}

// Two programs that draw alike because the budget is spent still differ by their motion.
void TestNcMotionBounds::countsPastTheBudgetStillDiffer_data()
{
    // The programs of a row differ in one count or dwell and have the same ends, so only the
    // counted totals can tell them apart.
    QTest::addColumn<QByteArray>("program1");
    QTest::addColumn<QByteArray>("program2");
    QTest::newRow("helix turns")
            << QByteArray("G0 X10 Y0\nG2 X10 Y0 I-10 J0 Z-1 P1000000000 F100\n")
            << QByteArray("G0 X10 Y0\nG2 X10 Y0 I-10 J0 Z-1 P900000000 F100\n");
    QTest::newRow("repeats in place")
            << QByteArray("G0 X0 Y0 Z5\nG98 G81 X0 Y0 Z-1 R1 L1000000000 F100\n")
            << QByteArray("G0 X0 Y0 Z5\nG98 G81 X0 Y0 Z-1 R1 L900000000 F100\n");
    // The dwell adds up to 1e15 s, past what a rounded key holds.
    QTest::newRow("dwells of many repeats")
            << QByteArray("G0 X0 Y0 Z5\nG98 G82 X0 Y0 Z-1 R1 P1000000 L1000000000 F100\n")
            << QByteArray("G0 X0 Y0 Z5\nG98 G82 X0 Y0 Z-1 R1 P900000 L1000000000 F100\n");
}

void TestNcMotionBounds::countsPastTheBudgetStillDiffer()
{
    QFETCH(QByteArray, program1);
    QFETCH(QByteArray, program2);
    const LowBudget low(8, 3);
    const NcMotionComparison c = ncCompareMotion(program1, program2, NcOptions());
    QCOMPARE(c.comparison.summary.total(), 1);
    // A total that tells large counts apart must still equal itself, or a program would differ
    // from its own copy.
    QCOMPARE(ncCompareMotion(program1, program1, NcOptions()).comparison.summary.total(), 0);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestNcMotionBounds)
#include "tst_ncmotionbounds.moc"
