// Comparing programs by what they make the machine do, and summarising them: programs that
// differ only in how they are written compare equal; each kind of real change is named; the
// summary's figures and its shop-floor lines; how far a re-cut path moves.
#include "ncdiff.h"
#include "nchunkpairs.h"
#include "ncmotioncheck.h"
#include "ncmotioncompare.h"
#include "ncmotionreport.h"
#include "ncpathdeviation.h"
#include "ncreport.h"
#include "ncsummary.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

QString described(const NcMotionComparison &c)
{
    QStringList out;
    for (qsizetype k = 0; k < c.comparison.differences.size(); ++k) {
        const NcDifference &d = c.comparison.differences[k];
        // Indexed by the enum value, so the order must follow NcDifference's kinds: changed, only
        // in 1, only in 2.
        static const char *kinds[] = {"changed", "only in 1", "only in 2"};
        QByteArrayList quantities;
        // c.quantities(k) goes by the same index as the differences. The views are copied out so
        // that they can be joined.
        for (QByteArrayView q : c.quantities(k))
            quantities << q.toByteArray();
        out << QStringLiteral("%1 %2/%3: %4")
                        .arg(QLatin1String(kinds[d.kind]))
                        .arg(c.comparison.line1(d))
                        .arg(c.comparison.line2(d))
                        .arg(QString::fromUtf8(quantities.join("; ")));
    }
    return out.join(QStringLiteral(" | "));
}

// An empty string adds no tolerance and gives the default options.
NcOptions options(const QString &tolerance = {})
{
    NcOptions o;
    if (!tolerance.isEmpty())
        o.addTolerance(tolerance, nullptr);
    return o;
}

// The environment variable names the folder that holds "motion/". A missing file ends the whole
// test program through qFatal instead of failing one row, so an empty program is never compared by
// mistake.
QByteArray fixture(const QString &name)
{
    QFile file(qEnvironmentVariable("VELKOR_FIXTURES") + QStringLiteral("/motion/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no fixture %s", qPrintable(file.fileName()));
    return file.readAll();
}

// What --motion's first line and --summary's path line tell a user about a pair.
struct Seen
{
    QString counts;
    QString largest;
    QString path; // the summary's path line, empty when it has none
    bool differs = false; // the summary's exit status is 1
};

// Compares once, with summaries asked for, because the summary changes are worked out from
// c.summary1 and c.summary2. The comparison itself is passed along too, which is where the path
// line can come from. sameAnswerBothWays() calls this with the files in both orders.
Seen seen(const QByteArray &a, const QByteArray &b)
{
    NcMotionCompareOptions how;
    how.summaries = true;
    const NcMotionComparison c = ncCompareMotion(a, b, NcOptions(), how);
    Seen out;
    out.counts = QStringLiteral("%1 changed, %2 only in 1, %3 only in 2")
                         .arg(c.comparison.summary.changed)
                         .arg(c.comparison.summary.onlyIn1)
                         .arg(c.comparison.summary.onlyIn2);
    // Gives each address with its largest difference, such as "X 0.1", in the order the comparison
    // lists them.
    QStringList largest;
    for (const NcLargest &l : c.comparison.summary.largest)
        largest << QString::fromUtf8(l.address + ' ' + NcReport::number(l.difference));
    out.largest = largest.join(QStringLiteral(", "));
    const QList<NcSummaryChange> changes = ncSummaryChanges(c.summary1, c.summary2, &c);
    for (const NcSummaryChange &change : changes) {
        if (change.figure == QStringLiteral("path_deviation"))
            out.path = change.text;
    }
    // One summary change of whatever figure is enough, the path line included.
    out.differs = !changes.isEmpty();
    return out;
}

// A program of moves, tool changes, cycles and comments, on a coarse grid so that ends often
// lie as near to one block as to another.
QByteArray randomProgram(QRandomGenerator &random)
{
    // bounded() leaves out its upper end, hence the + 1: at(8) gives -4 to 4 in steps of 0.5. With
    // so few values many ends coincide, which makes ties for the pairing to settle.
    auto at = [&](int range) {
        return QByteArray::number(random.bounded(-range, range + 1) * 0.5);
    };
    // These two lines set the units, the plane and the start. edited() leaves indices 0 and 1
    // alone and so depends on there being exactly two.
    QByteArray p = "G21 G90 G17\nG0 X0 Y0 Z5\n";
    const int blocks = random.bounded(6, 30);
    for (int k = 0; k < blocks; ++k) {
        // Cases 1 and 2 share a body so that cuts come up twice as often as the other kinds.
        switch (random.bounded(12)) {
        case 0:
            p += "G0 X" + at(8) + " Y" + at(8) + " Z5\n";
            break;
        case 1:
        case 2:
            p += "G1 X" + at(8) + " Y" + at(8) + " F"
                    + QByteArray::number(random.bounded(1, 4) * 100) + "\n";
            break;
        case 3:
            p += "G1 Z" + at(4) + "\n";
            break;
        // A bare X word takes whatever motion is in force, so dropping or moving a line before it
        // can change what it does.
        case 4:
            p += "X" + at(8) + "\n";
            break;
        // Points lie within ±4 in X and Y, so no chord is longer than 8√2, about 11.3. The
        // smallest radius, 6, is more than half of that, so the radius is never too short for its
        // chord.
        case 5:
            p += QByteArray(random.bounded(2) ? "G2" : "G3") + " X" + at(8) + " Y" + at(8) + " R"
                    + QByteArray::number(random.bounded(6, 20)) + "\n";
            break;
        case 6:
            p += "T" + QByteArray::number(random.bounded(1, 4)) + " M6\n";
            break;
        case 7:
            p += "S" + QByteArray::number(random.bounded(1, 4) * 1000) + " M3\n";
            break;
        case 8:
            p += random.bounded(2) ? "M8\n" : "M9\n";
            break;
        case 9:
            p += "(pass " + QByteArray::number(k) + ")\n";
            break;
        // G80 follows at once, so that a bare X line later does not drill another hole.
        case 10:
            p += "G98 G81 X" + at(8) + " Y" + at(8) + " Z-2 R1 F100\nG80\n";
            break;
        default:
            p += "G4 P0.5\n";
        }
    }
    // Every program ends in a retract and M30, and edited() keeps that last line in its place.
    return p + "G0 Z5\nM30\n";
}

// The program with a few edits a person or a re-post makes: a line dropped, copied, moved or
// re-numbered, comments put in.
QByteArray edited(const QByteArray &program, QRandomGenerator &random)
{
    // The text ends in a newline, so split() gives an empty last element. It is removed here and
    // the newline is put back on return; otherwise the edits could work on a line that is not
    // there.
    QList<QByteArray> lines = program.split('\n');
    lines.removeLast();
    const int edits = random.bounded(1, 4);
    // The size is checked again before each edit, since a dropped line may have shortened the
    // list. With 4 lines the pick below can only be index 2; with 3 the range would be empty.
    for (int e = 0; e < edits && lines.size() > 3; ++e) {
        // The upper end is left out, so k runs from 2 to size - 2: neither the two opening lines
        // nor the closing M30 is picked.
        const qsizetype k = random.bounded(2, int(lines.size()) - 1);
        switch (random.bounded(6)) {
        case 0:
            lines.removeAt(k);
            break;
        case 1:
            lines.insert(k, lines[k]);
            break;
        case 2: {
            // Moves the line up to three places either way, clamped to the same range as k. The
            // target may equal k, which leaves the program as it was.
            const qsizetype to
                    = std::clamp<qsizetype>(k + random.bounded(-3, 4), 2, lines.size() - 2);
            lines.move(k, to);
            break;
        }
        case 3: {
            // The last shift is far below what counts as a change of position, so it tests that a
            // rounding difference is seen alike from both sides.
            static const char *shifts[] = {"0.5", "0.1", "-0.5", "0.0000000001"};
            const QByteArray shift = shifts[random.bounded(4)];
            QByteArray &line = lines[k];
            for (const char axis : {'X', 'Y'}) {
                // A line without the axis is left alone. Otherwise the number runs from after the
                // letter to the next space or the end of the line.
                const qsizetype at = line.indexOf(axis);
                if (at < 0)
                    continue;
                qsizetype end = at + 1;
                while (end < line.size() && line[end] != ' ')
                    ++end;
                // Ten decimals are written so that the smallest shift survives: 0.5 becomes
                // 0.5000000001.
                const double v = line.mid(at + 1, end - at - 1).toDouble() + shift.toDouble();
                line = line.left(at + 1) + QByteArray::number(v, 'f', 10) + line.mid(end);
            }
            break;
        }
        case 4:
            // Puts in 1 to 24 equal comments before line k, a long run of blocks that make no
            // move.
            for (int c = random.bounded(1, 25); c > 0; --c)
                lines.insert(k, "(note)");
            break;
        default:
            lines.insert(k, "T" + QByteArray::number(random.bounded(1, 4)) + " M6");
        }
    }
    return lines.join('\n') + '\n';
}

const QByteArray kPocket = "G21 G90 G17\nT1 M6\nS8000 M3 M8\nG0 X0 Y0 Z5\nG1 Z-2 F300\n"
                           "X10 Y0\nG3 X20 Y0 I5 J0\nG1 Y10\nG3 X10 Y20 R10\nG0 Z5\nM30\n";

} // namespace

