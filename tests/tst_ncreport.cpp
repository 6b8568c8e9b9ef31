/*
 * Checks the text and the JSON that NcReport makes from an NcComparison. Nothing is compared here:
 * the tests build the result by hand, most of them by cutting two texts into blocks with
 * comparison(), appending differences with add() and assigning the summary fields directly.
 * Differences and summary are therefore independent inputs, and a test that needs both must set
 * both. Tests with a table read their rows from the slot of the same name ending in _data.
 */
#include "ncreport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {
// A difference made by hand, with its words.
struct Made
{
    NcDifference difference;
    QList<NcWordDifference> words;
};
} // namespace
// QVariant must know these types before addColumn and QFETCH use them. The macro specialises a Qt
// template, so it has to stand at global scope, outside the unnamed namespace that holds Made.
Q_DECLARE_METATYPE(Made)
Q_DECLARE_METATYPE(NcOptions)
Q_DECLARE_METATYPE(NcSummary)

namespace {

// A word that differs; a null value is a word missing on that side.
NcWordDifference word(const QByteArray &address, const QByteArray &value1, const QByteArray &value2,
                      std::optional<double> difference = {})
{
    NcWordDifference w;
    w.address = address;
    w.value1 = value1;
    w.value2 = value2;
    // Null and empty are different here: QByteArray() means the word is missing, while "" would
    // count as a word that is there with no value.
    w.in1 = !value1.isNull();
    w.in2 = !value2.isNull();
    // Left unset, this means there is no number to show; 0.0 is a set value and is printed as (0).
    w.difference = difference;
    return w;
}

// The block arguments are indexes into blocks1 and blocks2, counted from 0, not line numbers.
Made changed(qint32 block1, qint32 block2, QList<NcWordDifference> words, qint32 hunk = 0)
{
    NcDifference d;
    d.kind = NcDifference::Changed;
    d.block1 = block1;
    d.block2 = block2;
    d.hunk = hunk;
    return {d, std::move(words)};
}

// Pass OnlyIn1 or OnlyIn2: any kind but OnlyIn1 puts the index into block2. The other side's index
// keeps the default of NcDifference.
Made only(NcDifference::Kind kind, qint32 block, qint32 hunk = 0)
{
    NcDifference d;
    d.kind = kind;
    (kind == NcDifference::OnlyIn1 ? d.block1 : d.block2) = block;
    d.hunk = hunk;
    return {d, {}};
}

// Differences go in through append() so that their words are stored along with them. The order of
// the list is the order of the report.
void add(NcComparison &c, const QList<Made> &made)
{
    for (const Made &m : made)
        c.append(m.difference, m.words);
}

// The texts are only viewed: they must outlive the result.
NcComparison comparison(const QByteArray &text1, const QByteArray &text2)
{
    NcComparison c;
    c.text1 = text1;
    c.text2 = text2;
    // Blocks end at a line end or at an EOB word, and an empty line makes no block, so an index
    // and a line number can drift apart.
    c.blocks1 = ncBlocks(text1);
    c.blocks2 = ncBlocks(text2);
    return c;
}

// One spec can name several addresses: "X,Y=0.01" comes out of the JSON as X 0.01 and Y 0.01.
NcOptions tolerance(const QString &spec)
{
    NcOptions o;
    o.addTolerance(spec, nullptr);
    return o;
}

} // namespace

// Qt Test finds the private slots by name. A table and its test must be renamed together, or
// QFETCH finds no columns.
class TestNcReport : public QObject
{
    Q_OBJECT

private slots:
    void differenceLine_data();
    void differenceLine();
    void summaryLine_data();
    void summaryLine();
    void numbers_data();
    void numbers();
    void textIsSummaryThenOneLinePerDifference();
    void jsonCarriesEverything();
    void jsonWithoutDifferences();
    void jsonStringsSurviveAnyBytes();
};

