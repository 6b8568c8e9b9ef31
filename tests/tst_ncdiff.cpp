/*
 * Runs the comparison of two NC programs, and the steps it rests on, against small programs whose
 * expected outcome is written beside them. The rows of a _data() slot go through the slot of the
 * same name. There optionsFrom() turns option words into NcOptions, ncCompare() does the work, and
 * describedParts() flattens the result into short text such as "c 2/2 Z:-1.>-1.5" that can be
 * checked as a string. The table-driven comparisons are also run with the files exchanged, to show
 * that the order of the files does not alter the result. Larger programs come from generators with
 * fixed seeds and are checked by rules, such as an empty answer from NcDiffCheck::inconsistency(),
 * instead of by exact text.
 */
#include "ncdiffcheck.h"

#include "ncblocks.h"
#include "nccanonical.h"
#include "nccores.h"
#include "ncdiff.h"
#include "ncreport.h"

#include <QtTest>

#include <random>

// The aligned comparison: blocks and words, what each option lets through, how the programs
// are lined up, and what a difference says.
class TestNcDiff : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the slots in the order declared here, wherever they are defined. A slot ending
    // in _data is not a test of its own: it is called first to fill the table for the slot named
    // before the suffix, so the two names must stay in step.
    void theMemoryBoundKeepsTheFirstDifferences();
    void blocksAndTheirLines_data();
    void blocksAndTheirLines();
    void tokensGiveBackTheBlock_data();
    void tokensGiveBackTheBlock();
    void numbersByValue_data();
    void numbersByValue();
    void valuesWithinTolerance_data();
    void valuesWithinTolerance();
    void tolerancesAsWritten_data();
    void tolerancesAsWritten();
    void comparison_data();
    void comparison();
    void reportSaysWhatChanged_data();
    void reportSaysWhatChanged();
    void commentedOutMirrorsUncommented_data();
    void commentedOutMirrorsUncommented();
    void summaryNamesTheLargestDifferences();
    void lackingSideSaysWhereTheBlockWouldBe();
    void randomPairsAreAccountedFor_data();
    void randomPairsAreAccountedFor();
    void unrelatedProgramsStillGiveACorrectResult();
    void stoppingGivesNothing();
    void progressMovesWithinEachLongStage();
};

namespace {

// An empty list tests the default options. The word "case" switches a default off, the other plain
// words switch something on, and "tol " passes the text after its four characters to
// addTolerance(), so it may come more than once with the tolerances adding up. A word that matches
// nothing here has no effect, while a refused tolerance ends the test program through qFatal().
NcOptions optionsFrom(const QStringList &words)
{
    NcOptions o;
    for (const QString &w : words) {
        if (w == QLatin1String("case"))
            o.ignoreCase = false;
        else if (w == QLatin1String("-w"))
            o.ignoreSpaces = true;
        else if (w == QLatin1String("N"))
            o.ignoreBlockNumbers = true;
        else if (w == QLatin1String("comments"))
            o.ignoreComments = true;
        else if (w == QLatin1String("value"))
            o.numbersByValue = true;
        else if (w == QLatin1String("order"))
            o.ignoreWordOrder = true;
        else if (w.startsWith(QLatin1String("tol ")) && !o.addTolerance(w.mid(4), nullptr))
            qFatal("bad tolerance in a test: %s", qPrintable(w));
    }
    return o;
}

QString side(qint32 line)
{
    return line ? QString::number(line) : QStringLiteral("-");
}

// "c 2/2 Z:-1.>-1.5; 1 3/-; 2 -/4": kind, both lines, and a changed block's differing words.
// The differences, one part each; swapped, as they would read with the files the other way
// round.
QStringList describedParts(const NcComparison &c, bool swapped = false)
{
    QStringList parts;
    for (const NcDifference &d : c.differences) {
        // Seen from the other file, a block only in 1 becomes one only in 2 and the reverse, while
        // a changed block stays changed and has just its lines and values exchanged below.
        const NcDifference::Kind k = !swapped     ? d.kind
                : d.kind == NcDifference::OnlyIn1 ? NcDifference::OnlyIn2
                : d.kind == NcDifference::OnlyIn2 ? NcDifference::OnlyIn1
                                                  : d.kind;
        const char *kind = k == NcDifference::Changed ? "c"
                : k == NcDifference::OnlyIn1          ? "1"
                                                      : "2";
        QString line1 = side(c.line1(d));
        QString line2 = side(c.line2(d));
        if (swapped)
            std::swap(line1, line2);
        QString part = QStringLiteral("%1 %2/%3").arg(QLatin1String(kind), line1, line2);
        for (const NcWordDifference &w : c.words(d)) {
            // An underscore marks a side that lacks the word, so Y:2>_ is a dropped Y and Z:_>3 an
            // added Z. Where the difference belongs to no address, nothing stands before the
            // colon, as in :(ROUGH)>(FINISH).
            QString value1 = w.in1 ? QString::fromUtf8(w.value1) : QStringLiteral("_");
            QString value2 = w.in2 ? QString::fromUtf8(w.value2) : QStringLiteral("_");
            if (swapped)
                std::swap(value1, value2);
            // The form of arg() with three texts fills the places in one pass, so a value that
            // itself holds something like %2, which a comment may, is not taken for a place to
            // fill.
            part += QStringLiteral(" %1:%2>%3").arg(QString::fromUtf8(w.address), value1, value2);
        }
        parts.append(part);
    }
    return parts;
}

QString described(const NcComparison &c)
{
    return describedParts(c).join(QStringLiteral("; "));
}

// Whether the comparison the other way round says the same, mirrored: the same blocks paired,
// the kinds, lines and values swapped (in what order a gap's blocks only in one file or the
// other, and a block's words added and dropped, are listed aside).
QString mirrorFault(const NcComparison &there, const NcComparison &again)
{
    // Takes order out of both readings. For G1 X1 Y2 against G1 X1 Z3 one direction gives "Y:2>_
    // Z:_>3" and the other may give "Z:_>3 Y:2>_"; sorted, they are equal. A value with spaces in
    // it is cut into pieces as well, but in the same way on both sides.
    auto unordered = [](QStringList parts) {
        for (QString &part : parts) {
            QStringList words = part.split(u' ');
            // The first two pieces, the kind and the lines, keep their place. They are there in
            // every part that describedParts() builds, so stepping over two is within the list.
            std::sort(words.begin() + 2, words.end());
            part = words.join(u' ');
        }
        parts.sort();
        return parts;
    };
    const QStringList forth = unordered(describedParts(there));
    // This comparison was made with the files exchanged, so describing it swapped brings it back
    // to the first one's point of view.
    const QStringList back = unordered(describedParts(again, true));
    // Empty means no fault. Otherwise both readings are returned, so that a failing QCOMPARE
    // against an empty string prints them.
    return forth == back ? QString()
                         : forth.join(QStringLiteral("; ")) + QStringLiteral(" | back: ")
                    + back.join(QStringLiteral("; "));
}

// The last block gets a line end too. The pointers are read only during the call and the text
// returned is a copy, so a row may pass a temporary, such as a block put together with +.
QByteArray lines(std::initializer_list<const char *> blocks, const char *end = "\r\n")
{
    QByteArray text;
    for (const char *b : blocks)
        text += QByteArray(b) + end;
    return text;
}

} // namespace

