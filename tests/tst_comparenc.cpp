/*
 * Checks the plain comparison of two NC texts at several levels: cutting a text at its EOB
 * markers, judging two blocks equal under a locale's case rules, building a report from two texts,
 * and running it all through a workspace. The workspace tests write real files to a temporary
 * folder, queue their paths in the chooser, load them into string panes, run CompareNC() and read
 * the report pane. They share the class's fakes, which init() renews before each function and each
 * data row. The splitter, report and case tests call the code directly, without the workspace.
 */
#include "comparenc.h"
#include "fakes.h"
#include "plainsplit.h"
#include "workspace.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestCompareNC : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void splitsAtEveryMarker_data();
    void splitsAtEveryMarker();
    void splitsLongTextsLikeASimpleSearch();
    void reportsLoadedFiles_data();
    void reportsLoadedFiles();
    void editsAfterLoadingAreCompared();
    void secondRunReplacesTheReport();
    void paneEmptiedByBlankLoadStillCompares();
    void reportStopsWhereNeitherSideHasBlocks_data();
    void reportStopsWhereNeitherSideHasBlocks();
    void letterCaseFollowsTheLocale_data();
    void letterCaseFollowsTheLocale();

private:
    void loadBoth(const QByteArray &file1, const QByteArray &file2);

    QTemporaryDir dir;
    ScriptedChooser chooser;
    DiskFileSource file;
    StringPane f1, f2, rr;
    // Declared last so that it is destroyed first, while the chooser, file source and panes it was
    // built on still exist.
    std::unique_ptr<Workspace> ws;
};

// The tests go on changing the chooser and panes after this, and expect the workspace to see it,
// so the fakes are reset by assignment and stay the same objects. The folder is not renewed: later
// rows overwrite file1.nc and file2.nc.
void TestCompareNC::init()
{
    chooser = ScriptedChooser();
    f1 = StringPane();
    f2 = StringPane();
    rr = StringPane();
    ws = std::make_unique<Workspace>(chooser, file, f1, f2, rr, dir.path());
    ws->initialise();
}

// Loads both sides the way a user would, by answering the file chooser. The paths are queued in
// the order File 1, File 2, and the two loadFile() calls must follow that order, or the sides
// would be swapped.
void TestCompareNC::loadBoth(const QByteArray &file1, const QByteArray &file2)
{
    int i = 0;
    for (const QByteArray &bytes : {file1, file2}) {
        const QString path = dir.filePath(QStringLiteral("file%1.nc").arg(++i));
        // This local hides the member of the same name. It goes out of scope at the end of each
        // pass, which flushes and closes the file before loadFile() reads it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        chooser.answers.append(path);
    }
    QCOMPARE(ws->loadFile(Side::File1).kind, LoadResult::Loaded);
    QCOMPARE(ws->loadFile(Side::File2).kind, LoadResult::Loaded);
}

void TestCompareNC::splitsAtEveryMarker_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<QByteArray>>("pieces");

    QTest::newRow("empty text has no pieces") << QByteArray() << QList<QByteArray> {};
    QTest::newRow("no marker is one piece")
            << QByteArray("G00\r\n") << QList<QByteArray> {"G00\r\n"};
    // The number of pieces is the number of markers plus one, even when the pieces are empty. Only
    // an empty text breaks this rule, with no piece at all.
    QTest::newRow("a lone marker gives two empty pieces")
            << QByteArray("EOB") << QList<QByteArray> {"", ""};
    QTest::newRow("any letter case cuts")
            << QByteArray("aEOBbeobcEoBd") << QList<QByteArray> {"a", "b", "c", "d"};
    QTest::newRow("two adjacent markers give an empty block")
            << QByteArray("aEOBEOBb") << QList<QByteArray> {"a", "", "b"};
    // A failed match must not swallow the letter that starts a real one. In "EOEOB" the first "EO"
    // stays in the piece and the cut comes two bytes later; "EEOBB" keeps one E before the cut and
    // one B after it. "E0B" has a digit zero and does not cut.
    QTest::newRow("near misses do not cut")
            << QByteArray("EO B EOEOB EEOBB E0B") << QList<QByteArray> {"EO B EO", " E", "B E0B"};
    // The line end after a marker opens the next piece, so two marked lines give three pieces, the
    // last being just "\r\n".
    QTest::newRow("line ends stay in the pieces")
            << QByteArray("G0 EOB\r\nG1 EOB\r\n") << QList<QByteArray> {"G0 ", "\r\nG1 ", "\r\n"};
    // The literal is written in two parts because a hex escape takes in every hex digit that
    // follows: in "\x98EOB" the E would become part of the escape.
    QTest::newRow("markers next to UTF-8") << QByteArray("\xC3\x98"
                                                         "EOB\xC3\x98")
                                           << QList<QByteArray> {"\xC3\x98", "\xC3\x98"};
}