class TestNcMotionCompare : public QObject
{
    Q_OBJECT

private slots:
    void writtenDifferentlyIsTheSame_data();
    void writtenDifferentlyIsTheSame();
    void realChangesAreNamed_data();
    void realChangesAreNamed();
    void sameUnderTheOptions_data();
    void sameUnderTheOptions();
    void tolerancesApplyToPositions();
    void changedBlocksPairByNearestEnd();
    void pathDeviation_data();
    void pathDeviation();
    void summaryFigures();
    void summaryOfInchProgram();
    void summaryAsAControlRunsIt_data();
    void summaryAsAControlRunsIt();
    void settingsNamedInTheSummary();
    void shopFloorLines();
    void largestListsOnlyAmounts();
    void sameAnswerBothWays_data();
    void sameAnswerBothWays();
    void editedPairsMirror();
    void pairingOnAnyNumbers();
    void longHunksAsShortOnes_data();
    void longHunksAsShortOnes();
};

// The rows are compared under the default options, so none of these equalities may need a
// tolerance or an option to ignore anything.
void TestNcMotionCompare::writtenDifferentlyIsTheSame_data()
{
    QTest::addColumn<QByteArray>("program1");
    QTest::addColumn<QByteArray>("program2");
    QTest::newRow("a modal G1 repeated or written once")
            << QByteArray("G0 X0 Y0\nG1 X1 F100\nG1 Y1\nG1 X0\n")
            << QByteArray("G0 X0 Y0\nG1 X1 F100\nY1\nX0\n");
    QTest::newRow("numbers written another way")
            << QByteArray("G0 X1. Y-.5\nG1 Z-1.0 F100.\n")
            << QByteArray("G00 X1.0000 Y-0.5000\nG01 Z-1 F100\n");
    // The increments do not add up exactly in binary: 0.1 + 0.2 gives 0.30000000000000004. The
    // ends must compare equal all the same.
    QTest::newRow("G91 against G90 for the same moves")
            << QByteArray("G90 G0 X0 Y0 Z0\nG1 X0.1 F100\nX0.3\nY0.7\nX0.6 Y0.3\n")
            << QByteArray("G90 G0 X0 Y0 Z0\nG91 G1 X0.1 F100\nX0.2\nY0.7\nX0.3 Y-0.4\n");
    // R5 over a chord of 10 is a half circle with its centre at I5. R-10 asks for the longer arc:
    // counter-clockwise from (10, 0) about (20, 0) to (20, 10) is 270 degrees.
    QTest::newRow("R against I J for the same arc")
            << QByteArray("G0 X0 Y0\nG2 X10 Y0 R5 F100\nG3 X20 Y10 R-10\n")
            << QByteArray("G0 X0 Y0\nG2 X10 Y0 I5 J0 F100\nG3 X20 Y10 I10 J0\n");
    QTest::newRow("absolute arc centres against offsets")
            << QByteArray("G0 X5 Y5\nG90.1 G2 X15 Y5 I10 J5 F100\n")
            << QByteArray("G0 X5 Y5\nG2 X15 Y5 I5 J0 F100\n");
    QTest::newRow("the feed on every block or once")
            << QByteArray("G1 X1 F200\nX2 F200\nX3 F200\n") << QByteArray("F200\nG1 X1\nX2\nX3\n");
    QTest::newRow("comments, block numbers, blank lines and letter case")
            << QByteArray("N10 G0 X1 (START)\nN20 G1 Z-1 F50\n")
            << QByteArray("(header)\n\ng0 x1\n; go down\nn25 g1 z-1 f50\n");
    QTest::newRow("a mode word alone on its own block")
            << QByteArray("G0 X0\nG1\nF100\nX5\n") << QByteArray("G0 X0\nG1 X5 F100\n");
    QTest::newRow("T03 M06 is T3 M6, and a repeated speed is no change")
            << QByteArray("T03 M06\nS1000 M3\nG0 X1\nS1000\nG0 X2\n")
            << QByteArray("T3 M6\nS1000 M3\nG0 X1\nG0 X2\n");
    // The block that goes nowhere is no change, but its F100 still has to hold for the move after
    // it.
    QTest::newRow("a move to where the tool stands")
            << QByteArray("G0 X1\nG1 X1 F100\nG1 X2\n") << QByteArray("G0 X1\nG1 X2 F100\n");
    // 25.4 mm is 1 inch, 50.8 mm is 2, and F254 is 10 inches a minute, so positions and feed both
    // have to be converted.
    QTest::newRow("an inch program against the same in millimetres")
            << QByteArray("G21 G0 X25.4 Y0\nG1 X50.8 F254\n")
            << QByteArray("G20 G0 X1 Y0\nG1 X2 F10\n");
    QTest::newRow("a drilling cycle repeated modally or written out")
            << QByteArray("G0 Z5\nG98 G81 X1 Y1 Z-2 R1 F100\nX2\nG80\n")
            << QByteArray("G0 Z5\nG98 G81 X1 Y1 Z-2 R1 F100\nG81 X2 Y1 Z-2 R1\nG80\n");
    QTest::newRow("T0012 and T12 with M6 are one tool")
            << QByteArray("T0012 M6\nG0 X1\n") << QByteArray("T12 M6\nG0 X1\n");
    // The first move of program 1 comes before G20 and so is in millimetres, although the program
    // as a whole counts as an inch one.
    QTest::newRow("a program in inch against its exact conversion, moves before G20 included")
            << QByteArray("G0 X25.4\nG20\nG1 X2 Y0.5 F10\nG2 X3 Y0.5 R0.5\n")
            << QByteArray("G21 G0 X25.4\nG1 X50.8 Y12.7 F254\nG2 X76.2 Y12.7 R12.7\n");
    QTest::newRow("what the spindle and coolant do after M30 is nothing")
            << QByteArray("S1000 M3 M8\nG1 X1 F100\nM30\n")
            << QByteArray("S1000 M3 M8\nG1 X1 F100\nM30\n%\n\n");
}

