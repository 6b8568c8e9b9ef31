/*
 * Drives a real main window, built afresh by WindowFixture for each row, and checks what a
 * comparison leaves in the panes around the report. A typical test loads two texts, triggers the
 * Compare action and then looks twice: at the ranges a pane keeps, through differenceMarks(), and
 * at what the editor has drawn, through Scintilla messages. The two differ for long texts, where
 * drawing follows the view, so tests scroll or resize and let events run before they look again.
 * Positions are byte offsets with the end left out.
 */
#include "fakewindows.h"
#include "ncsyntax.h"

namespace QTest {
// Lets QCOMPARE print a range as, say, [7, 12) when it fails. Qt Test releases the returned text
// with delete[], which is why it is copied with qstrdup rather than returned from the temporary
// QByteArray.
template<>
char *toString(const ByteRange &range)
{
    return qstrdup(QByteArray("[" + QByteArray::number(range.start) + ", "
                              + QByteArray::number(range.end) + ")"));
}
} // namespace QTest

// What the user sees of a Compare beyond the report: marks over the differing blocks, a jump
// from a report line to its blocks, and the file panes as an NC editor.
class TestDifferences : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void differingBlocksAreMarkedInBothPanes_data();
    void differingBlocksAreMarkedInBothPanes();
    void nextCompareOrLoadReplacesTheMarks();
    void editingAfterCompareLeavesNoStaleMark();
    void marksAreDrawnWhereTheViewGoes();
    void doubleClickOnAReportLineSelectsItsBlocks_data();
    void doubleClickOnAReportLineSelectsItsBlocks();
    void droppedFileLoadsThatSide_data();
    void droppedFileLoadsThatSide();
    void droppedMissingFileIsReported();
    void lineNumbersFitTheFile();
    void gcodeTokens_data();
    void gcodeTokens();
    void onlyTheVisibleLinesAreColoured();
    void linesThatComeIntoViewAreColoured_data();
    void linesThatComeIntoViewAreColoured();

private:
    std::unique_ptr<WindowFixture> w;
};

void TestDifferences::init()
{
    w = std::make_unique<WindowFixture>();
}

void TestDifferences::cleanup()
{
    w.reset();
    QVERIFY(noWindowsLeft());
}

using Ranges = QList<ByteRange>;

namespace {

// The spans the editor itself draws with the difference indicator.
Ranges drawnMarks(Pane *pane)
{
    constexpr unsigned long indicator = 20;
    Ranges found;
    const long length = pane->SendScintilla(QsciScintilla::SCI_GETLENGTH);
    long pos = 0;
    while (pos < length) {
        // Gives the end of the run that pos is in, marked or not, so the loop steps from boundary
        // to boundary. With one mark over [7, 12) it stops at 7, 12 and the end of the text, and
        // just the middle run has a value.
        const long end = pane->SendScintilla(QsciScintilla::SCI_INDICATOREND, indicator, pos);
        if (pane->SendScintilla(QsciScintilla::SCI_INDICATORVALUEAT, indicator, pos))
            found.append({pos, end});
        // An end that does not move past pos would keep the loop on the same byte for good.
        if (end <= pos)
            break;
        pos = end;
    }
    return found;
}

} // namespace