void TestCompareNC::splitsAtEveryMarker()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<QByteArray>, pieces);

    QList<QByteArray> found;
    // Each piece is only a view, so it is copied before the next call. The loop ends when next()
    // returns false, which for an empty text is the first call.
    BlockSplitter splitter(text);
    QByteArrayView piece;
    while (splitter.next(piece))
        found.append(piece.toByteArray());
    QCOMPARE(found, pieces);
}

// The splitter looks at many bytes at a time; a plain search one byte at a time must agree with
// it on texts long enough to cross those steps, markers straddling every boundary included.
void TestCompareNC::splitsLongTextsLikeASimpleSearch()
{
    // Eight of the 14 bytes are letters of the marker, so whole and broken markers turn up often
    // in short texts. The last two are b and B, written as escapes because a plain b after \xA9
    // would be read as one more hex digit.
    const QByteArray alphabet("eobEOBx \r\n\xC3\xA9\x62\x42");
    // The seed is fixed, so each run builds the same texts and a failure can be repeated.
    quint32 state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        // The lowest bit of this generator merely alternates between 0 and 1, so the low bits are
        // dropped before the remainder is taken.
        return state >> 8;
    };
    for (int round = 0; round < 3000; ++round) {
        QByteArray text;
        // Lengths run from 0 to 79, so empty texts and texts shorter than a marker are covered
        // too.
        const int length = int(next() % 80);
        for (int i = 0; i < length; ++i)
            text.append(alphabet.at(int(next() % alphabet.size())));
        QList<QByteArray> found;
        BlockSplitter splitter(text);
        QByteArrayView piece;
        while (splitter.next(piece))
            found.append(piece.toByteArray());
        QCOMPARE(found, plainSplit(text));
    }
    // Random texts may miss a position, so this loop puts one marker at each offset from 0 to 39.
    // The first piece must be exactly as long as the run of x before it: nothing at offset 0, 39
    // bytes at the last.
    for (int offset = 0; offset < 40; ++offset) {
        const QByteArray text = QByteArray(offset, 'x') + "eOb" + QByteArray(20, 'y');
        BlockSplitter splitter(text);
        QByteArrayView first;
        QVERIFY(splitter.next(first));
        QCOMPARE(first.size(), offset);
    }
}

