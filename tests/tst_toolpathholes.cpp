// The holes the toolpath marks: where a drilling cycle drills, and how wide, from the comments
// that state a tool's size. A size misread is a circle drawn wrong and calmly, so the forms
// that are not a size matter as much as those that are.
#include "nctools.h"
#include "toolpathprogram.h"

#include <QtTest>

// Checks what a drilled hole is drawn from: the diameter read out of one comment, and the holes
// found in a whole program. Qt Test fills a table from each function ending in _data, then runs
// the test of the same name once per row. The first pair gives its row to ncCutterInComment; the
// second sends a program through toolpathProgram and compares its holes as one line of text. The
// rows share no state, so each can be run alone.
class TestToolpathHoles : public QObject
{
    Q_OBJECT

private slots:
    void diameterInComment_data();
    void diameterInComment();
    void holesOfAProgram_data();
    void holesOfAProgram();
};

void TestToolpathHoles::diameterInComment_data()
{
    // Each row must stream its values in this column order and with these types. QFETCH finds a
    // column by name and needs the same type again.
    QTest::addColumn<QByteArray>("comment");
    QTest::addColumn<int>("tool"); // the tool the comment must name, -1 for none
    QTest::addColumn<bool>("inch"); // the program's unit
    QTest::addColumn<double>("diameter"); // 0: no size read

    // Declared double to match the diameter column; a bare 0 would be an int and the row would be
    // refused.
    const double none = 0;
    // Forms a post-processor writes.
    QTest::newRow("D= after the tool's name")
            << QByteArray("(T1 D=2 CR=0 - flat end mill)") << 1 << false << 2.0;
    QTest::newRow("DIAMETER = in an inch program")
            << QByteArray("(T3 ENDMILL, DIAMETER = 0.25)") << 3 << true << 0.25;
    QTest::newRow("drill size with its unit, beside the change")
            << QByteArray("(MSG, Change tool bit to drill size 0.6 mm)") << -1 << false << 0.6;
    // 6.35 / 25.4 = 0.25: the stated unit wins over the program's, and the result is in the
    // program's unit.
    QTest::newRow("millimetres stated in an inch program")
            << QByteArray("(DIA 6.35MM)") << -1 << true << 0.25;
    // 0.5 * 25.4 = 12.7, and T01 must match tool 1 by value, not by spelling.
    QTest::newRow("inches stated in a millimetre program, leading zeros in the tool")
            << QByteArray("(T01 DIA: .5 IN)") << 1 << false << 12.7;
    QTest::newRow("an inch mark") << QByteArray("(T12 DIA 0.25\")") << 12 << true << 0.25;
    QTest::newRow("a semicolon comment, lower case") << QByteArray("; t2 d=3") << 2 << false << 3.0;
    QTest::newRow("the first size of several")
            << QByteArray("(T4 DIAMETER 6 LENGTH 50)") << 4 << false << 6.0;
    // INSERT begins with IN; taken for inches, the size would be 6 * 25.4 = 152.4.
    QTest::newRow("a word after the size is no unit")
            << QByteArray("(T1 D=6 INSERT)") << 1 << false << 6.0;
    QTest::newRow("a word after the size is no unit, inch program")
            << QByteArray("(T1 DIA 0.5 INSERT)") << 1 << true << 0.5;

    // Forms that are not a size.
    QTest::newRow("a bare D is an offset, not a size")
            << QByteArray("(T1 D2 CR=0)") << 1 << false << none;
    // D= counts only beside a tool's name, while DIA and "drill size" are read above with tool -1.
    QTest::newRow("D= with no tool named") << QByteArray("(D=2)") << -1 << false << none;
    // T12 begins with T1, so the whole tool number has to be compared.
    QTest::newRow("another tool's size") << QByteArray("(T12 D=2)") << 1 << false << none;
    QTest::newRow("a number with an exponent") << QByteArray("(T1 D=1e300)") << 1 << false << none;
    // The value would be a plausible 0.6; it is the form that is refused, not the magnitude.
    // Stopping at the E would give 6.
    QTest::newRow("a small number with an exponent")
            << QByteArray("(T1 DIA 6E-1)") << 1 << false << none;
    // Stopping at the comma would give 2, a believable wrong size.
    QTest::newRow("a decimal comma") << QByteArray("(T1 DIA 2,5)") << 1 << false << none;
    // Stopping at the slash would give 1 inch for a quarter-inch tool.
    QTest::newRow("a fraction") << QByteArray("(T1 DIA 1/4)") << 1 << true << none;
    QTest::newRow("two points") << QByteArray("(T1 DIA 1.2.3)") << 1 << false << none;
    QTest::newRow("zero") << QByteArray("(T1 D=0)") << 1 << false << none;
    QTest::newRow("negative") << QByteArray("(T1 D=-2)") << 1 << false << none;
    QTest::newRow("not a number") << QByteArray("(T1 D=NAN DIA INF)") << 1 << false << none;
    // About 1.2e39: finite as a double but past a float's range, so a test for infinity on the
    // double would let it through.
    QTest::newRow("forty digits") << QByteArray("(T1 D=1234567890123456789012345678901234567890)")
                                  << 1 << false << none;
    QTest::newRow("larger than a tool") << QByteArray("(T1 DIA 600)") << 1 << false << none;
    // 20 in is 508 mm, so the limit has to be applied after conversion, not to the 20 as written.
    QTest::newRow("larger than a tool once in millimetres")
            << QByteArray("(T1 DIA 20 IN)") << 1 << false << none;
    QTest::newRow("no size word") << QByteArray("(END MILL 6)") << -1 << false << none;
    QTest::newRow("DIA inside another word") << QByteArray("(RADIAL 6)") << -1 << false << none;
}

