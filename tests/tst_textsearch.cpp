#include "textsearch.h"

#include <QtTest>

#include <random>

class TestTextSearch : public QObject
{
    Q_OBJECT

private slots:
    void agreesWithAPlainScan_data();
    void agreesWithAPlainScan();
    void expressionMatchAcrossAWideSliceOfLines();
    void previousAcrossSlices_data();
    void previousAcrossSlices();
    void everyMatchOnceAcrossSlices_data();
    void everyMatchOnceAcrossSlices();
    void emptyMatchesMoveOn();
    void startsMidLineAfterLettersBeyondAscii();
};

namespace {

char fold(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c | 0x20) : c;
}

bool isWord(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// One byte at a time: every match, none overlapping.
QList<Match> plainScan(QByteArrayView text, QByteArrayView needle, SearchOptions o)
{
    QList<Match> found;
    for (qsizetype i = 0; i + needle.size() <= text.size();) {
        bool equal = true;
        for (qsizetype k = 0; k < needle.size() && equal; ++k)
            equal = o.matchCase ? text[i + k] == needle[k] : fold(text[i + k]) == fold(needle[k]);
        const qsizetype end = i + needle.size();
        if (equal && o.wholeWord)
            equal = (i == 0 || !isWord(text[i - 1])) && (end == text.size() || !isWord(text[end]));
        if (equal) {
            found.append({i, end});
            i = end;
        } else {
            ++i;
        }
    }
    return found;
}

} // namespace

// Random texts over a few letters in both cases, digits and line ends, so that matches fall on
// every place of the eight-byte scan, overlap and sit at both ends of the text.
void TestTextSearch::agreesWithAPlainScan_data()
{
    QTest::addColumn<SearchOptions>("options");
    QTest::addColumn<bool>("asExpression");
    QTest::newRow("any case") << SearchOptions {false, false, false} << false;
    QTest::newRow("match case") << SearchOptions {true, false, false} << false;
    QTest::newRow("whole word") << SearchOptions {false, true, false} << false;
    QTest::newRow("match case, whole word") << SearchOptions {true, true, false} << false;
    QTest::newRow("as an expression") << SearchOptions {false, false, true} << true;
    QTest::newRow("as an expression, whole word") << SearchOptions {true, true, true} << true;
}

void TestTextSearch::agreesWithAPlainScan()
{
    QFETCH(SearchOptions, options);
    QFETCH(bool, asExpression);
    std::mt19937 rng(15);
    const QByteArray alphabet("gGxX01 _\r\n");
    std::uniform_int_distribution<int> pick(0, int(alphabet.size()) - 1);
    for (int round = 0; round < 400; ++round) {
        QByteArray text(std::uniform_int_distribution<int>(0, 70)(rng), Qt::Uninitialized);
        for (char &c : text)
            c = alphabet[pick(rng)];
        QByteArray needle(std::uniform_int_distribution<int>(1, 4)(rng), Qt::Uninitialized);
        for (char &c : needle)
            c = alphabet[pick(rng) % 6]; // letters, digits and the space
        const QString pattern = asExpression
                ? QRegularExpression::escape(QString::fromLatin1(needle))
                : QString::fromLatin1(needle);
        const TextSearch search(pattern, options);
        const QList<Match> expected = plainScan(text, needle, options);
        QCOMPARE(search.all(text), expected);
        const Match first = expected.isEmpty() ? Match() : expected.first();
        QCOMPARE(search.next(text, 0), first);
        if (!expected.isEmpty())
            QCOMPARE(search.previous(text, text.size()), expected.last());
    }
}

// A match over several lines that starts near the end of one slice of lines still comes whole.
void TestTextSearch::expressionMatchAcrossAWideSliceOfLines()
{
    QByteArray text;
    while (text.size() < (1 << 20) - 8)
        text += "N10 G01 X1\r\n";
    const qsizetype start = text.size();
    text += "M05 EOB\r\nM30 EOB\r\n";
    for (int i = 0; i < 1000; ++i)
        text += "N10 G01 X1\r\n";
    const TextSearch search(QStringLiteral("M05 EOB\\r\\nM30"), {true, false, true});
    QCOMPARE(search.next(text, 0), (Match {start, start + 12}));
    QCOMPARE(search.previous(text, text.size()), (Match {start, start + 12}));
    QCOMPARE(search.all(text).size(), 1);
}

void TestTextSearch::previousAcrossSlices_data()
{
    QTest::addColumn<bool>("asExpression");
    QTest::newRow("word") << false;
    QTest::newRow("expression") << true;
}

// Looking back goes a slice at a time; a match far back, or on the line a slice starts on,
// is found all the same.
void TestTextSearch::previousAcrossSlices()
{
    QFETCH(bool, asExpression);
    QByteArray text = "T7 M06\r\n";
    while (text.size() < 3 * (1 << 20))
        text += "N10 G01 X1\r\n";
    const TextSearch search(QStringLiteral("M06"), {false, false, asExpression});
    QCOMPARE(search.previous(text, text.size()), (Match {3, 6}));
    QCOMPARE(search.previous(text, 3), Match());
    QCOMPARE(search.next(text, 4), Match());
}

void TestTextSearch::everyMatchOnceAcrossSlices_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<SearchOptions>("options");
    QTest::newRow("word") << "G01" << SearchOptions {};
    QTest::newRow("expression") << "G0\\d" << SearchOptions {false, false, true};
    QTest::newRow("expression, whole word") << "G0\\d" << SearchOptions {false, true, true};
    QTest::newRow("line starts") << "^N" << SearchOptions {true, false, true};
}

// Three slices' worth of lines, with letters beyond ASCII so that bytes and characters differ:
// no match is lost or found twice where one slice ends and the next begins.
void TestTextSearch::everyMatchOnceAcrossSlices()
{
    QFETCH(QString, pattern);
    QFETCH(SearchOptions, options);
    QByteArray text;
    QList<Match> expected;
    for (int line = 0; text.size() < 3 * (1 << 20); ++line) {
        const QByteArray block = "N" + QByteArray::number(line) + " (\xC3\x98"
                + QByteArray(line % 7, 'x') + ") G01 X1\r\n";
        const qsizetype at = pattern.startsWith('^') ? 0 : block.indexOf("G01");
        expected.append({text.size() + at, text.size() + at + (pattern.startsWith('^') ? 1 : 3)});
        text += block;
    }
    const TextSearch search(pattern, options);
    QCOMPARE(search.all(text), expected);
    QCOMPARE(search.previous(text, text.size()), expected.last());
    QCOMPARE(search.previous(text, expected.last().start), expected[expected.size() - 2]);
}

void TestTextSearch::emptyMatchesMoveOn()
{
    const QByteArray text = "A\r\nB\r\n\r\nC";
    const TextSearch search(QStringLiteral("^"), {false, false, true});
    const QList<Match> starts = search.all(text);
    QCOMPARE(starts, (QList<Match> {{0, 0}, {3, 3}, {6, 6}, {8, 8}}));
}

// From a place in a line, counted in bytes, after two-byte letters: the search starts there
// and not some characters later.
void TestTextSearch::startsMidLineAfterLettersBeyondAscii()
{
    const QByteArray text = "(" + QByteArray("\xC3\x98").repeated(8) + ")X\r\n";
    const TextSearch search(QStringLiteral("\\)X|X"), {false, false, true});
    QCOMPARE(search.next(text, 17), (Match {17, 19}));
    QCOMPARE(search.next(text, 18), (Match {18, 19}));
}

QTEST_GUILESS_MAIN(TestTextSearch)
#include "tst_textsearch.moc"