// The number of report lines depends on the lines counted at loading, and the verdicts on the
// blocks between markers. Rows where lines and blocks do not match show how the two limits work
// together.
void TestCompareNC::reportsLoadedFiles_data()
{
    QTest::addColumn<QByteArray>("file1");
    QTest::addColumn<QByteArray>("file2");
    QTest::addColumn<QByteArray>("report");

    QTest::newRow("equal blocks") << QByteArray("G00 X0 EOB\r\nG01 X5 EOB\r\n")
                                  << QByteArray("G00 X0 EOB\r\nG01 X5 EOB\r\n")
                                  << QByteArray("Line 1 : Similar\r\nLine 2 : Similar\r\n");
    QTest::newRow("lower-case markers cut and letter case is ignored")
            << QByteArray("G00 X0 EOB\r\nG01 X5 EOB\r\n")
            << QByteArray("g00 x0 eob\r\nG01 X6 EOB\r\n")
            << QByteArray("Line 1 : Similar\r\nLine 2 : Not similar\r\n");
    QTest::newRow("two spaces against one")
            << QByteArray("G00 X0 EOB\r\n") << QByteArray("G00  X0 EOB\r\n")
            << QByteArray("Line 1 : Not similar\r\n");
    // The shorter file sets the length: three lines against five give three report lines, and the
    // D and E blocks are not mentioned.
    QTest::newRow("three lines against five")
            << QByteArray("A EOB\r\nB EOB\r\nC EOB\r\n")
            << QByteArray("A EOB\r\nB EOB\r\nX EOB\r\nD EOB\r\nE EOB\r\n")
            << QByteArray("Line 1 : Similar\r\nLine 2 : Similar\r\nLine 3 : Not similar\r\n");
    QTest::newRow("empty files give an empty report")
            << QByteArray() << QByteArray() << QByteArray();
    // The second block starts with the line end before it, so "\r\nY2 " is held against "\rY2 "
    // here and must still count as similar.
    QTest::newRow("bare CR lines compare like CR LF lines")
            << QByteArray("X1 EOB\r\nY2 EOB\r\n") << QByteArray("X1 EOB\rY2 EOB\r")
            << QByteArray("Line 1 : Similar\r\nLine 2 : Similar\r\n");
    // File 1 counts as a single line, so the report ends after one entry and the difference
    // between Y2 and Y3 is never reached.
    QTest::newRow("LF lines are one line, whatever the other file's line ends")
            << QByteArray("X1 EOB\nY2 EOB\n") << QByteArray("X1 EOB\r\nY3 EOB\r\n")
            << QByteArray("Line 1 : Similar\r\n");
    QTest::newRow("a last line without its line end compares as with one")
            << QByteArray("X1 EOB\r\nY2 EOB") << QByteArray("X1 EOB\r\nY2 EOB\r\n")
            << QByteArray("Line 1 : Similar\r\nLine 2 : Similar\r\n");
    QTest::newRow("a bare LF inside a CR line still counts")
            << QByteArray("X1 EOB\rY\n2 EOB\r") << QByteArray("X1 EOB\r\nY\n2 EOB\r\n")
            << QByteArray("Line 1 : Similar\r\nLine 2 : Similar\r\n");
    // File 2 has three lines but one marker, hence two pieces. Its second piece holds both B and C
    // and differs from file 1's B block; for the third line it has nothing left to compare.
    QTest::newRow("a block missing on one side is not similar")
            << QByteArray("A EOB\r\nB EOB\r\nC EOB\r\n") << QByteArray("A EOB\r\nB\r\nC\r\n")
            << QByteArray("Line 1 : Similar\r\nLine 2 : Not similar\r\nLine 3 : Not similar\r\n");
    // Three lines are counted, but each file is one piece, so the report stops after its first
    // line.
    QTest::newRow("files without markers give one block")
            << QByteArray("A\r\nB\r\nC\r\n") << QByteArray("a\r\nb\r\nc\r\n")
            << QByteArray("Line 1 : Similar\r\n");
    QTest::newRow("accented capitals in Windows-1252 against UTF-8")
            << QByteArray("(\xC9\x43ROU) EOB\r\n") << QByteArray("(\xC3\xA9\x63rou) EOB\r\n")
            << QByteArray("Line 1 : Similar\r\n");
}

void TestCompareNC::reportsLoadedFiles()
{
    QFETCH(QByteArray, file1);
    QFETCH(QByteArray, file2);
    QFETCH(QByteArray, report);

    loadBoth(file1, file2);
    // Old text is put in the pane first, so the row with empty files proves that an empty report
    // really replaces it.
    rr.text = "old report";
    ws->CompareNC();
    QCOMPARE(rr.text, report);
}

void TestCompareNC::editsAfterLoadingAreCompared()
{
    loadBoth("A EOB\r\nB EOB\r\nC EOB\r\n", "A EOB\r\nB EOB\r\nC EOB\r\n");
    // The line end is part of the search so that only the block is changed. A bare B would also
    // hit the B of each marker and alter the cuts.
    f1.text.replace("\r\nB ", "\r\nQ ");
    f2.text.append("D EOB\r\nE EOB\r\n"); // typed lines do not change the count
    ws->CompareNC();
    QCOMPARE(rr.text,
             QByteArray("Line 1 : Similar\r\nLine 2 : Not similar\r\nLine 3 : Similar\r\n"));
}

void TestCompareNC::secondRunReplacesTheReport()
{
    loadBoth("A EOB\r\n", "A EOB\r\n");
    ws->CompareNC();
    ws->CompareNC();
    QCOMPARE(rr.text, QByteArray("Line 1 : Similar\r\n"));
    // After two runs the text still holds one line. The counters show one set and one append per
    // run.
    QCOMPARE(rr.sets, 2);
    QCOMPARE(rr.appends, 2); // the report goes in whole, once per run
}

void TestCompareNC::paneEmptiedByBlankLoadStillCompares()
{
    loadBoth("A EOB\r\nB EOB\r\n", "A EOB\r\nB EOB\r\n");
    // A blank path stands for a chooser closed without a choice. The line count of 2 must survive
    // it, so file 2's two blocks are then held against an empty pane and both come out as not
    // similar.
    chooser.answers = {QString()};
    ws->loadFile(Side::File1);
    QCOMPARE(ws->nLines1(), 2);
    ws->CompareNC();
    QCOMPARE(rr.text, QByteArray("Line 1 : Not similar\r\nLine 2 : Not similar\r\n"));
}