// The texts supply line numbers and whole blocks; the words and their differences come from the
// hand-made list.
void TestNcReport::differenceLine_data()
{
    // Rows must stream their values in the order of these columns and with exactly these types. A
    // bare literal would go in as a QString, hence the QByteArray around each text.
    QTest::addColumn<QByteArray>("text1");
    QTest::addColumn<QByteArray>("text2");
    QTest::addColumn<Made>("difference");
    QTest::addColumn<bool>("colour");
    QTest::addColumn<QByteArray>("line");

    // N10 and G1 are equal on both sides, so they are not in the list and not printed. The 0.5 is
    // passed in, not worked out from the two Z words.
    QTest::newRow("changed numbers show both words and the difference")
            << QByteArray("N10 G1 Z-1. F800\r\n") << QByteArray("N10 G1 Z-1.5 F900\r\n")
            << changed(0, 0, {word("Z", "-1.", "-1.5", 0.5), word("F", "800", "900", 100)}) << false
            << QByteArray("Line 1 / 1: changed: Z-1. -> Z-1.5 (0.5), F800 -> F900 (100)");
    QTest::newRow("each side's own line number")
            << QByteArray("G0 X0\nG1 X1\n") << QByteArray("%\n\nG0 X0\nG1 X2\n")
            << changed(1, 2, {word("X", "1", "2", 1)}) << false
            << QByteArray("Line 2 / 4: changed: X1 -> X2 (1)");
    // Spaces, the tab and the line end go from both ends of the block; the dash stands for the
    // side that has no block.
    QTest::newRow("only in file 1, trimmed")
            << QByteArray("G0 X0\r\n \t G1 X5. Y6.  \r\n") << QByteArray("G0 X0\r\n")
            << only(NcDifference::OnlyIn1, 1) << false
            << QByteArray("Line 2 / -: only in file 1: G1 X5. Y6.");
    // EOB ends a block within one line, so block 0 is G4 P1 without the EOB and without the G0 X0
    // that follows.
    QTest::newRow("only in file 2") << QByteArray("G0 X0") << QByteArray("G4 P1 EOB G0 X0 EOB")
                                    << only(NcDifference::OnlyIn2, 0) << false
                                    << QByteArray("Line - / 1: only in file 2: G4 P1");
    // With a word on one side only there is no difference to give, so no brackets follow.
    QTest::newRow("a word missing in file 2")
            << QByteArray("G1 X1 Z-1.") << QByteArray("G1 X1")
            << changed(0, 0, {word("Z", "-1.", QByteArray())}) << false
            << QByteArray("Line 1 / 1: changed: Z-1. -> (none)");
    QTest::newRow("a word missing in file 1")
            << QByteArray("G1 X1") << QByteArray("G1 X1 Z-1.")
            << changed(0, 0, {word("Z", QByteArray(), "-1.")}) << false
            << QByteArray("Line 1 / 1: changed: (none) -> Z-1.");
    // A word is printed as its address followed by its value. A comment has an empty address, so
    // its text stands alone.
    QTest::newRow("a comment shows its texts")
            << QByteArray("G0 X0 (ROUGH)") << QByteArray("G0 X0 (FINISH)")
            << changed(0, 0, {word("", "(ROUGH)", "(FINISH)")}) << false
            << QByteArray("Line 1 / 1: changed: (ROUGH) -> (FINISH)");
    QTest::newRow("a difference of zero is still shown")
            << QByteArray("X1.") << QByteArray("X1.0")
            << changed(0, 0, {word("X", "1.", "1.0", 0.0)}) << false
            << QByteArray("Line 1 / 1: changed: X1. -> X1.0 (0)");
    // With an empty word list the line falls back to the whole blocks. Their inner spacing is
    // kept, since the double space after G1 is all that tells them apart.
    QTest::newRow("no word differs: both blocks shown")
            << QByteArray("G1  X1 Y2\r\n") << QByteArray("G1 X1 Y2\r\n") << changed(0, 0, {})
            << false << QByteArray("Line 1 / 1: changed: G1  X1 Y2 -> G1 X1 Y2");
    // Each control character becomes one question mark, and the two bytes C2 9B are one character.
    // The tab, C3 98 and C2 A0 stay. A filter working on single bytes would damage C3 98, whose
    // second byte lies in the range of control codes. The literal is split because the hex escape
    // would otherwise swallow the digit 1.
    QTest::newRow("control characters cannot reach the terminal")
            << QByteArray("G1 (A\x1b[2JB\x01)\t(\xc2\x9b"
                          "1m \xc3\x98 \xc2\xa0)")
            << QByteArray() << only(NcDifference::OnlyIn1, 0) << false
            << QByteArray("Line 1 / -: only in file 1: G1 (A?[2JB?)\t(?1m \xc3\x98 \xc2\xa0)");
    // Words are printed from their own values, not from the block, so they need the same
    // replacement. Here 7F counts as a control character too.
    QTest::newRow("control characters inside words")
            << QByteArray("G1 \x7f") << QByteArray("G1 \x02")
            << changed(0, 0, {word("", "\x7f", "\x02")}) << false
            << QByteArray("Line 1 / 1: changed: ? -> ?");
    // Colour wraps a word and is reset right after it; the arrow, the number and (none) stay
    // plain.
    QTest::newRow("colour: file 1 red, file 2 green")
            << QByteArray("Z1") << QByteArray("Z2 F1")
            << changed(0, 0, {word("Z", "1", "2", 1), word("F", QByteArray(), "1")}) << true
            << QByteArray(
                       "Line 1 / 1: changed: \x1b[31mZ1\x1b[m -> \x1b[32mZ2\x1b[m (1), (none) -> "
                       "\x1b[32mF1\x1b[m");
    QTest::newRow("colour of a block only in file 1")
            << QByteArray("G4 P1") << QByteArray() << only(NcDifference::OnlyIn1, 0) << true
            << QByteArray("Line 1 / -: only in file 1: \x1b[31mG4 P1\x1b[m");
}