void TestNcDiff::blocksAndTheirLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("blocks"); // "line:text"

    QTest::newRow("CR LF lines") << QByteArray("G1 X1\r\nG1 X2\r\n")
                                 << QStringList {"1:G1 X1", "2:G1 X2"};
    QTest::newRow("LF and bare CR lines count alike")
            << QByteArray("A\nB\rC\r\nD") << QStringList {"1:A", "2:B", "3:C", "4:D"};
    QTest::newRow("EOB markers in any case end blocks")
            << QByteArray("G1 X1 EOB G2 eob\r\nG3 Eob")
            << QStringList {"1:G1 X1 ", "1: G2 ", "2:G3 "};
    QTest::newRow("blank blocks are skipped, lines still counted")
            << QByteArray("\r\n  \t\r\nEOB\r\nM30\r\n") << QStringList {"4:M30"};
    QTest::newRow("empty text") << QByteArray() << QStringList {};
    // With two of the marker's three letters left, the search for it must stop at the end of the
    // text and keep EO as part of the block.
    QTest::newRow("a marker cut at the end is text")
            << QByteArray("G1 EO") << QStringList {"1:G1 EO"};
}

void TestNcDiff::blocksAndTheirLines()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, blocks);
    QStringList found;
    // A block holds a place in the text, not the text itself, so it can be shown only together
    // with the very text it was cut from.
    for (const NcBlock &b : ncBlocks(text))
        found.append(QStringLiteral("%1:%2").arg(b.line).arg(
                QString::fromUtf8(text.mid(b.start, b.length))));
    QCOMPARE(found, blocks);
}

void TestNcDiff::tokensGiveBackTheBlock_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QString>("kinds"); // W word, C comment, T text, _ space

    QTest::newRow("plain words") << QByteArray("N10 G01 X-1. Y.5 Z+14.10") << "W_W_W_W_W";
    // The two spaces between X and 16.339 make no token of their own, whereas the one before Y
    // does.
    QTest::newRow("spaces after the address belong to the word")
            << QByteArray("X  16.339 Y1") << "W_W";
    QTest::newRow("words written together") << QByteArray("G1X1.Y2") << "WWW";
    // Parentheses do not nest: the comment ends at the first closing one, the second is left over
    // as text, and the semicolon takes in the rest, Z1 included.
    QTest::newRow("comments") << QByteArray("G0 (RAPID (IN)) ; the rest Z1") << "W_CT_C";
    QTest::newRow("unclosed comment runs to the end") << QByteArray("G0 (NO END") << "W_C";
    // GT2 and GOTO5 count as words because letters run straight into a number. IF, the brackets
    // and the whole of #100=5.0 are text.
    QTest::newRow("macro text") << QByteArray("#100=5.0 IF[#1GT2]GOTO5") << "T_TTWTW";
    QTest::newRow("percent and letters alone") << QByteArray("% MSG") << "T_T";
    // In AP12 both letters together are the address. The equals sign keeps CR from being one, so
    // CR=5 falls into two pieces of text.
    QTest::newRow("runs of letters as one address") << QByteArray("CR=5 AP12") << "TT_W";
    // The length has to be given, as the constructor would otherwise stop at the NUL. G, 1, NUL,
    // two high bytes, a space, X and 1 make eight; the NUL and the high bytes come out as one
    // piece of text.
    QTest::newRow("NUL and high bytes") << QByteArray("G1\0\xC3\xA9 X1", 8) << "WT_W";
}

void TestNcDiff::tokensGiveBackTheBlock()
{
    QFETCH(QByteArray, block);
    QFETCH(QString, kinds);
    QVERIFY(NcDiffCheck::tokensGiveBack(block));
    QString found;
    // The kind is used as an index into these four letters, so this relies on the values space 0,
    // word 1, comment 2 and text 3. Reordering the enumerators changes what the rows mean.
    for (const NcToken &t : ncTokens(block))
        found += QLatin1Char("_WCT"[t.kind]);
    QCOMPARE(found, kinds);
}

void TestNcDiff::numbersByValue_data()
{
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QByteArray>("normal");

    QTest::newRow("point at the end") << QByteArray("1.") << QByteArray("1");
    QTest::newRow("zeros") << QByteArray("01.000") << QByteArray("1");
    QTest::newRow("plus sign") << QByteArray("+14.10") << QByteArray("14.1");
    QTest::newRow("leading point") << QByteArray("-.5") << QByteArray("-0.5");
    // Zero loses its sign, so that -0.000 and 0 get the same normal form.
    QTest::newRow("minus zero") << QByteArray("-0.000") << QByteArray("0");
    QTest::newRow("block number") << QByteArray("0040") << QByteArray("40");
    // These are 28 digits, more than the roughly 17 a double can hold, so a normal form made by
    // way of a double would lose the last ones.
    QTest::newRow("long digits stay exact") << QByteArray("123456789012345678.0000000001")
                                            << QByteArray("123456789012345678.0000000001");
}

void TestNcDiff::numbersByValue()
{
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, normal);
    QCOMPARE(ncNormalNumber(written), normal);
}

void TestNcDiff::valuesWithinTolerance_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<bool>("within");

    // At every size, apart by just the tolerance is within it, a last-digit step more is not.
    QTest::newRow("millionths at the tolerance")
            << QByteArray("0.000001") << QByteArray("0.000002") << 1e-6 << true;
    // The values are 0.0000011 apart, a tenth over the tolerance of 0.000001.
    QTest::newRow("millionths a step past")
            << QByteArray("0.000001") << QByteArray("0.0000021") << 1e-6 << false;
    // Neither value is exact as a double, and doubles of this size lie about 2.3e-13 apart, so the
    // subtraction may come out a little over 1e-6. Some allowance for rounding is needed, and the
    // next row, 2e-6 apart, keeps it far below a step of the last digit.
    QTest::newRow("thousands at a millionth")
            << QByteArray("1061.854887") << QByteArray("1061.854888") << 1e-6 << true;
    QTest::newRow("thousands a step past a millionth")
            << QByteArray("1061.854887") << QByteArray("1061.854889") << 1e-6 << false;
    QTest::newRow("fifteen digits at the tolerance")
            << QByteArray("999999999999999") << QByteArray("999999999999998") << 1.0 << true;
    // The same pair as above, exactly 1 apart also as doubles. An allowance that grew with the
    // values up to half a unit would wrongly let it through.
    QTest::newRow("fifteen digits past half a unit")
            << QByteArray("999999999999999") << QByteArray("999999999999998") << 0.5 << false;
    // Doubles near 100000000 lie about 1.5e-8 apart, so the difference of 1e-7 is known only
    // roughly. It still has to be told from 5e-8 here and be accepted at 1e-7 in the next row,
    // which leaves little room for the allowance.
    QTest::newRow("fifteen digits past a tiny tolerance")
            << QByteArray("99999999.9999999") << QByteArray("99999999.9999998") << 5e-8 << false;
    QTest::newRow("fifteen digits at a tiny tolerance")
            << QByteArray("99999999.9999999") << QByteArray("99999999.9999998") << 1e-7 << true;
    QTest::newRow("a large tolerance and a millionth past it")
            << QByteArray("0") << QByteArray("1000.000001") << 1000.0 << false;
    // From -500.000001 to 499.999999 is exactly 1000, across zero, so the signs have to take part
    // in the difference.
    QTest::newRow("a large tolerance exactly")
            << QByteArray("-500.000001") << QByteArray("499.999999") << 1000.0 << true;
    QTest::newRow("no tolerance, the same value")
            << QByteArray("5.0") << QByteArray("5") << 0.0 << true;
    // The values are 1e-14 apart, about eleven steps of a double near 5. The allowance for
    // rounding has to be smaller than that, or a tolerance of 0 would no longer mean the same
    // value.
    QTest::newRow("no tolerance, a last-digit step")
            << QByteArray("5") << QByteArray("5.00000000000001") << 0.0 << false;
    // A tolerance far below the spacing of doubles has to act like none at all.
    QTest::newRow("the least tolerance, a last-digit step")
            << QByteArray("5") << QByteArray("5.00000000000001") << 1e-300 << false;
    QTest::newRow("the largest tolerance")
            << QByteArray("-999999999999999") << QByteArray("999999999999999") << 1e300 << true;
}

