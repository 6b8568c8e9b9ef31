/*
 * Drives a real AlignedWindow the way a user would: two short programs are loaded, a comparison is
 * triggered, a difference is picked by caret, selection or mouse, and a command is run on it. The
 * results are read back from the two file panes, the report pane, the marks and the status label.
 * The _data() slots supply the rows, and the helpers in the unnamed namespace build the program
 * texts, take snapshots and select report lines. Most copy tests follow one order: load, compare,
 * choose, copy, check, and often undo. The window in w is the state the steps of a row share.
 */
#include "aligned/compareoptionsdialog.h"
#include "alignedwindow.h"
#include "filesource.h"
#include "ncreport.h"
#include "savedtext.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

#include <array>

// Bringing differences across with Copy to File 1 and Copy to File 2, checked against the text
// the copy must give and against a fresh Compare Aligned of the texts it leaves; Compare with
// Saved; and Compare Aligned run again when its options change.
class TestCopy : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() before and cleanup() after each data row as well as each plain test, so
    // no row sees edits or options left by another.
    void init();
    void cleanup();

    void eachKindInEachDirection_data();
    void eachKindInEachDirection();
    void theDifferenceChosen_data();
    void theDifferenceChosen();
    void everyDifferenceOfALongerPair_data();
    void everyDifferenceOfALongerPair();
    void manyAtOnce_data();
    void manyAtOnce();
    void blocksSharingALine_data();
    void blocksSharingALine();
    void compareWithSaved();
    void compareWithSavedWithoutEdits();
    void newOptionsRunCompareAlignedAgain();
    void reportPaneSaysItIsOutOfDate_data();
    void reportPaneSaysItIsOutOfDate();

private:
    // Set only between init() and cleanup(); the test bodies use it without a null check.
    std::unique_ptr<AlignedWindow> w;
};

void TestCopy::init()
{
    w = std::make_unique<AlignedWindow>();
    // The comparison updated from the copy's edit, as on large files, not compared afresh.
    w->form->alignedView().recompareBytes = 0;
}

// The window has to be destroyed before the check, or it would itself count as one left over.
void TestCopy::cleanup()
{
    w.reset();
    QVERIFY(noWindowsLeft());
}

namespace {

// How a list of blocks is turned into file text. Keeping this apart from the blocks lets the same
// program be written in two conventions and still compare as equal.
struct Writing
{
    QByteArray lineEnd;
    bool eob;
};

// Every block gets a line of its own and the last one is ended too: the block "N10 G01 X1" with CR
// LF and eob set becomes "N10 G01 X1 EOB\r\n". An empty list gives an empty text.
QByteArray program(const QByteArrayList &blocks, const Writing &as)
{
    QByteArray text;
    for (const QByteArray &block : blocks)
        text += block + (as.eob ? " EOB" : "") + as.lineEnd;
    return text;
}

// What the window shows of an aligned comparison: the report, every kind of mark in both file
// panes, and the counts.
struct Shown
{
    QByteArray report;
    // File 1's marks come first, at index kind, and file 2's follow at KindMarks::kinds + kind,
    // which is why the array is twice the number of kinds.
    std::array<QList<ByteRange>, 2 * KindMarks::kinds> marks;
    QString status;
    // Compares report, marks and status together, so one QCOMPARE can tell whether an undo
    // followed by a compare leads back to the same display.
    bool operator==(const Shown &) const = default;
};

// Takes a snapshot rather than a reference to the window, so that it can be held across a later
// copy, undo or compare and set against what is shown then.
Shown shown(Form1 &form)
{
    Shown s;
    s.report = form.rr->utf8Text().toByteArray();
    for (int kind = 0; kind < KindMarks::kinds; ++kind) {
        s.marks[size_t(kind)] = form.alignedView().marks(*form.f1, MarkKind(kind));
        s.marks[size_t(KindMarks::kinds + kind)]
                = form.alignedView().marks(*form.f2, MarkKind(kind));
    }
    s.status = form.findChild<QLabel *>("comparison")->text();
    return s;
}

// What a fresh Compare Aligned of the panes' texts shows must be what the copy left.
void agreesWithAFreshCompare(Form1 &form)
{
    // The snapshot must come before the trigger, since the fresh comparison replaces the report,
    // marks and status that the copy left.
    const Shown afterCopy = shown(form);
    action(form, "mnuCompareAligned")->trigger();
    const Shown fresh = shown(form);
    QCOMPARE(afterCopy.report, fresh.report);
    QCOMPARE(afterCopy.status, fresh.status);
    // Marks are compared one list at a time, so a failure points at a single kind in a single
    // pane. A failing QCOMPARE here returns from this helper only, and the calling test runs on
    // unless it checks for the failure itself.
    for (size_t k = 0; k < fresh.marks.size(); ++k)
        QCOMPARE(afterCopy.marks[k], fresh.marks[k]);
}

// The text a load of these bytes puts into a pane.
QByteArray asLoaded(AlignedWindow &w, const QByteArray &bytes)
{
    // The bytes go through a file and readSavedText() instead of being used as they are, so the
    // expected text has had the same reading as a saved file. The name expected.nc is used again
    // on each call.
    DiskFileSource file;
    return readSavedText(file, w.write("expected.nc", bytes)).text;
}

void selectReportLines(Form1 &form, int first, int last)
{
    form.rr->setFocus();
    const long from = form.rr->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE,
                                             static_cast<unsigned long>(first));
    const long to = form.rr->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION,
                                           static_cast<unsigned long>(last));
    form.rr->SendScintilla(QsciScintilla::SCI_SETSEL, static_cast<unsigned long>(from), to);
}