void TestDifferences::differingBlocksAreMarkedInBothPanes_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<Ranges>("marks1");
    QTest::addColumn<Ranges>("marks2");

    // The first line takes 7 bytes with its CR LF, so the second block starts at 7 and ends at 12,
    // before its own line end. The fourth block, which only the second text has, is expected to
    // stay unmarked.
    QTest::newRow("the middle block differs") << QByteArray("A EOB\r\nB EOB\r\nC EOB\r\n")
                                              << QByteArray("A EOB\r\nX EOB\r\nC EOB\r\nD EOB\r\n")
                                              << Ranges {{7, 12}} << Ranges {{7, 12}};
    QTest::newRow("only letter case differs: no marks")
            << QByteArray("g01 x1 EOB\r\n") << QByteArray("G01 X1 eob\r\n") << Ranges {}
            << Ranges {};
    // Without an EOB of its own, B runs on through C to the end of the text: one block of 6 bytes,
    // [7, 13). The second text has two blocks there, each with its own mark.
    QTest::newRow("a block one side lacks is marked where it is")
            << QByteArray("A EOB\r\nB\r\nC\r\n") << QByteArray("A EOB\r\nB EOB\r\nC EOB\r\n")
            << Ranges {{7, 13}} << Ranges {{7, 12}, {14, 19}};
    // No line end separates the first two blocks, [0, 5) and [5, 11), so their ranges meet and one
    // mark covers both.
    QTest::newRow("differing blocks that touch are one mark")
            << QByteArray("A EOB B EOB\r\nC EOB\r\n") << QByteArray("X EOB Y EOB\r\nC EOB\r\n")
            << Ranges {{0, 11}} << Ranges {{0, 11}};
    // Each line is 6 bytes here, which puts the differing blocks at 6 and 18. Were the pane to
    // turn CR into CR LF, they would be at 7 and 21 and these marks would sit beside them.
    QTest::newRow("bare CR lines are marked where they are in the pane")
            << QByteArray("A EOB\rB EOB\rC EOB\rD EOB\r")
            << QByteArray("A EOB\rX EOB\rC EOB\rY EOB\r") << Ranges {{6, 11}, {18, 23}}
            << Ranges {{6, 11}, {18, 23}};
}

void TestDifferences::differingBlocksAreMarkedInBothPanes()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(Ranges, marks1);
    QFETCH(Ranges, marks2);
    w->loadBoth(a, b);
    Form1 &form = *w->form;
    action(form, "mnuCompare")->trigger();
    QCOMPARE(form.f1->differenceMarks(), marks1);
    QCOMPARE(form.f2->differenceMarks(), marks2);
    QVERIFY(form.rr->differenceMarks().isEmpty());
    // Short texts are on screen whole, so every mark is drawn.
    QCOMPARE(drawnMarks(form.f1), marks1);
    QCOMPARE(drawnMarks(form.f2), marks2);
    QVERIFY(drawnMarks(form.rr).isEmpty());
}

void TestDifferences::nextCompareOrLoadReplacesTheMarks()
{
    Form1 &form = *w->form;
    w->loadBoth("A EOB\r\nB EOB\r\n", "A EOB\r\nX EOB\r\n");
    action(form, "mnuCompare")->trigger();
    QCOMPARE(form.f1->differenceMarks().size(), 1);

    // Only the second file is opened again, yet the marks in both panes have to go, since they
    // came from comparing the two.
    w->chooser.answers = {w->write("c.nc", "Q EOB\r\nB EOB\r\n")};
    action(form, "mnuOpen2")->trigger();
    QTRY_VERIFY(form.f1->differenceMarks().isEmpty());
    QVERIFY(form.f2->differenceMarks().isEmpty());

    action(form, "mnuCompare")->trigger();
    // Now the first block differs (A against Q) and the second is the same, so the mark moves from
    // [7, 12) to [0, 5); the report is replaced, not added to.
    QCOMPARE(form.f1->differenceMarks(), (Ranges {{0, 5}}));
    QCOMPARE(form.f2->differenceMarks(), (Ranges {{0, 5}}));
    QCOMPARE(form.rr->utf8Text(), QByteArrayView("Line 1 : Not similar\r\nLine 2 : Similar\r\n"));
}