// The report ends at the bound n or where both texts have run out of pieces, whichever comes
// first. With n = 5, nothing against "a EOB b" gives two lines, because one side still has two
// pieces.
void TestCompareNC::reportStopsWhereNeitherSideHasBlocks_data()
{
    QTest::addColumn<QByteArray>("text1");
    QTest::addColumn<QByteArray>("text2");
    QTest::addColumn<int>("n");
    QTest::addColumn<QByteArray>("report");

    QTest::newRow("both texts empty") << QByteArray() << QByteArray() << 5 << QByteArray();
    QTest::newRow("one text empty")
            << QByteArray() << QByteArray("a EOB b") << 5
            << QByteArray("Line 1 : Not similar\r\nLine 2 : Not similar\r\n");
    QTest::newRow("bound below the pieces") << QByteArray("a EOB b EOB c") << QByteArray("a EOB b")
                                            << 1 << QByteArray("Line 1 : Similar\r\n");
    // A huge bound must cost nothing: one piece on each side gives one line.
    QTest::newRow("the largest bound ends with the pieces")
            << QByteArray("a") << QByteArray("a") << int(Workspace::maxLines)
            << QByteArray("Line 1 : Similar\r\n");
}

void TestCompareNC::reportStopsWhereNeitherSideHasBlocks()
{
    QFETCH(QByteArray, text1);
    QFETCH(QByteArray, text2);
    QFETCH(int, n);
    QFETCH(QByteArray, report);
    // The C locale keeps the result independent of the machine's language settings.
    QCOMPARE(compareReport(text1, text2, n, CaseRule(QLocale::c())), report);
}

void TestCompareNC::letterCaseFollowsTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");

    QTest::newRow("ASCII letters") << "en_US"
                                   << "G01 x-5.5 f200"
                                   << "g01 X-5.5 F200" << true;
    // The two characters differ by the same single bit as a capital and its small letter, so
    // folding by that bit alone would wrongly match them.
    QTest::newRow("case-like punctuation is not a letter") << "en_US"
                                                           << "["
                                                           << "{" << false;
    QTest::newRow("one more space") << "en_US"
                                    << "G0 X1"
                                    << "G0  X1" << false;
    QTest::newRow("accented capitals") << "de_DE"
                                       << "(FRÄSER Ø6)"
                                       << "(fräser ø6)" << true;
    QTest::newRow("sharp s is not SS") << "de_DE"
                                       << "STRASSE"
                                       << "straße" << false;
    // The Kelvin sign takes three bytes in UTF-8 and k takes one, so blocks of unequal byte length
    // can still be the same.
    QTest::newRow("Kelvin sign lowercases to k") << "en_US"
                                                 << "\u212A1"
                                                 << "k1" << true;
    QTest::newRow("same bytes around non-ASCII") << "en_US"
                                                 << "(Ø) X1"
                                                 << "(Ø) x1" << true;
    QTest::newRow("different non-ASCII") << "en_US"
                                         << "(Ø)"
                                         << "(Å)" << false;
    QTest::newRow("a block that begins like a longer one") << "en_US"
                                                           << "G01 X1"
                                                           << "g01 x1 " << false;
    QTest::newRow("accented capitals, then a real difference") << "de_DE"
                                                               << "(FRÄSER Ø6)"
                                                               << "(fräser ø7)" << false;
    // Outside Turkish, this capital lowercases to i plus a combining dot, so one character has to
    // match two.
    QTest::newRow("a capital that lowercases to two characters") << "en_US"
                                                                 << "\u0130X1"
                                                                 << "i\u0307x1" << true;
    QTest::newRow("two characters for one, then a real difference") << "en_US"
                                                                    << "\u0130X1"
                                                                    << "i\u0307x2" << false;
    QTest::newRow("Turkish dotless I") << "tr_TR"
                                       << "I"
                                       << "i" << false;
    QTest::newRow("Turkish dotted I") << "tr_TR"
                                      << "\u0130"
                                      << "i" << true;
    QTest::newRow("English I") << "en_US"
                               << "I"
                               << "i" << true;
}

void TestCompareNC::letterCaseFollowsTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    // The braces matter: with round brackets the line would declare a function taking a QLocale,
    // not an object.
    const CaseRule rule {QLocale(locale)};
    QCOMPARE(rule.same(a.toUtf8(), b.toUtf8()), same);
    // The rule must give the same answer with the sides exchanged, which matters most where one
    // side is longer, as in the prefix row.
    QCOMPARE(rule.same(b.toUtf8(), a.toUtf8()), same);
}

// No window is needed, so the tests run on a core application. As the class is declared in a
// source file, its moc output is included below.
QTEST_GUILESS_MAIN(TestCompareNC)
#include "tst_comparenc.moc"