// The Undo command is not told which pane to act on, so the focus has to be in the right one
// before it is triggered.
void undoIn(Form1 &form, Pane *pane)
{
    pane->setFocus();
    action(form, "mnuUndo")->trigger();
}

const QByteArrayList kBase = {"N10 G01 X1", "N20 G01 X2", "N30 G01 X3", "N40 G01 X4"};

// The list is taken by value, so the caller's blocks stay as they were. With replace false the
// block goes in before index at, and at may equal the size to append; with replace true at must be
// an existing index. For example, with(kBase, 2, "N25 G04 P1", false) puts N25 between N20 and
// N30.
QByteArrayList with(QByteArrayList blocks, qsizetype at, const QByteArray &block, bool replace)
{
    if (replace)
        blocks[at] = block;
    else
        blocks.insert(at, block);
    return blocks;
}

} // namespace

void TestCopy::eachKindInEachDirection_data()
{
    QTest::addColumn<QByteArrayList>("blocks1");
    QTest::addColumn<QByteArrayList>("blocks2");
    QTest::addColumn<int>("target");
    QTest::addColumn<QByteArray>("targetLineEnd");
    QTest::addColumn<bool>("targetEob");

    const QByteArrayList changed = with(kBase, 2, "N30 G01 X9 F200", true);
    // Used on either side below: the same extra block is a block to insert when copying towards
    // the file that lacks it, and a block to delete when copying the other way.
    const QByteArrayList more = with(kBase, 2, "N25 G04 P1", false);
    // The top and the end are cases of their own, as there is no neighbouring block before the
    // first one or after the last one to place the copy by.
    const QByteArrayList moreAtTheTop = with(kBase, 0, "N5 G90", false);
    const QByteArrayList moreAtTheEnd = with(kBase, kBase.size(), "N50 M30", false);
    const struct
    {
        const char *kind;
        QByteArrayList blocks1;
        QByteArrayList blocks2;
    } kinds[] = {
            {"changed", kBase, changed},
            {"only in file 1", more, kBase},
            {"only in file 2", kBase, more},
            {"only in file 1, at the top", moreAtTheTop, kBase},
            {"only in file 2, at the top", kBase, moreAtTheTop},
            {"only in file 1, at the end", moreAtTheEnd, kBase},
            {"only in file 2, at the end", kBase, moreAtTheEnd},
    };
    // Seven kinds, two targets, two line ends and two EOB settings give 56 rows, each with its own
    // name.
    for (const auto &kind : kinds) {
        for (const int target : {1, 2}) {
            for (const QByteArray &lineEnd : {QByteArray("\r\n"), QByteArray("\n")}) {
                for (const bool eob : {true, false}) {
                    QTest::addRow("%s, to file %d, %s%s", kind.kind, target,
                                  lineEnd == "\n" ? "LF" : "CR LF", eob ? ", EOB" : "")
                            << kind.blocks1 << kind.blocks2 << target << lineEnd << eob;
                }
            }
        }
    }
}