void TestNcDiff::valuesWithinTolerance()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(double, tolerance);
    QFETCH(bool, within);
    const double x = ncNumberValue(a);
    const double y = ncNumberValue(b);
    // The answer may depend neither on which file a value comes from nor on the sign the two
    // share, so the same pair is asked three ways.
    QCOMPARE(ncWithinTolerance(x, y, tolerance), within);
    QCOMPARE(ncWithinTolerance(y, x, tolerance), within);
    QCOMPARE(ncWithinTolerance(-x, -y, tolerance), within);
}

void TestNcDiff::tolerancesAsWritten_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("text");

    // Letters are taken in either case and given back as capitals, here z as Z.
    QTest::newRow("letters and a value") << "X,Y,z=0.001" << true << "X,Y,Z=0.001";
    // The value goes to these thirteen letters. F and S are not among them, so feeds and speeds
    // still have to match unless named.
    QTest::newRow("a bare value stands for the axes")
            << "0.01" << true << "A,B,C,I,J,K,R,U,V,W,X,Y,Z=0.01";
    QTest::newRow("not a number") << "X=abc" << false << "";
    QTest::newRow("negative") << "Z=-1" << false << "";
    QTest::newRow("no address") << "=1" << false << "";
    QTest::newRow("digits as an address") << "X1=1" << false << "";
    // A comma separates addresses before the equals sign; after it, 0,5 is refused instead of
    // being read as 0 or as 0.5.
    QTest::newRow("a comma is no decimal point") << "F=0,5" << false << "";
}

void TestNcDiff::tolerancesAsWritten()
{
    QFETCH(QString, spec);
    QFETCH(bool, valid);
    QFETCH(QString, text);
    NcOptions o;
    QString error;
    QCOMPARE(o.addTolerance(spec, &error), valid);
    // A refused tolerance must leave a message and an accepted one none. The rows for refused ones
    // also expect an empty text below, so nothing of them may be kept.
    QCOMPARE(error.isEmpty(), valid);
    QCOMPARE(o.tolerancesText(), text);
}