void TestNcReport::differenceLine()
{
    QFETCH(QByteArray, text1);
    QFETCH(QByteArray, text2);
    QFETCH(Made, difference);
    QFETCH(bool, colour);
    QFETCH(QByteArray, line);
    // The fetched texts are locals of this function, so they live until the line has been made.
    NcComparison c = comparison(text1, text2);
    add(c, {difference});
    QCOMPARE(NcReport::differenceLine(c, c.differences[0], colour), line);
}

void TestNcReport::summaryLine_data()
{
    QTest::addColumn<NcOptions>("options");
    QTest::addColumn<NcSummary>("summary");
    QTest::addColumn<QByteArray>("line");

    // Ignoring case is on by default, so even untouched options print something in the brackets.
    QTest::newRow("no differences")
            << NcOptions() << NcSummary() << QByteArray("No differences (ignore case)");

    NcSummary close;
    close.withinTolerance = 4;
    close.largestWithinTolerance = {{"Z", 0.0004, 3, 3}};
    QTest::newRow("no differences, but some within tolerance")
            << tolerance("Z=0.001") << close
            << QByteArray("No differences (ignore case, tolerance Z=0.001); within tolerance: Z "
                          "0.0004 at line 3");

    NcSummary all;
    all.changed = 1;
    all.onlyIn1 = 1;
    all.onlyIn2 = 1;
    all.hunks = 2;
    all.largest = {{"Z", 0.5, 12, 12}, {"F", 100, 40, 41}};
    // This one is not part of the total: 1 changed, 1 only in file 1 and 1 only in file 2 make 3.
    all.withinTolerance = 1;
    all.largestWithinTolerance = {{"Z", 0.0004, 3, 3}};
    QTest::newRow("every kind, largest, within tolerance")
            << tolerance("Z=0.001") << all
            << QByteArray("3 differences: 1 changed, 1 only in file 1, 1 only in file 2 (ignore "
                          "case, tolerance Z=0.001); largest: Z 0.5 at line 12, F 100 at line "
                          "40/41; within tolerance: Z 0.0004 at line 3");

    NcSummary one;
    one.onlyIn2 = 1;
    one.hunks = 1;
    NcOptions caseCounts;
    // Case is named in both states: switched off it reads "case counts" instead of vanishing from
    // the brackets.
    caseCounts.ignoreCase = false;
    caseCounts.ignoreComments = true;
    QTest::newRow("one difference, kinds without any left out")
            << caseCounts << one
            << QByteArray("1 difference: 1 only in file 2 (case counts, ignore comments)");

    NcSummary many;
    // The number is written without group separators.
    many.changed = 1234567;
    QTest::newRow("large counts") << NcOptions() << many
                                  << QByteArray(
                                             "1234567 differences: 1234567 changed (ignore case)");
}