// The source is written the other way in both respects, so that what the target gets can only
// come from the target's own conventions.
void TestCopy::eachKindInEachDirection()
{
    QFETCH(QByteArrayList, blocks1);
    QFETCH(QByteArrayList, blocks2);
    QFETCH(int, target);
    QFETCH(QByteArray, targetLineEnd);
    QFETCH(bool, targetEob);

    const Writing targetWriting {targetLineEnd, targetEob};
    const Writing sourceWriting {targetLineEnd == "\n" ? "\r\n" : "\n", !targetEob};
    // Copying the single difference must leave the target with the source's blocks, so these
    // blocks in the target's writing are the expected result.
    const QByteArrayList &sourceBlocks = target == 2 ? blocks1 : blocks2;
    w->loadPair(program(blocks1, target == 1 ? targetWriting : sourceWriting),
                program(blocks2, target == 2 ? targetWriting : sourceWriting));
    Form1 &form = *w->form;
    Pane *into = target == 2 ? form.f2 : form.f1;
    Pane *from = target == 2 ? form.f1 : form.f2;
    // Read from the pane after the load rather than taken from the bytes given to it, so that the
    // undo is checked against what the pane really held.
    const QByteArray before = into->utf8Text().toByteArray();
    const QByteArray source = from->utf8Text().toByteArray();
    action(form, "mnuCompareAligned")->trigger();
    const Shown original = shown(form);

    // Next Difference sets out from the caret, so it is put at the top of file 1; the pair has
    // just one difference, and that is the one found.
    form.f1->setFocus();
    form.f1->SendScintilla(QsciScintilla::SCI_GOTOPOS, 0UL);
    action(form, "mnuNextDifference")->trigger();
    (target == 2 ? action(form, "mnuCopyToFile2") : action(form, "mnuCopyToFile1"))->trigger();

    QCOMPARE(into->utf8Text(), asLoaded(*w, program(sourceBlocks, targetWriting)));
    // A copy may change only the target pane; the source has to stay byte for byte the same.
    QCOMPARE(from->utf8Text(), source);
    QVERIFY(into->isModified());
    QVERIFY(form.rr->utf8Text().startsWith("No differences"));
    agreesWithAFreshCompare(form);

    // Undo has to give back the target's text, and comparing again must then show the same report,
    // marks and counts as before the copy.
    undoIn(form, into);
    QCOMPARE(into->utf8Text(), before);
    action(form, "mnuCompareAligned")->trigger();
    QCOMPARE(shown(form), original);
}

void TestCopy::theDifferenceChosen_data()
{
    // Names the way the difference is picked; the test branches on it, and a value it does not
    // name falls to the double-click branch.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QByteArray>("expected2");

    // Two changed blocks; the second is the one chosen.
    QTest::newRow("Next Difference twice") << "next" << QByteArray("N30 G01 X3");
    QTest::newRow("the caret in file 1's block") << "caret1" << QByteArray("N30 G01 X3");
    QTest::newRow("the caret on the report line") << "report" << QByteArray("N30 G01 X3");
    QTest::newRow("a double-click on the report line")
            << "double-click" << QByteArray("N30 G01 X3");
}