void TestDifferences::editingAfterCompareLeavesNoStaleMark()
{
    Form1 &form = *w->form;
    w->loadBoth("A EOB\r\nB EOB\r\n", "A EOB\r\nX EOB\r\n");
    action(form, "mnuCompare")->trigger();
    form.f2->setFocus();
    // Typing at the very start pushes everything along by one byte. A mark left at [7, 12) would
    // then cover the line feed and "X EO" instead of "X EOB".
    form.f2->SendScintilla(QsciScintilla::SCI_GOTOPOS, 0UL);
    QTest::keyClick(form.f2, Qt::Key_Z);
    QTRY_VERIFY(form.f1->differenceMarks().isEmpty());
    QVERIFY(form.f2->differenceMarks().isEmpty());
    QCOMPARE(form.rr->utf8Text(), QByteArrayView("Line 1 : Similar\r\nLine 2 : Not similar\r\n"));
}

// Two programs that differ in every block: each block is a mark of its own, with the line end
// between two blocks left out. The editor draws those on screen, and more as the view moves.
void TestDifferences::marksAreDrawnWhereTheViewGoes()
{
    Form1 &form = *w->form;
    QByteArray a, b;
    for (int i = 0; i < 5000; ++i) {
        // For i = 0 the block has 13 bytes and its line end 2, so the first mark is [0, 13) and
        // the second begins at 15.
        a += "N" + QByteArray::number(i) + " G01 X1 EOB\r\n";
        b += "N" + QByteArray::number(i) + " G01 X2 EOB\r\n";
    }
    w->loadBoth(a, b);
    action(form, "mnuCompare")->trigger();
    const Ranges marks = form.f1->differenceMarks();
    QCOMPARE(marks.size(), 5000);
    QCOMPARE(marks[0], (ByteRange {0, 13}));
    QCOMPARE(marks[1], (ByteRange {15, 28}));

    auto drawnAt = [](Pane *pane, long pos) {
        return pane->SendScintilla(QsciScintilla::SCI_INDICATORVALUEAT, 20UL, pos) != 0;
    };
    const long far = form.f1->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, 4000UL);
    QVERIFY(drawnAt(form.f1, 0));
    QVERIFY(!drawnAt(form.f1, 13)); // the line end
    QVERIFY(!drawnAt(form.f1, far));
    // The drawn marks have to be the first ones of the full list, whole and without gaps; how many
    // there are depends on the height of the pane.
    const Ranges drawn = drawnMarks(form.f1);
    QVERIFY(!drawn.isEmpty());
    QCOMPARE(drawn, marks.first(drawn.size()));

    form.f1->SendScintilla(QsciScintilla::SCI_SETFIRSTVISIBLELINE, 4000UL);
    QCoreApplication::processEvents();
    form.f1->repaint();
    QVERIFY(drawnAt(form.f1, far));
    QVERIFY(!drawnAt(form.f1, far - 1));
    QVERIFY(drawnAt(form.f1, 0)); // what was drawn stays

    // A taller pane shows more lines, with their marks and colours.
    form.f1->SendScintilla(QsciScintilla::SCI_SETFIRSTVISIBLELINE, 0UL);
    QCoreApplication::processEvents();
    form.f1->repaint();
    const long lines = form.f1->SendScintilla(QsciScintilla::SCI_LINESONSCREEN);
    const long below = form.f1->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE,
                                              static_cast<unsigned long>(lines + 20));
    QVERIFY(!drawnAt(form.f1, below));
    form.f1->resize(form.f1->width(), form.f1->height() * 4);
    QCoreApplication::processEvents();
    form.f1->repaint();
    QVERIFY(form.f1->SendScintilla(QsciScintilla::SCI_LINESONSCREEN) > lines + 20);
    QVERIFY(drawnAt(form.f1, below));
    // Token colours use the indicators from 8 on, numbered by Kind, and are thus separate from the
    // difference marks on 20.
    QVERIFY(form.f1->SendScintilla(QsciScintilla::SCI_INDICATORVALUEAT,
                                   static_cast<unsigned long>(8 + int(NcSyntax::Kind::BlockNumber)),
                                   below));

    // After an edit nothing more is drawn, and what was drawn goes.
    form.f1->setFocus();
    QTest::keyClick(form.f1, Qt::Key_Z);
    QTRY_VERIFY(drawnMarks(form.f1).isEmpty());
    form.f1->SendScintilla(QsciScintilla::SCI_SETFIRSTVISIBLELINE, 2000UL);
    QCoreApplication::processEvents();
    form.f1->repaint();
    QVERIFY(drawnMarks(form.f1).isEmpty());
    QVERIFY(drawnMarks(form.f2).isEmpty());
}