void TestNcReport::summaryLine()
{
    QFETCH(NcOptions, options);
    QFETCH(NcSummary, summary);
    QFETCH(QByteArray, line);
    // No texts, blocks or differences are set: the line rests on options and summary alone, and
    // the total is the sum of the three counts, not the length of the list.
    NcComparison c;
    c.options = options;
    c.summary = summary;
    QCOMPARE(NcReport::summaryLine(c), line);
}

void TestNcReport::numbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("a half") << 0.5 << QByteArray("0.5");
    QTest::newRow("a whole number") << 100.0 << QByteArray("100");
    QTest::newRow("zero") << 0.0 << QByteArray("0");
    // The subtraction does not give exactly 0.0004 in binary; the stray digits far behind must not
    // be shown.
    QTest::newRow("rounding noise of a subtraction") << (1.2344 - 1.234) << QByteArray("0.0004");
    // The usual short format would switch to an exponent here and give 4e-05.
    QTest::newRow("tiny, written out") << 0.00004 << QByteArray("0.00004");
    QTest::newRow("tinier, written out") << 0.0000012 << QByteArray("0.0000012");
    QTest::newRow("large") << 1234567.25 << QByteArray("1234567.25");
    QTest::newRow("twelve digits kept") << 0.123456789012 << QByteArray("0.123456789012");
    QTest::newRow("negative") << -2.5 << QByteArray("-2.5");
    QTest::newRow("negative below one") << -0.0625 << QByteArray("-0.0625");
    // Doubles near 1761 lie about 2.3e-13 apart, so this result can be off by that much. Rounding
    // to twelve significant digits would still show it in 0.001, as those reach down to 1e-14.
    QTest::newRow("large values' difference, without its binary hair")
            << (1761.172 - 1761.171) << QByteArray("0.001");
    QTest::newRow("a value with no short decimal") << (1.0 / 3) << QByteArray("0.333333333333");
    // Written with twelve decimals this would read as 0, so the exponent stays.
    QTest::newRow("very small keeps its exponent") << 1e-13 << QByteArray("1e-13");
}

void TestNcReport::numbers()
{
    QFETCH(double, value);
    QFETCH(QByteArray, text);
    QCOMPARE(NcReport::number(value), text);
}

void TestNcReport::textIsSummaryThenOneLinePerDifference()
{
    const QByteArray text1 = "G0 X0\r\nG1 X1\r\n";
    const QByteArray text2 = "G0 X0\r\nG1 X2\r\nM30\r\n";
    NcComparison c = comparison(text1, text2);
    add(c, {changed(1, 1, {word("X", "1", "2", 1)}), only(NcDifference::OnlyIn2, 2)});
    // The counts are assigned to match the two differences above, as the first line prints them as
    // they are.
    c.summary.changed = 1;
    c.summary.onlyIn2 = 1;
    c.summary.hunks = 1;
    c.summary.largest = {{"X", 1, 2, 2}};
    // The given line end closes every line, the last one included.
    QCOMPARE(NcReport::text(c, "\r\n"),
             QByteArray("2 differences: 1 changed, 1 only in file 2 (ignore case); largest: X 1 "
                        "at line 2\r\n"
                        "Line 2 / 2: changed: X1 -> X2 (1)\r\n"
                        "Line - / 3: only in file 2: M30\r\n"));
}