// Expected differences are written as described() prints them, and an empty text means that none
// may be found. A row states one direction; comparison() works out the other by itself, so no
// mirrored rows are needed.
void TestNcDiff::comparison_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("differences");

    const QByteArray prog = lines({"N10 G0 X0 Y0", "N20 G1 Z-1. F100", "N30 X5", "N40 Y5", "M30"});
    QTest::newRow("the same program") << prog << prog << QStringList {} << "";
    QTest::newRow("one block inserted is one difference")
            << prog
            << lines({"N10 G0 X0 Y0", "G4 P1", "N20 G1 Z-1. F100", "N30 X5", "N40 Y5", "M30"})
            << QStringList {} << "2 -/2";
    // Where one program is the other's equal end and a block more, the block put in is found
    // as it is between any two programs, also where it is the end's first but for letter case.
    QTest::newRow("a block put in before the whole program")
            << prog
            << lines({"G4 P1", "N10 G0 X0 Y0", "N20 G1 Z-1. F100", "N30 X5", "N40 Y5", "M30"})
            << QStringList {} << "2 -/1";
    QTest::newRow("a block put in that is the next one but for letter case")
            << lines({"G1 X1", "M30"}) << lines({"g1 x1", "G1 X1", "M30"}) << QStringList {}
            << "2 -/2";
    QTest::newRow("the same, file 1 the longer")
            << lines({"g1 x1", "G1 X1", "M30"}) << lines({"G1 X1", "M30"}) << QStringList {}
            << "1 2/-";
    QTest::newRow("a block put in that is the next one but for letter case, which counts")
            << lines({"G1 X1", "M30"}) << lines({"g1 x1", "G1 X1", "M30"}) << QStringList {"case"}
            << "2 -/1";
    QTest::newRow("one block deleted")
            << prog << lines({"N10 G0 X0 Y0", "N20 G1 Z-1. F100", "N40 Y5", "M30"})
            << QStringList {} << "1 3/-";
    QTest::newRow("a changed word")
            << prog << lines({"N10 G0 X0 Y0", "N20 G1 Z-1.5 F100", "N30 X5", "N40 Y5", "M30"})
            << QStringList {} << "c 2/2 Z:-1.>-1.5";
    // Words are matched by address, so Y2 and Z3 are not one word changed but a Y dropped and a Z
    // added. The common G1 and X1 keep the blocks together as a pair.
    QTest::newRow("a word added and one dropped")
            << lines({"G1 X1 Y2"}) << lines({"G1 X1 Z3"}) << QStringList {} << "c 1/1 Y:2>_ Z:_>3";
    // There is no kind for a moved block: it is lacking at its old place and extra at its new one.
    QTest::newRow("a block moved down")
            << lines({"A1", "B2", "C3", "D4"}) << lines({"A1", "C3", "D4", "B2"}) << QStringList {}
            << "1 2/-; 2 -/4";
    // The two middle blocks share no address, so nothing would be gained by showing them as one
    // changed block, though they stand at the same place.
    QTest::newRow("unlike blocks are not paired")
            << lines({"G0", "G1 X1 Y2 F100", "M30"}) << lines({"G0", "M5", "M30"}) << QStringList {}
            << "1 2/-; 2 -/2";
    QTest::newRow("letter case is ignored")
            << lines({"g01 x1. (rough)"}) << lines({"G01 X1. (ROUGH)"}) << QStringList {} << "";
    QTest::newRow("letter case counts when asked")
            << lines({"g01 x1."}) << lines({"G01 X1."}) << QStringList {"case"}
            << "c 1/1 G:01>01 X:1.>1."; // the marks, not the values, hold the words whole
    // The literals are cut after \x98 because a hex escape takes in every hex digit that follows:
    // with the 5 directly behind it, it would be read as \x985.
    QTest::newRow("Windows-1252 comments fold as text") << lines({"M6 T1 (\xC3\x98"
                                                                  "5 FR\xC3\x84SER)"})
                                                        << lines({"M6 T1 (\xC3\xB8"
                                                                  "5 fr\xC3\xA4ser)"})
                                                        << QStringList {} << "";
    // No word differs here, only the spacing, so the whole block is given as one entry without an
    // address.
    QTest::newRow("spaces count") << lines({"G1 X1"}) << lines({"G1  X1"}) << QStringList {}
                                  << "c 1/1 :G1 X1>G1  X1";
    QTest::newRow("spaces ignored") << lines({"G1 X1", "X 16.339"}) << lines({"G1X1", "X16.339"})
                                    << QStringList {"-w"} << "";
    QTest::newRow("spaces at the ends of a block never count")
            << lines({"G1 X1 EOB"}) << lines({"  G1 X1EOB"}) << QStringList {} << "";
    // Here the last spaces lie inside the comment, which runs to the end of the block, and not
    // beside it. They are still left out, even with letter case counting.
    QTest::newRow("spaces after a comment that runs to the end never count")
            << lines({"G1 X1 ;NOTE ", "M5 (OPEN  "}) << lines({"G1 X1 ;NOTE", "M5 (OPEN"})
            << QStringList {"case"} << "";
    QTest::newRow("renumbered blocks differ")
            << lines({"N10 G1 X1", "N20 G1 X2"}) << lines({"N100 G1 X1", "N200 G1 X2"})
            << QStringList {} << "c 1/1 N:10>100; c 2/2 N:20>200";
    // The second block has a number in file 1 alone and the third in file 2 alone, so a number has
    // to be passed over also where it has no counterpart.
    QTest::newRow("block numbers ignored, also where one side has none")
            << lines({"N10 G1 X1", "N20 G1 X2", "G1 X3"})
            << lines({"N100 G1 X1", "G1 X2", "N5 G1 X3"}) << QStringList {"N"} << "";
    // N20 is on G1 X2 in file 1 but on G1 X1 in file 2. Lining up by number would pair the wrong
    // blocks; by content, just the G4 is new.
    QTest::newRow("renumbered with an insertion at the top")
            << lines({"N10 G1 X1", "N20 G1 X2", "N30 M5"})
            << lines({"N10 G4 P1", "N20 G1 X1", "N30 G1 X2", "N40 M5"}) << QStringList {"N"}
            << "2 -/1";
    QTest::newRow("comments differ") << lines({"G1 X1 (ROUGH)"}) << lines({"G1 X1 (FINISH)"})
                                     << QStringList {} << "c 1/1 :(ROUGH)>(FINISH)";
    QTest::newRow("comments ignored") << lines({"G1 X1 (ROUGH)", "(ONLY A NOTE)", "M5 ; STOP"})
                                      << lines({"G1 X1", "M5"}) << QStringList {"comments"} << "";
    QTest::newRow("reformatted numbers differ as written")
            << lines({"G1 X1."}) << lines({"G01 X1.0"}) << QStringList {}
            << "c 1/1 G:1>01 X:1.>1.0";
    QTest::newRow("numbers by value")
            << lines({"N0040 G1 X1. Y+1 Z-.5"}) << lines({"N40 G01 X1.0 Y01.000 Z-0.50"})
            << QStringList {"value"} << "";
    // X is 0.0004 and Z 0.0005 apart, both under 0.001, and F is 0.5 apart under 1. The two option
    // words add up instead of the second replacing the first.
    QTest::newRow("within tolerance is the same")
            << lines({"G1 X1.0004 Z-1.", "F100"}) << lines({"G1 X1. Z-1.0005", "F100.5"})
            << QStringList {"tol X,Z=0.001", "tol F=1"} << "";
    QTest::newRow("beyond tolerance is changed")
            << lines({"G1 Z-1."}) << lines({"G1 Z-1.5"}) << QStringList {"tol Z=0.001"}
            << "c 1/1 Z:-1.>-1.5";
    // As doubles, 1.3 - 1.0 gives slightly more than 0.3, so a plain comparison with the tolerance
    // would call this a change.
    QTest::newRow("tolerance on the edge holds")
            << lines({"Z1.3"}) << lines({"Z1.0"}) << QStringList {"tol Z=0.3"} << "";
    // Within a tolerance means the decimals as written, whatever the size of the values.
    QTest::newRow("a step of the last digit over a small tolerance differs")
            << lines({"G1 X1061.854887"}) << lines({"G1 X1061.854889"})
            << QStringList {"tol X=0.000001"} << "c 1/1 X:1061.854887>1061.854889";
    QTest::newRow("large values apart by just the tolerance are within it")
            << lines({"G1 X1235.5022", "G1 Y99999.999"}) << lines({"G1 X1235.5023", "G1 Y100000."})
            << QStringList {"tol X=0.0001", "tol Y=0.001"} << "";
    QTest::newRow("fifteen-digit values a unit apart under half a unit differ")
            << lines({"G1 X999999999999999"}) << lines({"G1 X999999999999998"})
            << QStringList {"tol X=0.5"} << "c 1/1 X:999999999999999>999999999999998";
    QTest::newRow("a millionth past a large tolerance differs")
            << lines({"G1 X0"}) << lines({"G1 X1000.000001"}) << QStringList {"tol X=1000"}
            << "c 1/1 X:0>1000.000001";
    // More addresses with tolerances than one byte can number: Z's is the last of them.
    QStringList manyAddresses;
    // Two first letters with 26 second and 26 third ones give 1352 addresses, AAA to BZZ, which
    // share one tolerance of 0.001.
    for (char a = 'A'; a <= 'B'; ++a) {
        for (char b = 'A'; b <= 'Z'; ++b) {
            for (char c = 'A'; c <= 'Z'; ++c)
                manyAddresses.append(QString::fromLatin1(std::string {a, b, c}));
        }
    }
    const QString manyTolerances
            = QStringLiteral("tol ") + manyAddresses.join(u',') + QStringLiteral("=0.001");
    QTest::newRow("the tolerance of an address after 1352 others")
            << lines({"G1 Z1.0 AAB1", "G1 Z2.0 AAB1"}) << lines({"G1 Z1.4 AAB1", "G1 Z2.6 AAB1"})
            << QStringList {manyTolerances, "tol Z=0.5"} << "c 2/2 Z:2.0>2.6";
    QTest::newRow("tolerance of other addresses does not apply")
            << lines({"G1 Y1.0004"}) << lines({"G1 Y1."}) << QStringList {"tol X=0.001"}
            << "c 1/1 Y:1.0004>1.";
    QTest::newRow("re-posted with new rounding and one inserted block")
            << lines({"G1 Z-1.0004", "G1 Z-1.0007", "G1 Z-1.0001", "G1 Z-1.0003", "M30"})
            << lines({"G1 Z-1.", "G1 Z-1.001", "G4 P2", "G1 Z-1.", "G1 Z-1.", "M30"})
            << QStringList {"tol Z=0.001"} << "2 -/3";
    // Each word has its equal in the other block, so there is no single word to name and the two
    // blocks are given whole.
    QTest::newRow("word order counts") << lines({"G1 X1 Y2"}) << lines({"Y2 X1 G1"})
                                       << QStringList {} << "c 1/1 :G1 X1 Y2>Y2 X1 G1";
    QTest::newRow("word order ignored")
            << lines({"G1 X1 Y2", "G0 Z5"}) << lines({"Y2 X1 G1", "Z5 G0"}) << QStringList {"order"}
            << "";
    QTest::newRow("word order ignored still finds the change")
            << lines({"G1 X1 Y2"}) << lines({"Y3 X1 G1"}) << QStringList {"order"} << "c 1/1 Y:2>3";
    // Where blocks could pair in more than one way alike, the same ones pair whichever file
    // comes first (the test checks the other way round too).
    QTest::newRow("a block alike two others pairs with the one at its place")
            << lines({"G0 Z5", "G1 X-5.050 Y7.589", "X5", "M30"})
            << lines({"G0 Z5", "G1 X3.5 Y0 F100", "G1 X3.5 Y0 F200", "M30"}) << QStringList {}
            << "c 2/2 X:-5.050>3.5 Y:7.589>0 F:_>100; 1 3/-; 2 -/3";
    // Of blocks alike in words, the one a reader takes for the partner is the one nearest in
    // value, wherever it stands: a cut's last point and the next program's end of the cut.
    QTest::newRow("of two blocks alike in words the nearer in value pairs")
            << lines({"G0 Z5", "G1 X0.445299", "G1 X0.445301 Y0.057483", "G1 X0.581661 Y0.01485",
                      "G1 X0.691282 Y-0.000016", "G0 Z0.11811", "M5"})
            << lines({"G0 Z5", "G1 X139.4", "G1 Y-0.01", "G0 Z3", "M5"}) << QStringList {}
            << "c 2/2 X:0.445299>139.4; 1 3/-; 1 4/-; c 5/3 X:0.691282>_ Y:-0.000016>-0.01; "
               "c 6/4 Z:0.11811>3";
    QTest::newRow("the nearer in value pairs though a code differs")
            << lines({"G1 X10 Y10", "G1 X20.5 Y20", "M30"}) << lines({"G0 X20 Y20", "M30"})
            << QStringList {} << "1 1/-; c 2/1 G:1>0 X:20.5>20";
    // Y20 and Y20.0001 are within 0.001 and are left out of the words, while X is 0.5 apart and
    // stays.
    QTest::newRow("the nearer in value pairs under tolerances")
            << lines({"G1 X10 Y10", "G1 X20.5 Y20", "M30"}) << lines({"G1 X20 Y20.0001", "M30"})
            << QStringList {"tol X,Y=0.001"} << "1 1/-; c 2/1 X:20.5>20";
    // A 1 with 400 zeros is beyond the largest double, about 1.8e308, so the value has no finite
    // double. The distance must still come out as large, so that Y5, which is 4 away from Y1, gets
    // the pair.
    QTest::newRow("a value too long for a double is far from a short one")
            << lines({"G1 X1 Y5", "G1 X1 Y1" + QByteArray(400, '0'), "M30"})
            << lines({"G1 Y1", "M30"}) << QStringList {} << "c 1/1 X:1>_ Y:5>1; 1 2/-";
    QTest::newRow("a block alike two the same pairs with the first")
            << lines({"M5", "G0 Z5", "Y5", "M30"})
            << lines({"G0 Z2.5", "G1 X-1 Y0 F100", "G0 Z2.5", "M30"}) << QStringList {}
            << "1 1/-; c 2/1 Z:5>2.5; 1 3/-; 2 -/2; 2 -/3";
    // Each pair's values 102 apart, so only the blocks themselves tell the pairings apart.
    QTest::newRow("two runs crosswise alike")
            << lines({"G1 X2 Y2 F100", "G1 X1 Y1 F100", "G0 Z2.5", "G2 X4 Y2 I2 J0"})
            << lines({"G1 X2 Y2 F100", "G0 Z104.5", "G1 X2 Y2 F200", "G2 X4 Y2 I2 J0"})
            << QStringList {} << "1 2/-; c 3/2 Z:2.5>104.5; 2 -/3";
    // Pairs may not cross, so only one of the two swapped blocks can stay paired. G0 Z-1 does, and
    // G0 Z2.5 is listed once for each file; the other way round it has to be the same one.
    QTest::newRow("two blocks swapped keep the same one in place")
            << lines({"G1 X1", "G0 Z-1", "G0 Z2.5", "M30"})
            << lines({"G1 X1", "G0 Z2.5", "G0 Z-1", "M30"}) << QStringList {} << "2 -/2; 1 3/-";
    QTest::newRow("both empty") << QByteArray() << QByteArray() << QStringList {} << "";
    QTest::newRow("file 1 empty") << QByteArray() << lines({"G0 X1", "M30"}) << QStringList {}
                                  << "2 -/1; 2 -/2";
    QTest::newRow("file 2 empty") << lines({"G0 X1"}) << QByteArray() << QStringList {} << "1 1/-";
    QTest::newRow("LF against CR line ends")
            << lines({"G1 X1", "G1 X2"}, "\n") << lines({"G1 X1", "G1 X3"}, "\r") << QStringList {}
            << "c 2/2 X:2>3";
    // Between a marker and the line end after it there is nothing, and that empty block is
    // skipped, so both programs have two blocks on the same lines.
    QTest::newRow("EOB markers against plain lines")
            << lines({"G1 X1 EOB", "G1 X2 EOB"}) << lines({"G1 X1", "G1 X3"}) << QStringList {}
            << "c 2/2 X:2>3";
}