// These pairs include text the model cannot interpret. Such text is compared as it is written, so
// the options to ignore comments and block numbers and to read numbers by value have to reach it.
void TestNcMotionCompare::sameUnderTheOptions_data()
{
    QTest::addColumn<QByteArray>("program1");
    QTest::addColumn<QByteArray>("program2");
    QTest::newRow("a comment after M30")
            << QByteArray("G0 X1\nS100 M3\nM30\n") << QByteArray("G0 X1\nS100 M3\nM30\n(end)\n%\n");
    QTest::newRow("text not interpreted, numbered and commented")
            << QByteArray("G0 X1\nN10 #1=5 (start)\n") << QByteArray("G0 X1\n#1=5\n");
    // G61.5 is not interpreted but G18 on the same block is, so the arc with X and Z words is
    // still made. G061.50 equals G61.5 by value, and its place in the block does not matter.
    QTest::newRow("a block partly interpreted, written another way")
            << QByteArray("G0 X1\nN5 G61.5 G18\nG2 X0 Z-1 R1 F100\n")
            << QByteArray("G0 X1\nG18 G061.50 (mode)\nG2 X0 Z-1 R1 F100\n");
}

void TestNcMotionCompare::sameUnderTheOptions()
{
    QFETCH(QByteArray, program1);
    QFETCH(QByteArray, program2);
    NcOptions o;
    o.ignoreComments = true;
    o.numbersByValue = true;
    o.ignoreBlockNumbers = true;
    // Compared once without summaries and once with them, so that neither the list of blocks nor
    // the summary reports a change.
    const NcMotionComparison c = ncCompareMotion(program1, program2, o);
    QCOMPARE(described(c), QString());
    NcMotionCompareOptions how;
    how.summaries = true;
    const NcMotionComparison s = ncCompareMotion(program1, program2, o, how);
    QCOMPARE(ncSummaryChanges(s.summary1, s.summary2, &s).size(), 0);
}

void TestNcMotionCompare::writtenDifferentlyIsTheSame()
{
    QFETCH(QByteArray, program1);
    QFETCH(QByteArray, program2);
    const NcMotionComparison c = ncCompareMotion(program1, program2, options());
    // Compared as text before the total, so that a failure shows which blocks differ and in what.
    QCOMPARE(described(c), QString());
    QCOMPARE(c.comparison.summary.total(), 0);
}

// The expected strings are in the form that described() writes. An empty quantity after "only in"
// is meant, since a block without a partner has nothing to be compared with.
void TestNcMotionCompare::realChangesAreNamed_data()
{
    QTest::addColumn<QByteArray>("program1");
    QTest::addColumn<QByteArray>("program2");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a deeper cut") << QByteArray("G0 X0\nG1 Z-6.625 F300\n")
                                  << QByteArray("G0 X0\nG1 Z-7. F300\n")
                                  << "changed 2/2: end Z -6.625 → -7";
    QTest::newRow("a feed") << QByteArray("G0 X0\nG1 X5 F300\n")
                            << QByteArray("G0 X0\nG1 X5 F280\n") << "changed 2/2: feed 300 → 280";
    // (5, 0) and (5, -2) are each equally far from both ends, so both arcs can be made, and only
    // the centre tells them apart.
    QTest::newRow("the same end, another centre") << QByteArray("G0 X0 Y0\nG2 X10 Y0 I5 J0 F100\n")
                                                  << QByteArray("G0 X0 Y0\nG2 X10 Y0 I5 J-2 F100\n")
                                                  << "changed 2/2: arc centre Y 0 → -2";
    QTest::newRow("a rapid for a feed") << QByteArray("G1 X5 F100\n") << QByteArray("G0 X5 F100\n")
                                        << "changed 1/1: motion G1 → G0";
    QTest::newRow("the other way round an arc")
            << QByteArray("G0 X0 Y0\nG2 X10 Y0 R5 F100\n")
            << QByteArray("G0 X0 Y0\nG3 X10 Y0 R5 F100\n") << "changed 2/2: motion G2 → G3";
    // The control stops at an arc it cannot make: that is no move to the same point.
    QTest::newRow("an arc centred on its start against a feed to it")
            << QByteArray("G0 X0 Y0\nG1 F100\nG2 X0 Y0 I0 J0\nG1 X20\n")
            << QByteArray("G0 X0 Y0\nG1 F100\nG1 X0 Y0\nG1 X20\n") << "only in 1 3/0: ";
    // A chord of 10 needs a radius of at least 5, so the R4 arc is not made. A block that moves
    // does not pair with one that does not, so two one-sided differences are expected and not one
    // change.
    QTest::newRow("an R too short against one that reaches")
            << QByteArray("G0 X0 Y0\nG2 X10 Y0 R4 F100\n")
            << QByteArray("G0 X0 Y0\nG2 X10 Y0 R5 F100\n") << "only in 1 2/0:  | only in 2 0/2: ";
    QTest::newRow("a stray K against the same arc without it")
            << QByteArray("G0 X0 Y0\nG2 X10 Y0 I5 J0 K1 F100\n")
            << QByteArray("G0 X0 Y0\nG2 X10 Y0 I5 J0 F100\n")
            << "only in 1 2/0:  | only in 2 0/2: ";
    QTest::newRow("P0 against P1") << QByteArray("G0 X0 Y0\nG2 X10 Y0 I5 J0 P0 F100\n")
                                   << QByteArray("G0 X0 Y0\nG2 X10 Y0 I5 J0 P1 F100\n")
                                   << "only in 1 2/0:  | only in 2 0/2: ";
    QTest::newRow("a tool") << QByteArray("T1 M6\nG0 X1\n") << QByteArray("T2 M6\nG0 X1\n")
                            << "changed 1/1: tool T1 → T2";
    QTest::newRow("a spindle speed")
            << QByteArray("S1000 M3\nG0 X1\n") << QByteArray("S1200 M3\nG0 X1\n")
            << "changed 1/1: spindle 1000 → 1200";
    // The direction is the sign of the speed: M4 at S1000 is -1000.
    QTest::newRow("the spindle's direction") << QByteArray("S1000 M3\n") << QByteArray("S1000 M4\n")
                                             << "changed 1/1: spindle 1000 → -1000";
    QTest::newRow("a dwell") << QByteArray("G0 X1\nG4 P0.5\n") << QByteArray("G0 X1\nG4 P1\n")
                             << "changed 2/2: dwell 0.5 → 1";
    QTest::newRow("coolant") << QByteArray("M8\nG0 X1\n") << QByteArray("M7\nG0 X1\n")
                             << "changed 1/1: coolant flood → mist";
    QTest::newRow("a rotary axis")
            << QByteArray("G0 X1 A0\nG0 X2 A0\n") << QByteArray("G0 X1 A0\nG0 X2 A90\n")
            << "changed 2/2: A 0 → 90";
    QTest::newRow("turns of a helix")
            << QByteArray("G0 X5 Y0\nG3 X5 Y0 I-5 J0 Z-3 P2 F100\n")
            << QByteArray("G0 X5 Y0\nG3 X5 Y0 I-5 J0 Z-3 P3 F100\n") << "changed 2/2: turns 2 → 3";
    QTest::newRow("text that is not interpreted")
            << QByteArray("G0 X1\n#1=2\n") << QByteArray("G0 X1\n#1=3\n")
            << "changed 2/2: text not interpreted";
    // The last blocks start from different points, (0, 0) and (0, 2), and yet are not reported. A
    // straight move is compared by where it ends, so only the added block is named.
    QTest::newRow("a block of moves put in")
            << QByteArray("G0 X0\nG1 X5 F100\n") << QByteArray("G0 X0\nG1 Y2 F100\nG1 X5 Y0\n")
            << "only in 2 0/2: ";
    QTest::newRow("a work offset, noted and not applied")
            << QByteArray("G54\nG0 X1\n") << QByteArray("G55\nG0 X1\n")
            << "changed 2/2: work offset G54 → G55";
    QTest::newRow("cutter compensation to the other side")
            << QByteArray("G0 X0\nG41 D1 G1 X5 F100\n") << QByteArray("G0 X0\nG42 D1 G1 X5 F100\n")
            << "changed 2/2: cutter compensation G41 D1 → G42 D1";
    QTest::newRow("another tool length offset")
            << QByteArray("G43 H1 G0 Z5\n") << QByteArray("G43 H2 G0 Z5\n")
            << "changed 1/1: tool length offset G43 H1 → G43 H2";
    // Program 1 names no offset and counts as G54. Every later move carries the offset in force,
    // so both are named, one line further down in file 2; the G55 block itself makes no move and
    // is not listed.
    QTest::newRow("a work offset in force for every move after it")
            << QByteArray("G0 X1\nG1 X2 F100\nG1 X3\n")
            << QByteArray("G0 X1\nG55\nG1 X2 F100\nG1 X3\n")
            << "changed 2/3: work offset G54 → G55 | changed 3/4: work offset G54 → G55";
    QTest::newRow("another code not interpreted, the block's moves alike")
            << QByteArray("G0 X1 M100\n") << QByteArray("G0 X1 M101\n")
            << "changed 1/1: not interpreted M100 → M101";
    QTest::newRow("a rotary axis turned alone")
            << QByteArray("G1 X1 F100\nG1 A90\n") << QByteArray("G1 X1 F100\nG1 A180\n")
            << "changed 2/2: A 90 → 180";
    QTest::newRow("text after the program's end")
            << QByteArray("G0 X1\nM30\nG0 X2\n") << QByteArray("G0 X1\nM30\nG0 X3\n")
            << "changed 3/3: text after the program's end";
    // G98 returns to the starting Z, so both cycles end at the same point and only the path
    // between differs.
    QTest::newRow("a deeper drilling cycle") << QByteArray("G0 Z5\nG98 G81 X1 Y1 Z-2 R1 F100\n")
                                             << QByteArray("G0 Z5\nG98 G81 X1 Y1 Z-3 R1 F100\n")
                                             << "changed 2/2: path within the block";
}