void TestDifferences::doubleClickOnAReportLineSelectsItsBlocks_data()
{
    QTest::addColumn<int>("reportLine");
    QTest::addColumn<ByteRange>("selection1");
    QTest::addColumn<ByteRange>("selection2");
    QTest::newRow("a block both files have") << 1 << ByteRange {7, 13} << ByteRange {7, 12};
    // With no block to select, the first pane is left as the test put it, with the caret at 0.
    QTest::newRow("a block file 1 lacks") << 2 << ByteRange {0, 0} << ByteRange {14, 19};
}

void TestDifferences::doubleClickOnAReportLineSelectsItsBlocks()
{
    QFETCH(int, reportLine);
    QFETCH(ByteRange, selection1);
    QFETCH(ByteRange, selection2);
    Form1 &form = *w->form;
    w->loadBoth("A EOB\r\nB\r\nC\r\n", "A EOB\r\nB EOB\r\nC EOB\r\n");
    action(form, "mnuCompare")->trigger();
    QCOMPARE(
            form.rr->utf8Text(),
            QByteArrayView("Line 1 : Similar\r\nLine 2 : Not similar\r\nLine 3 : Not similar\r\n"));
    form.f1->SendScintilla(QsciScintilla::SCI_GOTOPOS, 0UL);
    form.rr->SendScintilla(QsciScintilla::SCI_SETFIRSTVISIBLELINE,
                           static_cast<unsigned long>(reportLine));

    const long pos = form.rr->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE,
                                            static_cast<unsigned long>(reportLine));
    // Scintilla gives the corner of the line's first character; 3 pixels more in each direction
    // put the click inside it. The point is relative to the viewport, which is also where the
    // mouse events are sent.
    const QPoint at(
            int(form.rr->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, pos)) + 3,
            int(form.rr->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, pos)) + 3);
    QTest::mouseClick(form.rr->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(form.rr->viewport(), Qt::LeftButton, {}, at);

    auto selection = [](Pane *pane) {
        return ByteRange {pane->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART),
                          pane->SendScintilla(QsciScintilla::SCI_GETSELECTIONEND)};
    };
    QCOMPARE(selection(form.f1), selection1);
    QCOMPARE(selection(form.f2), selection2);
}

void TestDifferences::droppedFileLoadsThatSide_data()
{
    QTest::addColumn<int>("k");
    QTest::newRow("onto file 1") << 1;
    QTest::newRow("onto file 2") << 2;
}

void TestDifferences::droppedFileLoadsThatSide()
{
    QFETCH(int, k);
    Form1 &form = *w->form;
    const QString path = w->write("dropped.cnc", "G00 X1 EOB\rG01 X2 EOB\r");
    QVERIFY(dropFile(k == 1 ? form.f1 : form.f2, path));
    const Workspace &ws = form.workspace();
    QCOMPARE(k == 1 ? ws.sFile1() : ws.sFile2(), path);
    QVERIFY(k == 1 ? ws.bLoaded1() : ws.bLoaded2());
    QCOMPARE(k == 1 ? ws.nLines1() : ws.nLines2(), 2);
    QCOMPARE((k == 1 ? form.f1 : form.f2)->utf8Text(), QByteArrayView("G00 X1 EOB\rG01 X2 EOB\r"));
    QCOMPARE((k == 1 ? form.f2 : form.f1)->utf8Text().size(), 0);
    QVERIFY(k == 1 ? !ws.bLoaded2() : !ws.bLoaded1());
    QCOMPARE(w->chooser.showings, 0);
}