void TestNcReport::jsonCarriesEverything()
{
    // The comment block is the same on both sides and no difference names it; quotes and
    // backslashes are tested through the file names.
    const QByteArray text1 = "N10 G1 Z-1. F800\r\nG4 P1\r\n(A \"quoted\" \\ comment)\r\n";
    const QByteArray text2 = "N10 G1 Z-1.5\r\n(A \"quoted\" \\ comment)\r\nM30\r\n";
    NcComparison c = comparison(text1, text2);
    c.options = tolerance("X,Y=0.01");
    // A second call adds to the tolerances already set, so F joins X and Y.
    c.options.addTolerance(QStringLiteral("F=1"), nullptr);
    c.options.numbersByValue = true;
    add(c,
        {changed(0, 0, {word("Z", "-1.", "-1.5", 0.5), word("F", "800", QByteArray())}),
         only(NcDifference::OnlyIn1, 1), only(NcDifference::OnlyIn2, 2, 1)});
    c.summary.changed = 1;
    c.summary.onlyIn1 = 1;
    c.summary.onlyIn2 = 1;
    c.summary.hunks = 2;
    c.summary.withinTolerance = 7;
    c.summary.largest = {{"Z", 0.5, 1, 1}};
    c.summary.largestWithinTolerance = {{"X", 0.004, 5, 6}};

    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(
            NcReport::json(c, QStringLiteral("dir/a \"1\".nc"), QStringLiteral("C:\\b\u00e9.nc")),
            &error);
    // This must come first. After a failed parse the document is empty, and the missing keys below
    // would read as 0, false or an empty string.
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonObject root = doc.object();
    QCOMPARE(root[u"schema"].toInt(), 1);
    QCOMPARE(root[u"file1"].toString(), QStringLiteral("dir/a \"1\".nc"));
    QCOMPARE(root[u"file2"].toString(), QStringLiteral("C:\\b\u00e9.nc"));

    const QJsonObject summary = root[u"summary"].toObject();
    QCOMPARE(summary[u"differences"].toInt(), 3);
    QCOMPARE(summary[u"changed"].toInt(), 1);
    QCOMPARE(summary[u"only_in_1"].toInt(), 1);
    QCOMPARE(summary[u"only_in_2"].toInt(), 1);
    QCOMPARE(summary[u"within_tolerance"].toInt(), 7);
    QCOMPARE(summary[u"hunks"].toInt(), 2);
    const QJsonObject options = summary[u"options"].toObject();
    QCOMPARE(options[u"ignore_case"].toBool(), true);
    QCOMPARE(options[u"numbers_by_value"].toBool(), true);
    for (const char *off :
         {"ignore_spaces", "ignore_block_numbers", "ignore_comments", "ignore_word_order"}) {
        // A missing key also reads as false, so the type is checked before the value.
        QVERIFY2(options[QLatin1String(off)].isBool(), off);
        QVERIFY2(!options[QLatin1String(off)].toBool(), off);
    }
    // Comparing whole objects also catches extra keys, and the order of the keys does not matter.
    QCOMPARE(options[u"tolerances"].toObject(), QJsonObject({{"F", 1}, {"X", 0.01}, {"Y", 0.01}}));
    QCOMPARE(summary[u"largest"].toArray(),
             QJsonArray({QJsonObject(
                     {{"address", "Z"}, {"difference", 0.5}, {"line1", 1}, {"line2", 1}})}));
    QCOMPARE(summary[u"largest_within_tolerance"].toArray(),
             QJsonArray({QJsonObject(
                     {{"address", "X"}, {"difference", 0.004}, {"line1", 5}, {"line2", 6}})}));

    const QJsonArray differences = root[u"differences"].toArray();
    QCOMPARE(differences.size(), 3);
    const QJsonObject first = differences[0].toObject();
    QCOMPARE(first[u"kind"].toString(), QStringLiteral("changed"));
    QCOMPARE(first[u"line1"].toInt(), 1);
    QCOMPARE(first[u"line2"].toInt(), 1);
    QCOMPARE(first[u"hunk"].toInt(), 0);
    QCOMPARE(first[u"text1"].toString(), QStringLiteral("N10 G1 Z-1. F800"));
    QCOMPARE(first[u"text2"].toString(), QStringLiteral("N10 G1 Z-1.5"));
    // A missing word and an unset difference are both written as null, not as an empty string or
    // 0.
    QCOMPARE(first[u"words"].toArray(),
             QJsonArray({QJsonObject({{"address", "Z"},
                                      {"value1", "-1."},
                                      {"value2", "-1.5"},
                                      {"difference", 0.5}}),
                         QJsonObject({{"address", "F"},
                                      {"value1", "800"},
                                      {"value2", QJsonValue::Null},
                                      {"difference", QJsonValue::Null}})}));

    const QJsonObject second = differences[1].toObject();
    QCOMPARE(second[u"kind"].toString(), QStringLiteral("only_in_1"));
    QCOMPARE(second[u"line1"].toInt(), 2);
    // isNull() is false for an absent key, so this also proves that the key is written.
    QVERIFY(second[u"line2"].isNull());
    QCOMPARE(second[u"text1"].toString(), QStringLiteral("G4 P1"));
    QVERIFY(second[u"text2"].isNull());
    QCOMPARE(second[u"words"].toArray(), QJsonArray());

    const QJsonObject third = differences[2].toObject();
    QCOMPARE(third[u"kind"].toString(), QStringLiteral("only_in_2"));
    QVERIFY(third[u"line1"].isNull());
    QCOMPARE(third[u"line2"].toInt(), 3);
    QCOMPARE(third[u"hunk"].toInt(), 1);
    QVERIFY(third[u"text1"].isNull());
    QCOMPARE(third[u"text2"].toString(), QStringLiteral("M30"));
}