// Blocks 0 and 2 of file 2 differ from kBase. After the copy X8 has become X3 while X7 in the
// first block is still there, which shows that the chosen difference was copied and not simply the
// first one.
void TestCopy::theDifferenceChosen()
{
    QFETCH(QString, how);
    QFETCH(QByteArray, expected2);

    const Writing crlf {"\r\n", true};
    const QByteArrayList blocks2 = {"N10 G01 X7", "N20 G01 X2", "N30 G01 X8", "N40 G01 X4"};
    w->loadPair(program(kBase, crlf), program(blocks2, crlf));
    Form1 &form = *w->form;
    action(form, "mnuCompareAligned")->trigger();
    if (how == "next") {
        form.f1->setFocus();
        form.f1->SendScintilla(QsciScintilla::SCI_GOTOPOS, 0UL);
        action(form, "mnuNextDifference")->trigger();
        action(form, "mnuNextDifference")->trigger();
    } else if (how == "caret1") {
        form.f1->setFocus();
        const long pos = form.f1->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, 2UL) + 5;
        form.f1->SendScintilla(QsciScintilla::SCI_GOTOPOS, static_cast<unsigned long>(pos));
    } else if (how == "report") {
        form.rr->setFocus();
        form.rr->SendScintilla(QsciScintilla::SCI_GOTOLINE, 2UL);
    } else {
        form.rr->SendScintilla(QsciScintilla::SCI_SETFIRSTVISIBLELINE, 2UL);
        const long pos = form.rr->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, 2UL);
        const QPoint at(
                int(form.rr->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, pos)) + 3,
                int(form.rr->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, pos)) + 3);
        QTest::mouseClick(form.rr->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(form.rr->viewport(), Qt::LeftButton, {}, at);
        form.f2->setFocus(); // the choice stays where the caret moves to another pane
    }
    // The copy is run by its key, Alt+Right, sent to whichever pane has the focus: file 1, the
    // report or file 2, depending on the row. The chosen difference must be found from each of
    // them.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::AltModifier);
    // Only index 2 may have changed, so the expected text is built from file 2's own blocks and
    // not from kBase.
    QCOMPARE(form.f2->utf8Text(), program(with(blocks2, 2, expected2, true), crlf));
    QVERIFY(form.rr->utf8Text().startsWith("1 difference: 1 changed"));
    agreesWithAFreshCompare(form);
}

void TestCopy::everyDifferenceOfALongerPair_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("tolerance");
    for (const int target : {1, 2}) {
        QTest::addRow("to file %d", target) << target << false;
        QTest::addRow("to file %d, with a tolerance", target) << target << true;
    }
}

// Each difference copied on its own, from a pair with every kind spread over scrolled pages:
// what is left must be what Compare Aligned finds, the line numbers after it moved included.
void TestCopy::everyDifferenceOfALongerPair()
{
    QFETCH(int, target);
    QFETCH(bool, tolerance);

    QByteArray edited = longProgramEdited();
    // X60 against X60.0004 is a difference of 0.0004, which the tolerance X=0.001 lets pass. That
    // is why 5 differences are expected with the tolerance and 6 without it. N100 differs by 0.5
    // and also has a word added, so it counts in both cases.
    edited.replace("N60 G01 X60 Y1", "N60 G01 X60.0004 Y1")
            .replace("N100 G01 X100 Y1", "N100 G01 X100.5 Y1 F20");
    NcOptions options;
    if (tolerance)
        QVERIFY(options.addTolerance("X=0.001", nullptr));
    w->form->compareOptions = options;
    w->loadPair(longProgram(), edited);
    Form1 &form = *w->form;
    action(form, "mnuCompareAligned")->trigger();
    const qsizetype count = form.alignedView().comparison()->differences.size();
    QCOMPARE(count, tolerance ? 5 : 6);
    for (qsizetype k = 0; k < count; ++k) {
        // Loaded and compared anew for each difference, so that every copy starts from the full
        // set and difference k is the same one in every round.
        w->loadPair(longProgram(), edited);
        action(form, "mnuCompareAligned")->trigger();
        // Must be taken before the copy: it is the list that the remaining differences are matched
        // against further down.
        const NcComparison before = w->engine(options);
        selectReportLines(form, int(k + 1), int(k + 1));
        (target == 2 ? action(form, "mnuCopyToFile2") : action(form, "mnuCopyToFile1"))->trigger();
        QCOMPARE(form.alignedView().comparison()->differences.size(), count - 1);
        agreesWithAFreshCompare(form);
        // A failed QCOMPARE inside agreesWithAFreshCompare() does not leave this loop, so the
        // failure is looked for here; otherwise the later rounds would add failures of their own.
        if (QTest::currentTestFailed())
            return;
        // And the texts are what the engine says is left: the other differences, as they were.
        const NcComparison left = ncCompare(form.f1->utf8Text(), form.f2->utf8Text(), options);
        QCOMPARE(left.differences.size(), count - 1);
        // j walks the differences from before the copy and l those that are left, which lack
        // number k. With k = 1, old 0 is matched with new 0 and old 2 with new 1.
        for (qsizetype j = 0, l = 0; j < count; ++j) {
            if (j == k)
                continue;
            QCOMPARE(NcReport::differenceLine(left, left.differences[l]).split(':').mid(1),
                     NcReport::differenceLine(before, before.differences[j]).split(':').mid(1));
            ++l;
        }
        undoIn(form, target == 2 ? form.f2 : form.f1);
        QCOMPARE((target == 2 ? form.f2 : form.f1)->utf8Text(),
                 target == 2 ? edited : longProgram());
    }
}