void TestNcMotionCompare::realChangesAreNamed()
{
    QFETCH(QByteArray, program1);
    QFETCH(QByteArray, program2);
    QFETCH(QString, expected);
    QCOMPARE(described(ncCompareMotion(program1, program2, options())), expected);
}

void TestNcMotionCompare::tolerancesApplyToPositions()
{
    // The ends differ by 0.0004 in X: one change as written, none within 0.001.
    const QByteArray a = "G0 X0\nG1 X10.0004 Y5 F300\n";
    const QByteArray b = "G0 X0\nG1 X10 Y5 F300\n";
    QCOMPARE(ncCompareMotion(a, b, options()).comparison.summary.total(), 1);
    QCOMPARE(ncCompareMotion(a, b, options(QStringLiteral("X,Y,Z=0.001")))
                     .comparison.summary.total(),
             0);
    // A feed is no position: the tolerance leaves it alone.
    QCOMPARE(ncCompareMotion("G1 X1 F300\n", "G1 X1.0001 F301\n",
                             options(QStringLiteral("X,Y,Z=0.001")))
                     .comparison.summary.total(),
             1);
    // Within a tolerance means the decimals as written, whatever the size of the values.
    QCOMPARE(ncCompareMotion("G1 X1235.5022 F300\n", "G1 X1235.5023 F300\n",
                             options(QStringLiteral("X=0.0001")))
                     .comparison.summary.total(),
             0);
    // X's tolerance is the last of more than a byte's worth of them.
    QStringList addresses;
    // 26 times 10 addresses, QAA to QZJ, make 260, more than the 256 values of a byte. Inside the
    // loops a and b are letters and hide the two programs, which are used again after them.
    for (char a = 'A'; a <= 'Z'; ++a) {
        for (char b = 'A'; b <= 'J'; ++b)
            addresses.append(QString::fromLatin1(std::string {'Q', a, b}));
    }
    NcOptions many = options(addresses.join(u',') + QStringLiteral("=0.0001"));
    // Added last, so X has number 261. A number kept in one byte would wrap round and find another
    // address's tolerance.
    many.addTolerance(QStringLiteral("X=0.001"), nullptr);
    QCOMPARE(ncCompareMotion(a, b, many).comparison.summary.total(), 0);
}

void TestNcMotionCompare::changedBlocksPairByNearestEnd()
{
    // Two old moves, the new program cuts the same corners with a point put in between: the
    // old second block pairs with the new block that ends where it ends, not the one at its
    // position.
    const QByteArray a = "G0 X0 Y0\nG1 X10 Y0 F100\nG1 X10 Y10.5\n";
    const QByteArray b = "G0 X0 Y0\nG1 X10 Y0.2 F100\nG1 X10.1 Y5\nG1 X10 Y10\n";
    const NcMotionComparison c = ncCompareMotion(a, b, options());
    QCOMPARE(described(c),
             QStringLiteral("changed 2/2: end Y 0 → 0.2 | only in 2 0/3:  | "
                            "changed 3/4: end Y 10.5 → 10"));
    QCOMPARE(c.deviations.size(), 1);
    QCOMPARE(c.deviations[0].firstLine1, 2);
    QCOMPARE(c.deviations[0].lastLine2, 4);
}

namespace {

// A half circle of radius r from (r, 0), as lines of n chords, in mm or (inch) in inch.
QByteArray halfCircleOfChords(double r, int n, bool inch = false)
{
    // Positions are worked out in millimetres and divided only when written, so the shape is the
    // same in either unit.
    const double unit = inch ? 25.4 : 1;
    auto at = [&](double x, double y) {
        return "X" + QByteArray::number(x / unit, 'f', 6) + " Y"
                + QByteArray::number(y / unit, 'f', 6) + "\n";
    };
    // The rapid goes to the start point, since at() ends its own line. The points after it carry
    // no G word and are cut by the modal G1.
    QByteArray p = QByteArray(inch ? "G20\n" : "G21\n") + "G0 " + at(r, 0) + "G1 F100\n";
    for (int k = 1; k <= n; ++k)
        p += at(r * std::cos(M_PI * k / n), r * std::sin(M_PI * k / n));
    return p;
}

// Every Y moved by 0.5 in a zig-zag of n cuts: one hunk, read in windows of its own.
QByteArray zigZag(int n, double y)
{
    // Odd points lie 3 above the even ones, so no point is on the line between its neighbours and
    // none can be dropped. pathDeviation_data() sets y to shift the whole path.
    QByteArray p = "G0 X0 Y0\nG1 F100\n";
    for (int k = 1; k <= n; ++k)
        p += "X" + QByteArray::number(k) + " Y" + QByteArray::number(y + (k % 2) * 3) + "\n";
    return p;
}

} // namespace