void TestNcDiff::comparison()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(QStringList, options);
    QFETCH(QString, differences);
    const NcComparison c = ncCompare(a, b, optionsFrom(options));
    QCOMPARE(described(c), differences);
    QCOMPARE(NcDiffCheck::inconsistency(c), QString());
    QCOMPARE(c.summary.total(), qint64(c.differences.size()));
    // Runs the comparison again with the files exchanged, under options built afresh from the same
    // words.
    QCOMPARE(mirrorFault(c, ncCompare(b, a, optionsFrom(options))), QString());
}

void TestNcDiff::summaryNamesTheLargestDifferences()
{
    NcOptions o;
    QVERIFY(o.addTolerance(QStringLiteral("Z=0.001"), nullptr));
    const QByteArray a = lines({"G1 X1 Z-1.", "G1 X2 Z-2.", "G1 Z-3.0004", "G1 X5 Z-4."});
    const QByteArray b = lines({"G1 X1.2 Z-1.5", "G1 X2.5 Z-2.1", "G1 Z-3.", "G1 X5 Z-4.0002"});
    const NcComparison c = ncCompare(a, b, o);
    QCOMPARE(c.summary.changed, 2);
    QCOMPARE(c.summary.withinTolerance, 2);
    // There is one entry for an address, its largest difference, so four differing words on two
    // lines give two entries.
    QCOMPARE(c.summary.largest.size(), 2);
    QCOMPARE(c.summary.largest[0].address, QByteArray("X"));
    QCOMPARE(c.summary.largest[0].difference, 0.5);
    QCOMPARE(c.summary.largest[0].line1, 2);
    QCOMPARE(c.summary.largest[1].address, QByteArray("Z"));
    QCOMPARE(c.summary.largest[1].difference, 0.5);
    QCOMPARE(c.summary.largest[1].line1, 1);
    QCOMPARE(c.summary.largestWithinTolerance.size(), 1);
    QCOMPARE(c.summary.largestWithinTolerance[0].address, QByteArray("Z"));
    // 3.0004 has no exact double, so the subtraction leaves a tiny error and the result is
    // compared with some slack.
    QVERIFY(qAbs(c.summary.largestWithinTolerance[0].difference - 0.0004) < 1e-12);
    QCOMPARE(c.summary.largestWithinTolerance[0].line1, 3);
    // The words say where they stand, for the window's marks.
    const NcWordDifference &z = c.words(c.differences[0])[1];
    // Start and length count in the whole program text and take in the address, so this gives Z-1.
    // and not just the value.
    QCOMPARE(a.mid(z.start1, z.length1), QByteArray("Z-1."));
    QCOMPARE(b.mid(z.start2, z.length2), QByteArray("Z-1.5"));
}