void TestCopy::manyAtOnce_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("firstLine");
    QTest::addColumn<int>("lastLine"); // of the report; 0 for all
    for (const int target : {1, 2}) {
        QTest::addRow("all, to file %d", target) << target << 1 << 0;
        QTest::addRow("three in the middle, to file %d", target) << target << 3 << 5;
        QTest::addRow("from the summary line down, to file %d", target) << target << 0 << 4;
    }
}

void TestCopy::manyAtOnce()
{
    QFETCH(int, target);
    QFETCH(int, firstLine);
    QFETCH(int, lastLine);

    // Words in another order are shown as whole blocks; their numbers count for the largest
    // difference all the same.
    QByteArray edited = longProgramEdited();
    edited.replace("N20 G01 X20 Y1 EOB\r\n", "")
            .replace("N21 G01", "N20 G01 X20 Y3 EOB\r\nN20a G04 P2 EOB\r\nN21 G01")
            .replace("N70 G01 X70 Y1", "N70 G00 Z5")
            .replace("N90 G01 X90 Y1", "N90 G01 X7 X9");
    w->loadPair(QByteArray(longProgram()).replace("N90 G01 X90 Y1", "N90 G01 X9 X7"), edited);
    Form1 &form = *w->form;
    action(form, "mnuCompareAligned")->trigger();
    const qsizetype count = form.alignedView().comparison()->differences.size();
    QVERIFY(count >= 7);
    Pane *into = target == 2 ? form.f2 : form.f1;
    const QByteArray before = into->utf8Text().toByteArray();
    selectReportLines(form, firstLine, lastLine ? lastLine : int(count));
    (target == 2 ? action(form, "mnuCopyToFile2") : action(form, "mnuCopyToFile1"))->trigger();
    // Counts the selected lines that hold a difference, leaving out the summary line: 3 to 5 gives
    // 3, 0 to 4 gives 4, and 1 to the last gives count.
    const qsizetype copied = (lastLine ? lastLine : count) - std::max(firstLine, 1) + 1;
    QCOMPARE(form.alignedView().comparison()->differences.size(), count - copied);
    // Once every difference is copied, the two panes must hold the same text, byte for byte.
    if (!lastLine)
        QCOMPARE(into->utf8Text(), (target == 2 ? form.f1 : form.f2)->utf8Text());
    agreesWithAFreshCompare(form);

    // One step undoes them all.
    undoIn(form, into);
    QCOMPARE(into->utf8Text(), before);
}