void TestNcMotionCompare::pathDeviation_data()
{
    QTest::addColumn<QByteArray>("program1");
    QTest::addColumn<QByteArray>("program2");
    // The room the limits give the paths, about 640 bytes a point.
    QTest::addColumn<qint64>("pathBytes");
    QTest::addColumn<double>("deviation"); // NaN: not measured
    const qint64 whole = NcLimits().pathBytes;
    // NaN marks the rows where no figure may be given, because any number, 0 included, would be a
    // valid deviation.
    const double notMeasured = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("a point put in one unit off the line")
            << QByteArray("G0 X0 Y0\nG1 X10 Y0 F100\nG1 X20\n")
            << QByteArray("G0 X0 Y0\nG1 X5 Y1 F100\nG1 X10 Y0\nG1 X20\n") << whole << 1.0;
    // The chord of 10 is the diameter, so the arc's farthest point is a full radius, 5, from it.
    QTest::newRow("an arc against its chord: the sagitta")
            << QByteArray("G0 X0 Y0\nG1 X10 Y0 F100\nG0 Z5\n")
            << QByteArray("G0 X0 Y0\nG3 X10 Y0 R-5 F100\nG0 Z5\n") << whole << 5.0;
    // Each of 64 chords spans 1/64 of the half circle, so the gap is r(1 - cos(π/128)), about
    // 0.003 mm at radius 10.
    QTest::newRow("a curve re-posted as many short lines lies close to it")
            << QByteArray("G0 X10 Y0\nG3 X-10 Y0 I-10 J0 F100\nG0 Z5\n")
            << halfCircleOfChords(10, 64) + "G0 Z5\n"
            << whole << 10 * (1 - std::cos(M_PI / 128));
    // The arc is followed to half the last decimal a mm figure shows, not an inch one.
    QTest::newRow("an arc in mm against its chords in inch")
            << QByteArray("G21\nG0 X50 Y0\nG3 X-50 Y0 I-50 J0 F100\n")
            << halfCircleOfChords(50, 64, true) << whole << 50 * (1 - std::cos(M_PI / 128));
    // 4096 chords leave a gap of about 0.00037 mm, still more than the 0.0002 that pathDeviation()
    // allows, so a result of 0 would fail.
    QTest::newRow("an arc of a large radius against its chords")
            << QByteArray("G21\nG0 X5000 Y0\nG3 X-5000 Y0 I-5000 J0 F100\nG0 Z5\n")
            << halfCircleOfChords(5000, 4096) + "G0 Z5\n"
            << whole << 5000 * (1 - std::cos(M_PI / 8192));
    // The half circle takes about 250 points.
    QTest::newRow("an arc against its chord within a budget of 400 points")
            << QByteArray("G0 X0 Y0\nG1 X10 Y0 F100\nG0 Z5\n")
            << QByteArray("G0 X0 Y0\nG3 X10 Y0 R-5 F100\nG0 Z5\n") << qint64(400 * 640) << 5.0;
    QTest::newRow("a circle of radius 1000 over a budget of 400 points")
            << QByteArray("G0 X0 Y0\nG1 X10 Y0 F100\nG0 Z5\n")
            << QByteArray("G0 X0 Y0\nG2 X0 Y0 I1000 J0 F100\nG0 Z5\n") << qint64(400 * 640)
            << notMeasured;
    // One path is a single line and the other has 300 points: the zig-zag alone is over the budget
    // of 200.
    QTest::newRow("300 lines over a budget of 200 points")
            << QByteArray("G0 X0 Y0\nG1 X300 Y0 F100\n") << zigZag(300, 0) << qint64(200 * 640)
            << notMeasured;
    // Read in two windows of about 2,000 points each: over the budget only together.
    QTest::newRow("a long hunk over the budget in all its windows, not in one")
            << zigZag(2000, 0) << zigZag(2000, 0.5) << qint64(3000 * 640) << notMeasured;
    // The same pair as the row before with more room. Every point moves by 0.5 in Y, and the
    // deviation found is that shift.
    QTest::newRow("the same long hunk within the budget")
            << zigZag(2000, 0) << zigZag(2000, 0.5) << qint64(5000 * 640) << 0.5;
}

void TestNcMotionCompare::pathDeviation()
{
    QFETCH(QByteArray, program1);
    QFETCH(QByteArray, program2);
    QFETCH(qint64, pathBytes);
    QFETCH(double, deviation);
    NcLimits limits;
    limits.pathBytes = pathBytes;
    // Only the room for paths is changed; the other limits keep their defaults.
    const NcMotionComparison c = ncCompareMotion(program1, program2, options(), {}, {}, limits);
    const QByteArray text = NcMotionReport::motionText(c);
    const QJsonObject json
            = QJsonDocument::fromJson(NcMotionReport::motionJson(c, "1.nc", "2.nc")).object();
    const QJsonObject summary = json.value("summary").toObject();
    if (!std::isnan(deviation)) {
        // largestDeviation is an index and is -1 when nothing was measured, so it is checked
        // before it is used on the next lines.
        QVERIFY(c.largestDeviation >= 0);
        // Right to a fraction of the last decimal shown, 0.001 mm.
        QVERIFY2(std::abs(c.deviations[c.largestDeviation].deviation - deviation) < 2e-4,
                 qPrintable(QString::number(c.deviations[c.largestDeviation].deviation, 'g', 9)));
        QVERIFY2(!text.contains("not measured"), text.constData());
        QCOMPARE(summary.value("path_deviations_not_measured").toInt(), 0);
        return;
    }
    // Not measured: no figure anywhere that could read as a bound, and each view says so.
    const NcHunkDeviation *d = NcMotionReport::firstNotMeasured(c);
    QVERIFY(d);
    QCOMPARE(c.largestDeviation, -1);
    // The budget in points is worked out by the library from the same limits, so the test does not
    // fix how many bytes a point takes.
    const QByteArray why
            = "more than " + QByteArray::number(ncPathPointBudget(limits)) + " points to follow";
    // The first line gives the number of hunks not measured together with the reason. The check is
    // on the end of the line, so the counts before it are left open.
    QVERIFY2(text.split('\n')[0].endsWith("; path deviation not measured in 1 hunk: " + why),
             text.constData());
    QVERIFY2(text.contains("\n  path deviation not measured: " + why + " (lines "),
             text.constData());
    QVERIFY2(!text.contains("path moves"), text.constData());
    const QJsonObject hunk = json.value("hunks").toArray()[0].toObject();
    // isNull() is false for a key that is absent, so the key must be there with an explicit null.
    QVERIFY(hunk.value("path_deviation").isNull());
    // The default of true makes a missing key fail here instead of passing for false.
    QCOMPARE(hunk.value("measured").toBool(true), false);
    QVERIFY(summary.value("path_deviation").toObject().value("path_deviation").isNull());
    QCOMPARE(summary.value("path_deviations_not_measured").toInt(), 1);
    QCOMPARE(NcMotionCheck::mirrorFault(program1, program2), QString());
}