void TestNcReport::jsonWithoutDifferences()
{
    const QByteArray text1 = "G0 X0\r\n";
    const QByteArray text2 = "g0 x0\r\n";
    // The texts differ in case, but nothing compares them; the list is empty because nothing was
    // added.
    const NcComparison c = comparison(text1, text2);
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(NcReport::json(c, "a", "b"), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(root[u"differences"].toArray(), QJsonArray());
    QCOMPARE(root[u"summary"].toObject()[u"differences"].toInt(), 0);
    QCOMPARE(root[u"summary"].toObject()[u"options"].toObject()[u"tolerances"].toObject(),
             QJsonObject());
}

void TestNcReport::jsonStringsSurviveAnyBytes()
{
    // Every control character, quotes, backslashes and multi-byte UTF-8 in a block and a word.
    QByteArray awkward;
    // Runs from 1 to 31; the zero byte is left out.
    for (char c = 1; c < 0x20; ++c)
        awkward.append(c);
    awkward.append("\"\\/ \xc3\x98 \xe2\x80\xa8 \xf0\x9f\x94\xa7 \x7f");
    NcComparison c;
    // Kept in a named variable because both sides of the result view it until the test ends.
    const QByteArray text = "G1 " + awkward;
    c.text1 = text;
    c.text2 = text;
    // One block holding it all, line ends included, as no program would cut it.
    c.blocks1 = {{0, qint32(text.size()), 1}};
    // ncBlocks is bypassed because the line ends among the control characters would cut the text
    // into several blocks.
    c.blocks2 = c.blocks1;
    add(c, {changed(0, 0, {word("", awkward, "\t")})});
    c.summary.changed = 1;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(NcReport::json(c, "a", "b"), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonObject d = doc.object()[u"differences"].toArray()[0].toObject();
    // The JSON keeps control characters, where the text report puts question marks. Trimming takes
    // nothing here, as the text starts with G1 and ends with 7F.
    QCOMPARE(d[u"text1"].toString(), QString::fromUtf8(text));
    QCOMPARE(d[u"words"].toArray()[0].toObject()[u"value1"].toString(), QString::fromUtf8(awkward));
    // A lone tab must survive: words are not trimmed as blocks are.
    QCOMPARE(d[u"words"].toArray()[0].toObject()[u"value2"].toString(), QStringLiteral("\t"));
}

// No window system is needed, so the tests run on a plain core application.
QTEST_GUILESS_MAIN(TestNcReport)
#include "tst_ncreport.moc"