// Here the EOB marker, not the line end, separates the blocks, so a copy has to insert, change or
// remove text in the middle of a line and leave exactly one space between neighbours.
void TestCopy::blocksSharingALine_data()
{
    QTest::addColumn<QByteArray>("file1");
    QTest::addColumn<QByteArray>("file2");
    QTest::addColumn<QByteArray>("expected2");

    QTest::newRow("a changed block between two on its line")
            << QByteArray("N1 G90 EOB N2 G01 X1 EOB N3 M8 EOB\r\n")
            << QByteArray("N1 G90 EOB N2 G01 X5 EOB N3 M8 EOB\r\n")
            << QByteArray("N1 G90 EOB N2 G01 X1 EOB N3 M8 EOB\r\n");
    QTest::newRow("a block only in file 1 between two on a line")
            << QByteArray("N1 G90 EOB N2 G01 X1 EOB N3 M8 EOB\r\n")
            << QByteArray("N1 G90 EOB N3 M8 EOB\r\n")
            << QByteArray("N1 G90 EOB N2 G01 X1 EOB N3 M8 EOB\r\n");
    QTest::newRow("a block only in file 2 between two on a line")
            << QByteArray("N1 G90 EOB N3 M8 EOB\r\n")
            << QByteArray("N1 G90 EOB N2 G01 X1 EOB N3 M8 EOB\r\n")
            << QByteArray("N1 G90 EOB N3 M8 EOB\r\n");
    // File 2's indentation, the three spaces before its marker and the lower-case eob must all
    // survive; only X7 becomes X1. None of these counts as a difference, as the test expects
    // exactly one.
    QTest::newRow("indentation and a marker in lower case kept")
            << QByteArray("N1 G90 EOB\r\nN2 G01 X1 EOB\r\n")
            << QByteArray("N1 G90 eob\r\n    N2 G01 X7   eob\r\n")
            << QByteArray("N1 G90 eob\r\n    N2 G01 X1   eob\r\n");
}

void TestCopy::blocksSharingALine()
{
    QFETCH(QByteArray, file1);
    QFETCH(QByteArray, file2);
    QFETCH(QByteArray, expected2);

    w->loadPair(file1, file2);
    Form1 &form = *w->form;
    action(form, "mnuCompareAligned")->trigger();
    QCOMPARE(form.alignedView().comparison()->differences.size(), 1);
    selectReportLines(form, 1, 1);
    action(form, "mnuCopyToFile2")->trigger();
    QCOMPARE(form.f2->utf8Text(), asLoaded(*w, expected2));
    agreesWithAFreshCompare(form);
}