void TestNcMotionCompare::summaryFigures()
{
    const NcProgramSummary s = ncSummarize(ncMotion(kPocket.chopped(4) + "#1=2\nM30\n"), 0);
    QCOMPARE(s.units, NcUnits::Millimetre);
    QCOMPARE(s.rapidRate, 5000.0);
    // The half circle from (10, 0) to (20, 0) dips to Y -5 though neither end does.
    QCOMPARE(s.cuttingExtents.axis[1].min, -5.0);
    QCOMPARE(s.cuttingExtents.axis[1].minLine, 7);
    QCOMPARE(s.cuttingExtents.axis[2].min, -2.0);
    QCOMPARE(s.cuttingExtents.axis[2].minLine, 5);
    // 5 is reached only by rapids, so this value comes from the extents of all moves and not from
    // the cutting ones.
    QCOMPARE(s.extents.axis[2].max, 5.0);
    // 5 mm up from 0 to Z5 at the start, and 7 mm from Z-2 back to Z5 at the end.
    QCOMPARE(s.rapidLength, 5.0 + 7.0);
    // The plunge of 7, a line of 10, a half circle of radius 5, a line of 10 and a quarter circle
    // of radius 10: 58.416 mm in all, or 11.68 s at F300.
    const double cut = 7 + 10 + 5 * M_PI + 10 + 10 * M_PI / 2;
    QVERIFY(std::abs(s.cuttingLength - cut) < 1e-9);
    QVERIFY(std::abs(s.cuttingTime - cut / 300 * 60) < 1e-9);
    QCOMPARE(s.cuttingMoves, 5);
    QCOMPARE(s.arcs, 2);
    QCOMPARE(s.toolChanges, 1);
    QCOMPARE(s.tools.size(), 1);
    QCOMPARE(s.tools[0].name, QByteArray("T1"));
    QCOMPARE(s.tools[0].line, 2);
    QCOMPARE(s.spindle.max, 8000.0);
    QCOMPARE(s.notInterpreted, 1);
    QCOMPARE(s.notInterpretedLines, QList<qint32>({11}));
    QCOMPARE(s.warningCount, 0);
}

void TestNcMotionCompare::summaryOfInchProgram()
{
    const NcProgramSummary s = ncSummarize(ncMotion("G20 G0 X0 Y0\nG4 P2\nG1 X10 F10\n"), 0);
    QCOMPARE(s.units, NcUnits::Inch);
    // The default rate of 5000 mm/min is given in the program's own unit, about 196.85 inches a
    // minute.
    QVERIFY(std::abs(s.rapidRate - 5000 / 25.4) < 1e-9);
    QCOMPARE(s.dwells, 1);
    QCOMPARE(s.dwellTime, 2.0);
    // 2 s of dwell and 60 s for 10 inches at 10 a minute. The rapid goes nowhere and adds no time.
    QCOMPARE(s.totalTime(), 62.0);
}

void TestNcMotionCompare::summaryAsAControlRunsIt_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<QString>("figure");
    QTest::addColumn<double>("value");
    const QByteArray twoPrograms = "G21\nG0 X0 Y0 Z1\nG1 Z-3 F100\nG1 X10\nM30\n"
                                   "G21\nG0 X0 Y0 Z1\nG1 Z-3.4 F100\nG1 X20\nM30\n";
    QTest::newRow("programs joined after M30: only the first runs")
            << twoPrograms << "cutting_extents.Z.min" << -3.0;
    QTest::newRow("programs joined after M30: the first one's length")
            << twoPrograms << "length.cutting" << 14.0;
    QTest::newRow("programs joined after M30: blocks not run") << twoPrograms << "not_run" << 5.0;
    QTest::newRow("programs joined after M30: where it ends") << twoPrograms << "end_line" << 5.0;
    // 360 degrees at 100 a minute is 3.6 minutes, or 216 s.
    QTest::newRow("a rotary-only move is fed in degrees per minute")
            << QByteArray("G1 A360 F100\n") << "time_s.cutting" << 216.0;
    // A stands at 0 before the first block turns it to 30, so the minimum is 0.
    QTest::newRow("A extents start where A stood before the first move")
            << QByteArray("G0 X1 A30\nG1 A90 F100\n") << "extents.A.min" << 0.0;
    QTest::newRow("a move to where the tool stands counts as none")
            << QByteArray("G0 X1\nG0 X1\nG0 Z5\n") << "counts.moves" << 2.0;
    QTest::newRow("a tap dwells P at the bottom")
            << QByteArray("G0 Z5\nG98 G84 X0 Y0 Z-5 R1 P0.5 F100\n") << "time_s.dwell" << 0.5;
    QTest::newRow("moves before the first G20 are in mm")
            << QByteArray("G0 X25.4\nG20\nG0 X2\n") << "length.rapid" << 2.0;
    // Under G7 the X20 is a diameter, so the tool stands at X10.
    QTest::newRow("G7: X words are diameters")
            << QByteArray("G18 G7\nG0 X20 Z0\nG1 Z-5 F100\n") << "cutting_extents.X.max" << 10.0;
    // If the G18 were lost with the unknown G61.5, the arc would not lie in ZX. As it does, Y
    // never leaves 0.
    QTest::newRow("a block with an unknown code keeps its plane")
            << QByteArray("G0 X0 Y0\nG18 G61.5\nG2 X10 Z0 I5 K0 F100\n") << "extents.Y.max" << 0.0;
}

void TestNcMotionCompare::summaryAsAControlRunsIt()
{
    QFETCH(QByteArray, program);
    QFETCH(QString, figure);
    QFETCH(double, value);
    // Summarises straight from the text, without a model built by the test; the last checks
    // compare that with the other way.
    const NcProgramSummary s = ncSummarizeText(program, 0);
    const QHash<QString, double> figures {
            {QStringLiteral("cutting_extents.Z.min"), s.cuttingExtents.axis[2].min},
            {QStringLiteral("cutting_extents.X.max"), s.cuttingExtents.axis[0].max},
            {QStringLiteral("extents.A.min"), s.extents.axis[3].min},
            {QStringLiteral("extents.Y.max"), s.extents.axis[1].max},
            {QStringLiteral("length.cutting"), s.cuttingLength},
            {QStringLiteral("length.rapid"), s.rapidLength},
            {QStringLiteral("time_s.cutting"), s.cuttingTime},
            {QStringLiteral("time_s.dwell"), s.dwellTime},
            {QStringLiteral("counts.moves"), double(s.moves)},
            {QStringLiteral("not_run"), double(s.notRun)},
            {QStringLiteral("end_line"), double(s.endLine)},
    };
    // value() returns 0 for a name that is not in the table, and some rows expect 0, so a misspelt
    // figure would pass without this check.
    QVERIFY(figures.contains(figure));
    QVERIFY2(std::abs(figures.value(figure) - value) < 1e-9,
             qPrintable(QString::number(figures.value(figure))));
    // The model read whole and the summary read from the text say the same.
    const NcProgramSummary whole = ncSummarize(ncMotion(program), 0);
    QCOMPARE(whole.cuttingLength, s.cuttingLength);
    QCOMPARE(whole.notRun, s.notRun);
    QCOMPARE(whole.moves, s.moves);
}