// For a block only in file 2, after1 is the index, counted from 0, of the block in file 1 that it
// would follow: X9 comes after A1, index 0, and D4 after C3, index 2.
void TestNcDiff::lackingSideSaysWhereTheBlockWouldBe()
{
    const NcComparison c
            = ncCompare(lines({"A1", "B2", "C3"}), lines({"A1", "X9", "B2", "C3", "D4"}), {});
    QCOMPARE(described(c), QStringLiteral("2 -/2; 2 -/5"));
    QCOMPARE(c.differences[0].after1, 0); // after A1
    QCOMPARE(c.differences[1].after1, 2); // after C3
    // The equal blocks B2 and C3 lie between the two differences, so these do not run together but
    // make two hunks, numbered from 0.
    QCOMPARE(c.differences[0].hunk, 0);
    QCOMPARE(c.differences[1].hunk, 1);
    QCOMPARE(c.summary.hunks, 2);
}

void TestNcDiff::reportSaysWhatChanged_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<QByteArray>("report"); // the lines after the summary

    // G3 and G2 are names of motions, not quantities, so no difference in brackets follows. An
    // amount gets one, as X1 -> X1.5 (0.5) below.
    QTest::newRow("a code differs in kind, with no amount")
            << lines({"G3 X1 Y1 I1 J0"}) << lines({"G2 X1 Y1 I1 J0"})
            << QByteArray("Line 1 / 1: changed: G3 -> G2\r\n");
    QTest::newRow("a code written another way has no amount of 0")
            << lines({"G1 X1"}) << lines({"G01 X1"})
            << QByteArray("Line 1 / 1: changed: G1 -> G01\r\n");
    // The second block holds five changed codes, and none of them may carry a difference, although
    // H1 to H3 could be subtracted.
    QTest::newRow("block number, program number, tool, offsets and M codes")
            << lines({"O100", "N10 T1 D1 H1 M6"}) << lines({"O200", "N20 T2 D2 H3 M8"})
            << QByteArray("Line 1 / 1: changed: O100 -> O200\r\n"
                          "Line 2 / 2: changed: N10 -> N20, T1 -> T2, D1 -> D2, H1 -> H3, M6 -> "
                          "M8\r\n");
    QTest::newRow("an amount keeps its difference beside a code")
            << lines({"G1 X1 F100"}) << lines({"G0 X1.5 F100"})
            << QByteArray("Line 1 / 1: changed: G1 -> G0, X1 -> X1.5 (0.5)\r\n");
    // As words, T0 M6 and a comment have nothing in common and would be listed as two blocks, each
    // in one file. That the comment holds just the other block's text makes them one change.
    QTest::newRow("a block commented out is one changed block")
            << lines({"G0 Z3.0", "T0 M6", "G17"}) << lines({"G0 Z3.0", "( T0 M6 )", "G17"})
            << QByteArray("Line 2 / 2: changed, commented out: T0 M6\r\n");
    QTest::newRow("and uncommented the other way round")
            << lines({"G0 Z3.0", "( T0 M6 )", "G17"}) << lines({"G0 Z3.0", "T0 M6", "G17"})
            << QByteArray("Line 2 / 2: changed, uncommented: T0 M6\r\n");
    QTest::newRow("commented out with a semicolon, in another letter case")
            << lines({"G64", "M8"}) << lines({"G64", ";m8"})
            << QByteArray("Line 2 / 2: changed, commented out: M8\r\n");
    // T1 inside the comment against T0 outside is enough to break the match, so the two blocks are
    // listed apart.
    QTest::newRow("a comment of other words is not the block commented out")
            << lines({"G0 Z3.0", "T0 M6", "G17"}) << lines({"G0 Z3.0", "( T1 M6 )", "G17"})
            << QByteArray("Line 2 / -: only in file 1: T0 M6\r\n"
                          "Line - / 2: only in file 2: ( T1 M6 )\r\n");
}

// The report's lines as a programmer reads them, from the comparison of two programs.
void TestNcDiff::reportSaysWhatChanged()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(QByteArray, report);
    const NcComparison c = ncCompare(a, b, NcOptions());
    QCOMPARE(NcDiffCheck::inconsistency(c), QString());
    const QByteArray text = NcReport::text(c, "\r\n");
    // The summary is the first line of the report and is cut off here, as the rows hold only what
    // follows it. Without a line feed indexOf() gives -1 and the whole text would be compared.
    QCOMPARE(text.mid(text.indexOf('\n') + 1), report);
}