void TestCopy::compareWithSaved()
{
    const QByteArray saved = program(kBase, {"\r\n", true});
    w->loadPair(saved, program(kBase, {"\r\n", true}));
    Form1 &form = *w->form;
    form.f1->setFocus();
    const long pos = form.f1->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, 1UL);
    form.f1->SendScintilla(QsciScintilla::SCI_SETSEL, static_cast<unsigned long>(pos + 8),
                           pos + 10);
    form.f1->SendScintilla(QsciScintilla::SCI_REPLACESEL, uintptr_t(0), "X2.5");
    form.f2->setFocus();
    form.f1->setFocus();
    action(form, "mnuCompareWithSaved")->trigger();

    // The text as edited is file 2 of this comparison, and the saved text is file 1. The report's
    // first line says so, and the rest must equal what the engine gives for that pair.
    const QByteArray edited = form.f1->utf8Text().toByteArray();
    const QByteArray report = form.rr->utf8Text().toByteArray();
    QCOMPARE(report.left(report.indexOf("\r\n")),
             QByteArray("a.nc (saved) is file 1; File 1 as it stands is file 2"));
    QCOMPARE(report.mid(report.indexOf("\r\n") + 2),
             NcReport::text(ncCompare(asLoaded(*w, saved), edited, {}), "\r\n"));
    QVERIFY(report.contains("Line 2 / 2: changed: X2 -> X2.5 (0.5)"));
    // The edit is marked in File 1's pane alone. The pane of File 2 takes no part here, so it must
    // carry no mark of any kind.
    QCOMPARE(form.alignedView().marks(*form.f1, MarkKind::Changed).size(), 1);
    for (int kind = 0; kind < KindMarks::kinds; ++kind)
        QVERIFY(form.alignedView().marks(*form.f2, MarkKind(kind)).isEmpty());

    // Next goes to the edit in File 1 and leaves File 2 alone.
    const ByteRange selection2 = selectionOf(form.f2);
    form.f1->SendScintilla(QsciScintilla::SCI_GOTOPOS, 0UL);
    action(form, "mnuNextDifference")->trigger();
    QCOMPARE(form.f1->selectedText(), QString("N20 G01 X2.5 EOB"));
    QCOMPARE(selectionOf(form.f2), selection2);
    // The copy commands are for two files.
    action(form, "mnuCopyToFile2")->trigger();
    QCOMPARE(form.f2->utf8Text(), asLoaded(*w, saved));
    QVERIFY(form.statusLine().message().contains("Compare Aligned"));

    // A load into the other pane leaves it standing; the next edit of File 1 does not.
    w->load(action(form, "mnuOpen2"), "other.nc", "N10 G00 X0 EOB\r\n");
    // Lets queued events run first, so that a delayed reaction to the load would show up in the
    // checks that follow.
    QCoreApplication::processEvents();
    QVERIFY(form.alignedView().comparison());
    QCOMPARE(form.alignedView().marks(*form.f1, MarkKind::Changed).size(), 1);
    form.f1->SendScintilla(QsciScintilla::SCI_GOTOPOS, 0UL);
    form.f1->setFocus();
    QTest::keyClick(form.f1, Qt::Key_N);
    // Polled because the label may change only after the key press has been handled. Once it has,
    // the comparison and its marks must be gone.
    QTRY_COMPARE(form.findChild<QLabel *>("comparison")->text(),
                 "Report out of date: File 1 changed");
    QVERIFY(!form.alignedView().comparison());
    QVERIFY(form.alignedView().marks(*form.f1, MarkKind::Changed).isEmpty());
}

// An aligned report is put up first to show that the command leaves it in place when there is
// nothing to compare: the answer goes to the status line, and no message box appears.
void TestCopy::compareWithSavedWithoutEdits()
{
    w->loadPair(program(kBase, {"\r\n", true}), program(kBase, {"\n", false}));
    Form1 &form = *w->form;
    action(form, "mnuCompareAligned")->trigger();
    const QByteArray report = form.rr->utf8Text().toByteArray();
    form.f2->setFocus();
    action(form, "mnuCompareWithSaved")->trigger();
    QCOMPARE(form.statusLine().message(),
             QString("File 2 has no unsaved edits: it is the same as its file"));
    QCOMPARE(form.rr->utf8Text(), report);
    QVERIFY(w->messages.shown.isEmpty());
}

void TestCopy::newOptionsRunCompareAlignedAgain()
{
    const Writing crlf {"\r\n", true};
    // N11 and N21 differ from file 1 in block number only, and the last block differs in X. That
    // makes 3 differences, of which 1 is left once block numbers are ignored.
    w->loadPair(program(kBase, crlf),
                program({"N11 G01 X1", "N21 G01 X2", "N30 G01 X3", "N40 G01 X5"}, crlf));
    Form1 &form = *w->form;
    action(form, "mnuCompareAligned")->trigger();
    QVERIFY(form.rr->utf8Text().startsWith("3 differences"));
    form.showCompareOptions();
    // showCompareOptions() returns with the dialog still there, so its controls can be clicked
    // from here. No compare command is triggered after OK; the new report has to come from
    // accepting the options.
    CompareOptionsDialog *dialog = form.compareOptionsDialog();
    QVERIFY(dialog);
    dialog->findChild<QCheckBox *>("ignoreBlockNumbers")->click();
    dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    QVERIFY(form.compareOptions.ignoreBlockNumbers);
    QCOMPARE(form.rr->utf8Text(), NcReport::text(w->engine(form.compareOptions), "\r\n"));
    QVERIFY(form.rr->utf8Text().startsWith("1 difference"));
}