void TestToolpathHoles::diameterInComment()
{
    QFETCH(QByteArray, comment);
    QFETCH(int, tool);
    QFETCH(bool, inch);
    QFETCH(double, diameter);
    const std::optional<NcCutter> cutter
            = ncCutterInComment(comment, tool, inch ? NcUnits::Inch : NcUnits::Millimetre);
    const std::optional<double> read
            = cutter ? std::optional<double>(cutter->diameter) : std::nullopt;
    // The exact comparison holds because these rows store a literal 0. The return keeps the empty
    // optional from being dereferenced below.
    if (diameter == 0) {
        QVERIFY2(!read, qPrintable(QStringLiteral("read %1").arg(read.value_or(0))));
        return;
    }
    QVERIFY(read);
    // The tolerance absorbs rounding in the conversions by 25.4.
    QVERIFY2(qAbs(*read - diameter) < 1e-9,
             qPrintable(QStringLiteral("%1, not %2").arg(*read).arg(diameter)));
}

namespace {

// "x y z d" of each hole, in the drawn unit, rounded to a thousandth.
QString holesText(const ToolpathProgram &p)
{
    QStringList out;
    // Holes keep their order and duplicates. Rounding goes through an integer, which also turns a
    // negative zero into 0, so "-0" never appears in the text.
    for (const ToolpathHole &h : p.holes)
        out.append(QStringLiteral("%1 %2 %3 %4")
                           .arg(qRound64(h.x * 1000) / 1000.0)
                           .arg(qRound64(h.y * 1000) / 1000.0)
                           .arg(qRound64(h.z * 1000) / 1000.0)
                           .arg(qRound64(h.diameter * 1000) / 1000.0));
    return out.join(QStringLiteral("; "));
}

} // namespace