void TestNcDiff::commentedOutMirrorsUncommented_data()
{
    QTest::addColumn<QByteArray>("a"); // the middle block of three
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("forth"); // the report's lines for a against b
    QTest::addColumn<QByteArray>("back"); // and for b against a

    QTest::newRow("in parentheses")
            << QByteArray("T0 M6") << QByteArray("( T0 M6 )") << QStringList()
            << QByteArray("Line 2 / 2: changed, commented out: T0 M6\r\n")
            << QByteArray("Line 2 / 2: changed, uncommented: T0 M6\r\n");
    QTest::newRow("after a semicolon, a comment of its own inside")
            << QByteArray("T0 M6 (TOOL)") << QByteArray(";T0 M6 (TOOL)") << QStringList()
            << QByteArray("Line 2 / 2: changed, commented out: T0 M6 (TOOL)\r\n")
            << QByteArray("Line 2 / 2: changed, uncommented: T0 M6 (TOOL)\r\n");
    // The report quotes the block that is not commented out, as written with its two spaces, in
    // both directions.
    QTest::newRow("spaces ignored: spaced otherwise inside")
            << QByteArray("T0  M6") << QByteArray("(T0M6)") << QStringList {"-w"}
            << QByteArray("Line 2 / 2: changed, commented out: T0  M6\r\n")
            << QByteArray("Line 2 / 2: changed, uncommented: T0  M6\r\n");
    // What stands in the comment is compared under the options in force, so with spaces counting,
    // two spaces against one are enough to tell the texts apart.
    QTest::newRow("spaces count: spaced otherwise is another text")
            << QByteArray("T0  M6") << QByteArray("(T0 M6)") << QStringList()
            << QByteArray("Line 2 / -: only in file 1: T0  M6\r\n"
                          "Line - / 2: only in file 2: (T0 M6)\r\n")
            << QByteArray("Line 2 / -: only in file 1: (T0 M6)\r\n"
                          "Line - / 2: only in file 2: T0  M6\r\n");
    QTest::newRow("letter case counts: another case inside is another text")
            << QByteArray("t0 m6") << QByteArray("( T0 M6 )") << QStringList {"case"}
            << QByteArray("Line 2 / -: only in file 1: t0 m6\r\n"
                          "Line - / 2: only in file 2: ( T0 M6 )\r\n")
            << QByteArray("Line 2 / -: only in file 1: ( T0 M6 )\r\n"
                          "Line - / 2: only in file 2: t0 m6\r\n");
    QTest::newRow("letter case counts, the same case inside")
            << QByteArray("T0 M6") << QByteArray("(T0 M6)") << QStringList {"case"}
            << QByteArray("Line 2 / 2: changed, commented out: T0 M6\r\n")
            << QByteArray("Line 2 / 2: changed, uncommented: T0 M6\r\n");
    QTest::newRow("numbers by value inside")
            << QByteArray("G01 X1.") << QByteArray("(G1 X1)") << QStringList {"value"}
            << QByteArray("Line 2 / 2: changed, commented out: G01 X1.\r\n")
            << QByteArray("Line 2 / 2: changed, uncommented: G01 X1.\r\n");
    // With comments ignored, the commented block has nothing left, so T0 M6 has no partner and is
    // listed for one file alone.
    QTest::newRow("comments ignored: the commented block is no block")
            << QByteArray("T0 M6") << QByteArray("( T0 M6 )") << QStringList {"comments"}
            << QByteArray("Line 2 / -: only in file 1: T0 M6\r\n")
            << QByteArray("Line - / 2: only in file 2: T0 M6\r\n");
    // The comment ends at the parenthesis after X, so the line holds the comment "( T0 M6 (X)" and
    // a loose ")". That is not the other block in a comment, and the pieces are listed as words
    // dropped, added and changed.
    QTest::newRow("a parenthesis inside ends the comment early")
            << QByteArray("T0 M6 (X)") << QByteArray("( T0 M6 (X) )") << QStringList()
            << QByteArray("Line 2 / 2: changed: T0 -> (none), M6 -> (none), (none) -> ( T0 M6 "
                          "(X), (X) -> )\r\n")
            << QByteArray("Line 2 / 2: changed: ( T0 M6 (X) -> (none), (none) -> T0, (none) "
                          "-> M6, ) -> (X)\r\n");
    // Without its closing parenthesis the comment takes in the same words, yet does not count as
    // the block commented out.
    QTest::newRow("a comment left open is not the block commented out")
            << QByteArray("T0 M6") << QByteArray("( T0 M6") << QStringList()
            << QByteArray("Line 2 / -: only in file 1: T0 M6\r\n"
                          "Line - / 2: only in file 2: ( T0 M6\r\n")
            << QByteArray("Line 2 / -: only in file 1: ( T0 M6\r\n"
                          "Line - / 2: only in file 2: T0 M6\r\n");
    // Neither side is outside a comment, so nothing was commented out or uncommented; the whole
    // comment is given as the change.
    QTest::newRow("a comment on both sides is a changed comment")
            << QByteArray("(T0 M6)") << QByteArray(";T0 M6") << QStringList()
            << QByteArray("Line 2 / 2: changed: (T0 M6) -> ;T0 M6\r\n")
            << QByteArray("Line 2 / 2: changed: ;T0 M6 -> (T0 M6)\r\n");
}

// Whichever file is File 1, a block commented out in one is the same one changed block, said
// the other way round, with the counts of the summary mirrored.
void TestNcDiff::commentedOutMirrorsUncommented()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, forth);
    QFETCH(QByteArray, back);
    const NcOptions o = optionsFrom(options);
    const QByteArray text1 = "G0 Z3.0\r\n" + a + "\r\nG17\r\n";
    const QByteArray text2 = "G0 Z3.0\r\n" + b + "\r\nG17\r\n";
    const NcComparison there = ncCompare(text1, text2, o);
    const NcComparison again = ncCompare(text2, text1, o);
    QCOMPARE(NcDiffCheck::inconsistency(there), QString());
    QCOMPARE(NcDiffCheck::inconsistency(again), QString());
    const QByteArray report1 = NcReport::text(there, "\r\n");
    const QByteArray report2 = NcReport::text(again, "\r\n");
    QCOMPARE(report1.mid(report1.indexOf('\n') + 1), forth);
    QCOMPARE(report2.mid(report2.indexOf('\n') + 1), back);
    QCOMPARE(again.summary.changed, there.summary.changed);
    // With the files exchanged, a block only in file 1 is one only in file 2, so these two counts
    // cross over, while the changed blocks above stay as many.
    QCOMPARE(again.summary.onlyIn1, there.summary.onlyIn2);
    QCOMPARE(again.summary.onlyIn2, there.summary.onlyIn1);
}

namespace {

// A program of n blocks from a small vocabulary, so that blocks repeat as real programs' do.
QList<QByteArray> randomProgram(std::mt19937 &rng, int n)
{
    // Five shapes with seven values in each place allow 5 x 7 x 7 = 245 different blocks, so a
    // program of 300 must repeat some.
    static const char *shapes[]
            = {"G1 X%1 Y%2", "G0 Z%1 F%2", "G1 Z-%1 F%2", "M%1 S%2", "(T%1 D%2)"};
    std::uniform_int_distribution<int> shape(0, 4);
    std::uniform_int_distribution<int> value(0, 6);
    QList<QByteArray> blocks;
    // The first arg() fills %1 with 0 to 6 and the second fills %2 with 0 to 60 in tens, so a
    // shape may become G1 X3 Y40.
    for (int k = 0; k < n; ++k)
        blocks.append(QString::fromLatin1(shapes[shape(rng)])
                              .arg(value(rng))
                              .arg(value(rng) * 10)
                              .toLatin1());
    return blocks;
}

QByteArray joined(const QList<QByteArray> &blocks)
{
    QByteArray text;
    for (const QByteArray &b : blocks)
        text += b + "\r\n";
    return text;
}

} // namespace

void TestNcDiff::randomPairsAreAccountedFor_data()
{
    QTest::addColumn<int>("blocks");
    QTest::addColumn<int>("edits");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("few edits") << 300 << 5 << QStringList {};
    QTest::newRow("many edits") << 300 << 200 << QStringList {};
    QTest::newRow("with tolerance") << 300 << 30 << QStringList {"tol X,Y,Z=1"};
    QTest::newRow("word order and spaces") << 300 << 30 << QStringList {"order", "-w"};
    // With twice as many edits as blocks, little of the first program is left in place, and long
    // gaps without equal blocks have to be paired.
    QTest::newRow("long runs of unlike blocks") << 60 << 120 << QStringList {};
}

void TestNcDiff::randomPairsAreAccountedFor()
{
    QFETCH(int, blocks);
    QFETCH(int, edits);
    QFETCH(QStringList, options);
    const NcOptions o = optionsFrom(options);
    // The fixed seed repeats the same rounds on every run with one standard library. The generator
    // is made once, outside the loop, so that each of the twenty rounds goes on to other programs.
    std::mt19937 rng(11);
    for (int round = 0; round < 20; ++round) {
        const QList<QByteArray> a = randomProgram(rng, blocks);
        QList<QByteArray> b = a;
        std::uniform_int_distribution<int> kind(0, 2);
        for (int e = 0; e < edits; ++e) {
            // The position may be one past the last block. That is right for an insertion, which
            // then appends, but not for removing or replacing; those two check for it and leave
            // the program as it is.
            const int at = std::uniform_int_distribution<int>(0, int(b.size()))(rng);
            const QByteArray block = randomProgram(rng, 1).constFirst();
            switch (kind(rng)) {
            case 0:
                b.insert(at, block);
                break;
            case 1:
                if (at < b.size())
                    b.remove(at);
                break;
            default:
                if (at < b.size())
                    b[at] = block;
            }
        }
        const QByteArray text1 = joined(a);
        const QByteArray text2 = joined(b);
        const NcComparison c = ncCompare(text1, text2, o);
        QCOMPARE(NcDiffCheck::inconsistency(c), QString());
        // An insertion or a removal accounts for one difference and a replacement by an unlike
        // block for two, one for each file. Three for an edit leaves some room above that: five
        // edits may give up to 15 differences.
        QVERIFY(c.summary.total() <= 3 * edits);
        QVERIFY(ncCompare(text1, text1, o).differences.isEmpty());
    }
}