void TestCopy::reportPaneSaysItIsOutOfDate_data()
{
    QTest::addColumn<QString>("comparison"); // "aligned" or "designed"
    // Holds one or more words, each looked for with contains(): "type load" runs both the typing
    // and the load step, so both files change.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("line"); // over the report once it is out of date

    QTest::newRow("Undo of a copy") << "aligned"
                                    << "undo copy"
                                    << "Out of date: File 2 changed after this report. Run "
                                       "Compare Aligned (Ctrl+Shift+R) again.";
    QTest::newRow("typing after Compare")
            << "designed"
            << "type"
            << "Out of date: File 1 changed after this report. Run Compare (Ctrl+R) again.";
    QTest::newRow("both files changed")
            << "aligned"
            << "type load"
            << "Out of date: File 1 and File 2 changed after this report. Run Compare Aligned "
               "(Ctrl+Shift+R) again.";
}

// Once a file changes, the report pane itself says it is out of date, greyed under a line that
// names the file, and keeps its text; the next comparison takes the mark away.
void TestCopy::reportPaneSaysItIsOutOfDate()
{
    QFETCH(QString, comparison);
    QFETCH(QString, change);
    QFETCH(QString, line);
    Form1 &form = *w->form;
    // Two blocks differ, Z in N20 and X in N30, so one difference is left after a single copy and
    // the report is not simply empty.
    w->loadPair("N10 G0 X0 EOB\r\nN20 G1 Z-1. EOB\r\nN30 X5 EOB\r\n",
                "N10 G0 X0 EOB\r\nN20 G1 Z-2. EOB\r\nN30 X6 EOB\r\n");
    QAction *compare = comparison == "aligned" ? action(form, "mnuCompareAligned")
                                               : action(form, "mnuCompare");
    compare->trigger();
    auto *mark = form.rr->findChild<QLabel *>(QStringLiteral("reportOutOfDate"));
    QVERIFY(mark);
    QVERIFY(!mark->isVisible());
    // Reads the foreground colour of style 0 in the report, which stands for the greying: it must
    // differ from the first reading while out of date and return to it afterwards.
    auto textColour
            = [&] { return form.rr->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, 0UL); };
    const long current = textColour();
    if (change.contains("copy")) {
        form.f1->SendScintilla(QsciScintilla::SCI_GOTOPOS, 0UL);
        form.f1->setFocus();
        action(form, "mnuNextDifference")->trigger();
        action(form, "mnuCopyToFile2")->trigger();
        // The copy edits File 2 too, but it updates the report with it, so the mark must stay
        // hidden even after pending events have run. It is the undo by Ctrl+Z that makes the
        // report out of date.
        QCoreApplication::processEvents();
        QVERIFY(form.rr->text().startsWith("1 difference"));
        QVERIFY(!mark->isVisible());
        form.f2->setFocus();
        QTest::keyClick(form.f2, Qt::Key_Z, Qt::ControlModifier);
    }
    if (change.contains("type")) {
        form.f1->setFocus();
        QTest::keyClick(form.f1, Qt::Key_Space);
    }
    if (change.contains("load"))
        w->load(action(form, "mnuOpen2"), "c.nc", "N10 G0 X0 EOB\r\n");
    // Kept before waiting for the mark, to check that going out of date leaves the report's text
    // alone.
    const QString report = form.rr->text();
    QTRY_VERIFY(mark->isVisible());
    QCOMPARE(form.alignedView().outdatedMark().text(), line);
    // Over the report's first line, and all of it in view at the starting size.
    QCOMPARE(mark->geometry().top(), 0);
    QCOMPARE(mark->width(), form.rr->width());
    // The line may wrap, so the label has to be at least as tall as its text needs at this width,
    // or part of it would be cut off.
    QVERIFY(mark->height() >= mark->heightForWidth(mark->width()));
    QVERIFY(textColour() != current);
    QCOMPARE(form.rr->text(), report);

    compare->trigger();
    QVERIFY(!mark->isVisible());
    QCOMPARE(textColour(), current);
}

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestCopy)
#include "tst_copy.moc"