void TestDifferences::droppedMissingFileIsReported()
{
    Form1 &form = *w->form;
    // A file is loaded first so that the failed drop has something to lose. The drop itself is
    // accepted; the failure shows in one message with the file's name, and the workspace keeps the
    // earlier file's single line.
    w->chooser.answers = {w->write("1.nc", "A EOB\r\n")};
    action(form, "mnuOpen1")->trigger();
    QVERIFY(dropFile(form.f1, w->dir.filePath("vanished.nc")));
    QCOMPARE(w->messages.shown.size(), 1);
    QVERIFY(w->messages.shown[0].text.contains("vanished.nc"));
    QVERIFY(form.workspace().bLoaded1());
    QCOMPARE(form.workspace().nLines1(), 1);
}

void TestDifferences::lineNumbersFitTheFile()
{
    Form1 &form = *w->form;
    auto marginWidth = [](Pane *pane) {
        return pane->SendScintilla(QsciScintilla::SCI_GETMARGINWIDTHN, 0UL);
    };
    QByteArray nine, thousands;
    for (int i = 0; i < 9; ++i)
        nine += "G01 EOB\r\n";
    for (int i = 0; i < 20000; ++i)
        thousands += "G01 EOB\r\n";
    w->loadBoth(nine, thousands);
    QVERIFY(marginWidth(form.f1) > 0);
    QVERIFY(marginWidth(form.f2) > marginWidth(form.f1));
    QCOMPARE(marginWidth(form.rr), 0);
}

void TestDifferences::gcodeTokens_data()
{
    using NcSyntax::Kind;
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("expected"); // kind letter and text of each token

    QTest::newRow("a motion block")
            << QByteArray("N10 G01 X-1.5 Y2 F800 EOB") << "n:N10 c:G01 a:X-1.5 a:Y2 f:F800 e:EOB";
    QTest::newRow("tool change with comment")
            << QByteArray("M06 T2 (BALL D4) S12000") << "c:M06 t:T2 k:(BALL D4) f:S12000";
    QTest::newRow("comment after a semicolon")
            << QByteArray("G00 Z5 ; retract (up)") << "c:G00 a:Z5 k:; retract (up)";
    QTest::newRow("percent line") << QByteArray("%") << "p:%";
    QTest::newRow("unclosed comment runs to the end") << QByteArray("(OPEN G01") << "k:(OPEN G01";
    QTest::newRow("letters without values are plain") << QByteArray("GOTO X eob") << "e:eob";
    QTest::newRow("CAM output: spaces after the address")
            << QByteArray("N10 G01 X  16.339 Y -2.5 F\t800 EOB")
            << "n:N10 c:G01 a:X  16.339 a:Y -2.5 f:F\t800 e:EOB";
    // A number takes one decimal point at most: A1.2.3 ends as A1.2, and the remaining .3 is no
    // token.
    QTest::newRow("numbers as the comparison reads them")
            << QByteArray("X.5 Y-.25 Z+3. A1.2.3") << "a:X.5 a:Y-.25 a:Z+3. a:A1.2";
    QTest::newRow("an address of several letters is not one of ours")
            << QByteArray("GOTO10 X1") << "a:X1";
    // The comment token is "(A " with its space, and the space that joins tokens makes two. After
    // the marker the comment is not resumed: "B)" is plain and X1 an axis again.
    QTest::newRow("a marker ends the block, inside a comment too")
            << QByteArray("(A EOB B) X1") << "k:(A  e:EOB a:X1";
}

void TestDifferences::gcodeTokens()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, expected);
    const QHash<NcSyntax::Kind, char> letters
            = {{NcSyntax::Kind::Command, 'c'},     {NcSyntax::Kind::Axis, 'a'},
               {NcSyntax::Kind::FeedSpeed, 'f'},   {NcSyntax::Kind::Tool, 't'},
               {NcSyntax::Kind::BlockNumber, 'n'}, {NcSyntax::Kind::Comment, 'k'},
               {NcSyntax::Kind::Marker, 'e'},      {NcSyntax::Kind::Percent, 'p'}};
    QStringList found;
    // Plain text yields no token, so a row shows it by leaving it out of the expected list. Token
    // offsets are bytes, and Latin-1 turns each byte into one character.
    for (const NcSyntax::Token &token : NcSyntax::tokens(line))
        found.append(QStringLiteral("%1:%2").arg(
                QString(QLatin1Char(letters.value(token.kind))),
                QString::fromLatin1(line.mid(token.start, token.length))));
    QCOMPARE(found.join(' '), expected);
}