void TestNcMotionCompare::settingsNamedInTheSummary()
{
    // Joins the text of every summary change, so an unexpected extra line makes the comparison
    // fail as well.
    auto changes = [](const QByteArray &a, const QByteArray &b) {
        NcMotionCompareOptions how;
        how.summaries = true;
        const NcMotionComparison c = ncCompareMotion(a, b, NcOptions(), how);
        QStringList out;
        for (const NcSummaryChange &change : ncSummaryChanges(c.summary1, c.summary2, &c))
            out << change.text;
        return out.join(QStringLiteral(" | "));
    };
    QCOMPARE(changes("G0 X1\nG54\nG1 X2 F100\n", "G0 X1\nG55\nG1 X2 F100\n"),
             QStringLiteral("work offset G54 → G55 from line 2"));
    QCOMPARE(changes("G0 X0\nG41 D1 G1 X5 F100\n", "G0 X0\nG42 D1 G1 X5 F100\n"),
             QStringLiteral("cutter compensation G41 D1 → G42 D1 from line 2"));
    QCOMPARE(changes("G43 H1 G0 Z5\n", "G43 H2 G0 Z5\n"),
             QStringLiteral("tool length offset G43 H1 → G43 H2 from line 1"));
    // One block after the end shows twice: as a block not run and as a warning.
    QCOMPARE(changes("G0 X1\nM30\n", "G0 X1\nM30\nG0 X2\n"),
             QStringLiteral("0 blocks after the program's end → 1 | 0 warnings → 1"));
}

void TestNcMotionCompare::shopFloorLines()
{
    QByteArray v2 = kPocket;
    // Deepens the plunge by 0.375 and lowers the feed. The feed is modal, so this reaches all five
    // cuts of the pocket.
    v2.replace("G1 Z-2 F300", "G1 Z-2.375 F280");
    v2.replace("G0 Z5\nM30", "T3 M6\nG0 X0 Y0\nG1 Z-1 F280\nG0 Z5\nM30");
    const NcMotion m1 = ncMotion(kPocket);
    const NcMotion m2 = ncMotion(v2);
    const QList<NcSummaryChange> changes
            = ncSummaryChanges(ncSummarize(m1, 0), m1, ncSummarize(m2, 0), m2);
    QStringList words;
    for (const NcSummaryChange &c : changes) {
        // Only changes that are put in words are kept, so the indices of words and changes need
        // not agree.
        if (c.inWords)
            words << c.text;
    }
    // QStringList::value() gives an empty string past the end, so a missing line fails the check
    // instead of reading outside the list.
    QCOMPARE(words.value(0),
             QStringLiteral("cuts 0.375 mm deeper (Z min -2.000 → -2.375, line 5 / 5)"));
    QCOMPARE(words.value(1), QStringLiteral("T3 is new"));
    QCOMPARE(words.value(2), QStringLiteral("feed 300 → 280 at 6 blocks"));
    // The time and the path line are checked only by their wording, because their figures are not
    // worked out here.
    QVERIFY2(words.value(3).startsWith(QStringLiteral("runs "))
                     && words.value(3).endsWith(QStringLiteral(" longer")),
             qPrintable(words.value(3)));
    QVERIFY2(words.value(4).startsWith(QStringLiteral("path moves at most ")),
             qPrintable(words.value(4)));
    QCOMPARE(changes[1].line2, 10);
    QCOMPARE(changes[0].figure, QStringLiteral("cutting_extents.Z.min"));
    // Signed as file 2 minus file 1: -2.375 - (-2) is -0.375, although the words say "deeper".
    QCOMPARE(changes[0].difference(), -0.375);
    QVERIFY(ncSummaryChanges(ncSummarize(m1, 0), m1, ncSummarize(m1, 0), m1).isEmpty());
}

void TestNcMotionCompare::largestListsOnlyAmounts()
{
    // F is equal on both sides. G, T, M, H and D differ, but they name codes, tools and offsets,
    // and a difference between two names is no amount. X with 0.5 is left.
    const NcComparison c
            = ncCompare("G1 X1 F100 T1 M3 H1 D1\n", "G2 X1.5 F100 T2 M4 H2 D2\n", NcOptions());
    QCOMPARE(c.summary.largest.size(), 1);
    QCOMPARE(c.summary.largest[0].address, QByteArray("X"));
}

// Each row names two fixture files. The largest difference is given once because it has no sign
// and must be the same in both orders; the path text has a column for each order, since its line
// numbers could swap.
void TestNcMotionCompare::sameAnswerBothWays_data()
{
    QTest::addColumn<QString>("pair");
    QTest::addColumn<QString>("counts"); // file 1 against file 2
    QTest::addColumn<QString>("countsBack"); // file 2 against file 1
    QTest::addColumn<QString>("largest");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("pathBack");
    QTest::addColumn<bool>("differs");
    // T1 M6 one line later: the tool stands elsewhere at the tool change, but its path is the
    // same, whichever block of the two the comparison keeps in step.
    QTest::newRow("a tool change moved over a rapid")
            << "tool-change-moved"
            << "0 changed, 1 only in 1, 1 only in 2"
            << "0 changed, 1 only in 1, 1 only in 2" << QString() << QString() << QString()
            << false;
    QTest::newRow("a feed changed, 20 comments against 5 before the move that leaves it")
            << "comments-before-leaving"
            << "1 changed, 0 only in 1, 0 only in 2"
            << "1 changed, 0 only in 1, 0 only in 2"
            << "F 100" << QString() << QString() << true;
    QTest::newRow("a square shifted 0.1 in X: every block changed")
            << "square-shifted"
            << "6 changed, 0 only in 1, 0 only in 2"
            << "6 changed, 0 only in 1, 0 only in 2"
            << "X 0.1"
            << "path moves at most 0.100 mm (lines 2–7 / 2–7)"
            << "path moves at most 0.100 mm (lines 2–7 / 2–7)" << true;
    QTest::newRow("a pocket with every Y 0.5 further: each block with its like in place")
            << "pocket-y-shifted"
            << "9 changed, 0 only in 1, 0 only in 2"
            << "9 changed, 0 only in 1, 0 only in 2"
            << "Y 0.5"
            << "path moves at most 0.500 mm (lines 4–12 / 4–12)"
            << "path moves at most 0.500 mm (lines 4–12 / 4–12)" << true;
    // 4e-6 mm is the same end to a millionth of an inch, not to a millionth of a mm: a pair in
    // two units is keyed in inch whichever file comes first, so neither order finds a change.
    QTest::newRow("an inch program against its mm re-post, one end 4e-6 mm off")
            << "inch-against-mm"
            << "0 changed, 0 only in 1, 0 only in 2"
            << "0 changed, 0 only in 1, 0 only in 2" << QString() << QString() << QString()
            << false;
    QTest::newRow("an end 1e-10 across a rounding boundary is the same end")
            << "rounding-boundary"
            << "0 changed, 0 only in 1, 0 only in 2"
            << "0 changed, 0 only in 1, 0 only in 2" << QString() << QString() << QString()
            << false;
}