void TestNcDiff::unrelatedProgramsStillGiveACorrectResult()
{
    std::mt19937 rng(5);
    QList<QByteArray> a;
    QList<QByteArray> b;
    // Past the exact search's limit: no unique blocks to anchor on and nothing in common.
    for (int k = 0; k < 6000; ++k) {
        // File 1 draws X0 to X2 and file 2 draws X3 to X5, so no block of one equals a block of
        // the other, and each kind comes about 2000 times.
        a.append("G1 X" + QByteArray::number(int(rng() % 3)));
        b.append("G1 X" + QByteArray::number(3 + int(rng() % 3)));
    }
    const NcComparison c = ncCompare(joined(a), joined(b), {});
    QCOMPARE(NcDiffCheck::inconsistency(c), QString());
    // The blocks differ just in the value of X, which makes them alike enough to pair, and both
    // programs are equally long, so each block finds a partner.
    QCOMPARE(c.summary.changed, 6000);
}

void TestNcDiff::stoppingGivesNothing()
{
    std::mt19937 rng(3);
    const QByteArray text = joined(randomProgram(rng, 200000));
    int asked = 0;
    // Returning false asks for a stop. The first two calls let the work go on and the third stops
    // it, so the comparison has to ask at least three times for the test to pass.
    const NcComparison c = ncCompare(text, text + "M30\r\n", {}, [&](int) { return ++asked < 3; });
    QVERIFY(c.cancelled);
    QVERIFY(c.differences.isEmpty());
    // A stopped comparison may not hand out half a result, so even the blocks already read are
    // left out.
    QVERIFY(c.blocks1.isEmpty());
}

// Pairing and explaining a program with many differences tell the bar how far they have come,
// never less than before, and a stop in the middle of either is the last thing asked.
void TestNcDiff::progressMovesWithinEachLongStage()
{
    std::mt19937 rng(5);
    const QList<QByteArray> blocks = randomProgram(rng, 200000);
    QList<QByteArray> edited = blocks;
    // Every tenth block gets one word more, which makes 20000 changed blocks spread over the
    // program, enough for both stages to last a while.
    for (qsizetype k = 0; k < edited.size(); k += 10)
        edited[k] += " F7";
    const QByteArray a = joined(blocks);
    const QByteArray b = joined(edited);
    // On one thread, every piece of the explaining is told.
    NcCores::onSharedThread = true;
    // The flag is shared by the whole process, and QVERIFY leaves the function at once when it
    // fails. The guard resets it on each way out, so that later tests are not left on one thread.
    const auto allCores = qScopeGuard([] { NcCores::onSharedThread = false; });
    QList<int> told;
    const NcComparison c = ncCompare(a, b, {}, [&](int permille) {
        told.append(permille);
        return true;
    });
    QVERIFY(!c.cancelled);
    // The same value may be told twice, but none may be smaller than the one before it.
    QVERIFY(std::is_sorted(told.cbegin(), told.cend()));
    // Counts the different values from the first bound up to, but not including, the second. A
    // stage that tells the same value again and again counts as one and so fails the checks below.
    auto within = [&](int from, int to) {
        QSet<int> values;
        for (const int permille : std::as_const(told)) {
            if (permille >= from && permille < to)
                values.insert(permille);
        }
        return values.size();
    };
    QVERIFY2(within(NcStage::Pairing, NcStage::Explaining) >= 3, "pairing stands still");
    QVERIFY2(within(NcStage::Explaining, NcStage::Done) >= 3, "explaining stands still");

    // Stops once in either stage. The flag set above still holds, so these runs stay on one thread
    // as well.
    for (const int stage : {NcStage::Pairing, NcStage::Explaining}) {
        int inStage = 0;
        int askedAfterStop = 0;
        bool stopped = false;
        const NcComparison stoppedHalfway = ncCompare(a, b, {}, [&](int permille) {
            // Any call that comes after the stop is counted here, and the count has to stay 0.
            if (stopped) {
                ++askedAfterStop;
                return false;
            }
            // The second value above the start of the stage is the one that stops the work.
            // Because && checks the value first, calls up to and including the start are not
            // counted.
            stopped = permille > stage && ++inStage == 2;
            return !stopped;
        });
        QVERIFY(stopped);
        QVERIFY(stoppedHalfway.cancelled);
        QCOMPARE(askedAfterStop, 0);
    }
}

// Makes a main() with a QCoreApplication, so the tests run without a display. The class is
// declared in a .cpp file, so the code moc generates for it has to be included at the end of that
// same file.
QTEST_GUILESS_MAIN(TestNcDiff)
void TestNcDiff::theMemoryBoundKeepsTheFirstDifferences()
{
    QByteArray a;
    QByteArray b;
    for (int k = 0; k < 50; ++k) {
        a += "G1 X" + QByteArray::number(k) + " Y1\r\n";
        b += "G1 X" + QByteArray::number(k) + (k % 5 ? " Y1\r\n" : " Y2\r\n");
    }
    const NcComparison all = ncCompare(a, b, NcOptions());
    QCOMPARE(all.differences.size(), 10);
    // 0 means that no bound was reached; otherwise this is the number of differences kept.
    QCOMPARE(all.boundedAt, 0);
    NcLimits limits;
    // The bound is given in bytes, so room for exactly three differences is worked out from the
    // size reckoned for one.
    limits.differenceBytes = 3 * NcLimits::kBytesPerDifference;
    const NcComparison first = ncCompare(a, b, NcOptions(), {}, limits);
    QCOMPARE(first.boundedAt, 3);
    QCOMPARE(first.differences.size(), 3);
    // The summary counts the three that were kept, not the ten there are.
    QCOMPARE(first.summary.total(), 3);
    QCOMPARE(NcReport::boundMessage(first), "more than 3 differences: the programs look unrelated");
    QCOMPARE(NcReport::boundMessage(all), QByteArray());
    // The bound may cut off just the end of the list: what is kept has to stand on the same lines
    // and read the same as without it.
    for (int k = 0; k < 3; ++k) {
        QCOMPARE(first.line1(first.differences[k]), all.line1(all.differences[k]));
        QCOMPARE(NcReport::differenceLine(first, first.differences[k]),
                 NcReport::differenceLine(all, all.differences[k]));
    }
    // A bound the differences stay under changes nothing.
    limits.differenceBytes = 10 * NcLimits::kBytesPerDifference + 1;
    // The limit is one byte more than ten differences need, so all ten fit and the whole report,
    // summary included, must be the same as without a limit.
    QCOMPARE(NcReport::text(ncCompare(a, b, NcOptions(), {}, limits)), NcReport::text(all));
}

#include "tst_ncdiff.moc"