void TestToolpathHoles::holesOfAProgram_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<QString>("holes"); // "x y z diameter; ..."

    // Shared start: millimetres, XY plane, absolute, a 5 mm tool and Z10. Rows built on it
    // therefore expect diameter 5.
    const QByteArray head = "G21 G17 G90\nT1 M6 (DRILL DIA 5)\nG0 X0 Y0 Z10\n";
    QTest::newRow("one G81 hole at its bottom, the size beside the change")
            << head + "G98 G81 X10 Y20 Z-3 R2 F100\nG80\nM30\n"
            << "10 20 -3 5";
    // From R1 down to Z-10 in steps of 3 the pecks end at Z-2, -5, -8 and -10: four feeds, one
    // hole.
    QTest::newRow("G83 pecks are one hole at the deepest")
            << head + "G98 G83 X10 Y0 Z-10 R1 Q3 F100\nG80\n"
            << "10 0 -10 5";
    QTest::newRow("G73 chip breaking is one hole") << head + "G99 G73 X0 Y5 Z-4 R1 Q1 F100\nG80\n"
                                                   << "0 5 -4 5";
    // The cycle is modal: a block with only X2 drills again with the Y, Z and R already given.
    QTest::newRow("G99 and G98 drill the same holes, each block its own")
            << head + "G99 G81 X1 Y1 Z-2 R1 F100\nX2\nG98 X3\nG80\n"
            << "1 1 -2 5; 2 1 -2 5; 3 1 -2 5";
    QTest::newRow("the same place drilled twice is two holes")
            << head + "G98 G81 X1 Y1 Z-2 R1 F100\nX1\nG80\n"
            << "1 1 -2 5; 1 1 -2 5";
    // Incremental depths: from Z10, R-8 puts the retract plane at Z2, and Z-2 measured from there
    // puts the bottom at Z0.
    QTest::newRow("L3 under G91 is three holes a step apart")
            << head + "G91 G98 G81 X5 Z-2 R-8 L3 F100\nG80\n"
            << "5 0 0 5; 10 0 0 5; 15 0 0 5";
    QTest::newRow("L0 stores the cycle and drills nothing")
            << head + "G98 G81 X5 Z-2 R1 L0 F100\nG80\n"
            << "";
    QTest::newRow("a tap feeding out is one hole") << head + "G98 G84 X4 Y4 Z-6 R2 F100\nG80\n"
                                                   << "4 4 -6 5";
    // The last hole would lie at X 5,000,000,000.
    QTest::newRow("a billion repeats that end past the machine drill nothing (not interpreted)")
            << head + "G91 G98 G81 X5 Z-2 R-8 L1000000000 F100\nG80\n"
            << "";
    QTest::newRow("a feed that is no cycle's is no hole") << head + "G1 Z-5 F100\nG0 Z10\n"
                                                          << "";
    QTest::newRow("a size from the tool list at the program's head")
            << QByteArray("(T1 D=3)\n(T2 D=8.5)\nG21 G90\nT2 M6\nG0 X0 Y0 Z5\n"
                          "G98 G81 X1 Y2 Z-1 R1 F50\nG80\n")
            << "1 2 -1 8.5";
    // The second size comes after the first hole and must not change it.
    QTest::newRow("each tool its own size, the comment after the change before it")
            << QByteArray("G21 G90\n(DRILL DIA 3)\nT1 M6\nG0 Z5\nG98 G81 X1 Y0 Z-1 R1 F50\n"
                          "G80\n(DRILL DIA 6)\nT2 M6\nG98 G81 X2 Y0 Z-1 R1 F50\nG80\n")
            << "1 0 -1 3; 2 0 -1 6";
    QTest::newRow("no size stated: 0, drawn at a fixed size")
            << QByteArray("G21 G90\nT1 M6\nG0 Z5\nG98 G81 X1 Y1 Z-1 R1 F50\nG80\n") << "1 1 -1 0";
    QTest::newRow("a size misread is none: 1e300")
            << QByteArray("G21 G90\n(T1 D=1e300)\nT1 M6\nG0 Z5\nG98 G81 X1 Y1 Z-1 R1 F50\nG80\n")
            << "1 1 -1 0";
    QTest::newRow("an inch program's holes in inches")
            << QByteArray("G20 G90\nT1 M6 (DIA 0.25)\nG0 Z1\nG98 G81 X1 Y0.5 Z-0.1 R0.1 F5\n"
                          "G80\n")
            << "1 0.5 -0.1 0.25";
    // The depth is the X word here, so the bottom shows in the first number.
    QTest::newRow("drilled along X in G19's normal, Y Z the hole")
            << head + "G19 G98 G81 Y3 Z4 X-2 R1 F100\nG80\n"
            << "-2 3 4 5";
}

void TestToolpathHoles::holesOfAProgram()
{
    QFETCH(QByteArray, program);
    QFETCH(QString, holes);
    QCOMPARE(holesText(toolpathProgram(program)), holes);
}

QTEST_GUILESS_MAIN(TestToolpathHoles)
#include "tst_toolpathholes.moc"