void TestNcMotionCompare::sameAnswerBothWays()
{
    QFETCH(QString, pair);
    QFETCH(QString, counts);
    QFETCH(QString, countsBack);
    QFETCH(QString, largest);
    QFETCH(QString, path);
    QFETCH(QString, pathBack);
    QFETCH(bool, differs);
    const QByteArray a = fixture(pair + QStringLiteral(".1.nc"));
    const QByteArray b = fixture(pair + QStringLiteral(".2.nc"));
    const Seen there = seen(a, b);
    // The same pair with the files exchanged, so a choice that depends on which file comes first
    // shows up as a difference.
    const Seen back = seen(b, a);
    QCOMPARE(there.counts, counts);
    QCOMPARE(back.counts, countsBack);
    QCOMPARE(there.largest, largest);
    QCOMPARE(back.largest, largest);
    QCOMPARE(there.path, path);
    QCOMPARE(back.path, pathBack);
    QCOMPARE(there.differs, differs);
    QCOMPARE(back.differs, differs);
    QCOMPARE(NcMotionCheck::mirrorFault(a, b), QString());
    // Every moved block is a change of where it ends, never of its kind of motion.
    const NcMotionComparison moved = ncCompareMotion(a, b, NcOptions());
    // The kind of motion would be named as "motion G1 → G0". None may appear for these pairs,
    // since it would mean that blocks of different kinds had been paired.
    for (qsizetype k = 0; k < moved.comparison.differences.size(); ++k) {
        for (QByteArrayView q : moved.quantities(k))
            QVERIFY2(!q.startsWith("motion "), q.toByteArray().constData());
    }
}

void TestNcMotionCompare::editedPairsMirror()
{
    // The fixed seed gives the same 300 pairs in every run. One generator feeds both functions, so
    // a change in how many numbers either draws changes every pair after it.
    QRandomGenerator random(27);
    for (int k = 0; k < 300; ++k) {
        const QByteArray a = randomProgram(random);
        const QByteArray b = edited(a, random);
        const QString fault = NcMotionCheck::mirrorFault(a, b);
        // Prints both programs in full, so that a failing pair can be made into a fixture without
        // running the generator again.
        QVERIFY2(fault.isEmpty(),
                 qPrintable(fault + QStringLiteral("\n--- file 1\n") + QString::fromUtf8(a)
                            + QStringLiteral("--- file 2\n") + QString::fromUtf8(b)));
    }
}

void TestNcMotionCompare::pairingOnAnyNumbers()
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Three of these four blocks move and one does not. Infinity, NaN and 1e300 make distances
    // that cannot be ordered or that overflow, and the pairing must still end with a valid answer.
    const std::vector<NcPairingBlock> far {{true, 0, {inf, 0, 0}},
                                           {true, 1, {nan, 0, 0}},
                                           {false, -1, {}},
                                           {true, 1, {1e300, 0, 0}}};
    const std::vector<NcPairingBlock> near {
            {true, 1, {0, 1, 0}}, {true, 1, {-inf, 0, 0}}, {true, 0, {nan, nan, nan}}};
    // Pointers are used so that the vectors are not copied, and both orders are tried because the
    // lists differ in length.
    for (const auto &[one, two] : {std::pair(&far, &near), std::pair(&near, &far)}) {
        const auto pairs = ncPairHunk(*one, *two);
        // Each side has three blocks that move, so every one of them finds a partner however poor
        // the distances are.
        QCOMPARE(pairs.size(), 3u);
        for (size_t k = 0; k < pairs.size(); ++k) {
            // The ranges are checked before the indices are used just below.
            QVERIFY(pairs[k].first >= 0 && pairs[k].first < qint32(one->size()));
            QVERIFY(pairs[k].second >= 0 && pairs[k].second < qint32(two->size()));
            QCOMPARE((*one)[size_t(pairs[k].first)].moves, (*two)[size_t(pairs[k].second)].moves);
            // Both indices must rise from pair to pair, so that pairs never cross and no block is
            // used twice.
            QVERIFY(k == 0
                    || (pairs[k].first > pairs[k - 1].first
                        && pairs[k].second > pairs[k - 1].second));
        }
    }
}

void TestNcMotionCompare::longHunksAsShortOnes_data()
{
    QTest::addColumn<int>("blocks");
    QTest::addColumn<int>("keepEvery"); // file 2 keeps one block in so many, each moved
    // With 4, file 2 has blocks 0, 4, 8 and so on, 30 of 120; with 1 it has them all.
    QTest::newRow("a short hunk, paired as it is read") << 120 << 4;
    QTest::newRow("a hunk too long to read with the others, paired first") << 2000 << 4;
    QTest::newRow("a region read in many windows, its path joined") << 3000 << 1;
}

// However long a hunk, its blocks pair, are named and have their path measured as in a short
// one: a program against itself with every Y moved and some blocks left out.
void TestNcMotionCompare::longHunksAsShortOnes()
{
    QFETCH(int, blocks);
    QFETCH(int, keepEvery);
    QByteArray a;
    QByteArray b;
    QList<qint32> leftOut;
    // A zig-zag: every point a corner of the path.
    auto yAt = [](int k) { return (k % 2) * 1.5 + (k % 3) * 0.25; };
    for (int k = 0; k < blocks; ++k) {
        const double y = yAt(k);
        // X is the line number in file 1 and is the same in both files, so a block's true partner
        // is the one with the same X.
        const QByteArray x = "G1 X" + QByteArray::number(k + 1);
        a += x + " Y" + QByteArray::number(y) + " F100\n";
        if (k % keepEvery == 0)
            b += x + " Y" + QByteArray::number(y + 0.5) + " F100\n";
        else
            leftOut << k + 1;
    }
    const NcMotionComparison c = ncCompareMotion(a, b, options());
    // The division rounds up, since block 0 is kept: 120 blocks with every fourth kept are 123 / 4
    // = 30.
    QCOMPARE(c.comparison.summary.changed, (blocks + keepEvery - 1) / keepEvery);
    QCOMPARE(c.comparison.summary.onlyIn1, leftOut.size());
    QCOMPARE(c.comparison.summary.onlyIn2, 0);
    QList<qint32> onlyIn1;
    for (qsizetype k = 0; k < c.comparison.differences.size(); ++k) {
        const NcDifference &d = c.comparison.differences[k];
        if (d.kind == NcDifference::OnlyIn1)
            onlyIn1 << c.comparison.line1(d);
        if (d.kind != NcDifference::Changed)
            continue;
        QCOMPARE(c.comparison.line1(d), (c.comparison.line2(d) - 1) * keepEvery + 1);
        const NcQuantityRange quantities = c.quantities(k);
        const double y = yAt(c.comparison.line1(d) - 1);
        // X and the feed are equal within a true pair, so a second quantity would mean that the
        // wrong blocks were paired.
        QCOMPARE(quantities.size(), 1);
        QCOMPARE(quantities[0].toByteArray(),
                 "end Y " + NcReport::number(y) + " → " + NcReport::number(y + 0.5));
    }
    // Compared as lists, so the blocks left out must also be reported in the order of the program.
    QCOMPARE(onlyIn1, leftOut);
    // Every block differs: one hunk, whose path is each program's whole path.
    auto path = [](const QByteArray &program) {
        NcPathPoints points;
        for (const NcMove &m : ncMotion(program).moves)
            points.add(m);
        return points;
    };
    QCOMPARE(c.deviations.size(), 1);
    QCOMPARE(c.deviations[0].deviation, ncPathDeviation(path(a), path(b)));
    QCOMPARE(NcMotionCheck::mirrorFault(a, b), QString());
}

QTEST_GUILESS_MAIN(TestNcMotionCompare)
#include "tst_ncmotioncompare.moc"