void TestDifferences::onlyTheVisibleLinesAreColoured()
{
    Form1 &form = *w->form;
    QByteArray program;
    for (int i = 0; i < 5000; ++i)
        program += "N" + QByteArray::number(i) + " G01 X1 EOB\r\n";
    w->loadBoth(program, "G00 EOB\r\n");
    QCoreApplication::processEvents();
    form.f1->repaint();
    auto coloured = [&form](long pos, NcSyntax::Kind kind) {
        return form.f1->SendScintilla(QsciScintilla::SCI_INDICATORVALUEAT,
                                      static_cast<unsigned long>(8 + int(kind)), pos)
                != 0;
    };
    // In "N0 G01 X1 EOB" the block number is at 0 and the command at 3; byte 2 is the space
    // between them.
    QVERIFY(coloured(0, NcSyntax::Kind::BlockNumber));
    QVERIFY(coloured(3, NcSyntax::Kind::Command));
    QVERIFY(!coloured(2, NcSyntax::Kind::Command));
    const long far = form.f1->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, 4000UL);
    QVERIFY(!coloured(far, NcSyntax::Kind::BlockNumber));

    form.f1->SendScintilla(QsciScintilla::SCI_SETFIRSTVISIBLELINE, 4000UL);
    QCoreApplication::processEvents();
    form.f1->repaint();
    QVERIFY(coloured(far, NcSyntax::Kind::BlockNumber));
}

void TestDifferences::linesThatComeIntoViewAreColoured_data()
{
    QTest::addColumn<bool>("zoom"); // smaller text rather than a larger window
    QTest::newRow("the window enlarged") << false;
    QTest::newRow("the text zoomed smaller") << true;
}

// Without a scroll of the pane: the view changes, the text does not.
void TestDifferences::linesThatComeIntoViewAreColoured()
{
    QFETCH(bool, zoom);
    Form1 &form = *w->form;
    QByteArray program;
    for (int i = 0; i < 500; ++i)
        program += "N" + QByteArray::number(i) + " G01 X1 EOB\r\n";
    w->loadBoth(program, "G00 EOB\r\n");
    QCoreApplication::processEvents();
    const long shown = form.f1->SendScintilla(QsciScintilla::SCI_LINESONSCREEN);
    const auto firstOnLine = [&form](long line) {
        const long pos = form.f1->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE,
                                                static_cast<unsigned long>(line));
        return form.f1->SendScintilla(
                       QsciScintilla::SCI_INDICATORVALUEAT,
                       static_cast<unsigned long>(8 + int(NcSyntax::Kind::BlockNumber)), pos)
                != 0;
    };
    // Two past the count, so that a line cut off at the bottom edge is not taken for one out of
    // view.
    const long below = shown + 2;
    QVERIFY(!firstOnLine(below));

    if (zoom)
        form.f1->zoomOut(5);
    else
        form.resize(form.width(), form.height() * 3);
    // Here events alone have to do it, with no repaint() from the test. The two checks that follow
    // make sure that the line really came into view and that the text did not scroll.
    QCoreApplication::processEvents();
    QVERIFY(form.f1->SendScintilla(QsciScintilla::SCI_LINESONSCREEN) > below);
    QCOMPARE(form.f1->SendScintilla(QsciScintilla::SCI_GETFIRSTVISIBLELINE), 0L);
    QVERIFY(firstOnLine(below));
}

QTEST_MAIN(TestDifferences)
#include "tst_differences.moc"
