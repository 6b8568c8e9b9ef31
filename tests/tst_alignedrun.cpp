/*
 * Drives a real window through its menu actions and checks the aligned comparison over its
 * lifetime: its marks, its report, the status texts and the ways a run can end. Each test loads a
 * pair of texts, triggers an action and reads the outcome from the panes, the status line and the
 * AlignedView. Tests that must catch a run in progress first set backgroundBytes to 0 and install
 * workerHook, which blocks until the view is cancelling, and only then trigger the action. Waiting
 * is done with the QTRY macros, which keep the event loop turning while they poll.
 */
#include "alignedwindow.h"
#include "ncreport.h"

#include <QLabel>
#include <QPushButton>
#include <QThread>

#include <atomic>

using Ranges = QList<ByteRange>;

// Compare Aligned over time: what takes its marks away, a long run on the worker thread and its
// cancel, and the file panes scrolling together.
class TestAlignedRun : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void editLoadAndCompareTakeTheMarksAway_data();
    void editLoadAndCompareTakeTheMarksAway();
    void alignedMarksReplaceTheCompareMarks();
    void aRunOnTheWorkerGivesTheSameResult();
    void aCancelledRunLeavesEverythingAsItWas();
    void aLoadStopsARun();
    void cancelIsHonouredAtEveryStage_data();
    void cancelIsHonouredAtEveryStage();
    void tooManyDifferencesShowTheFirstAndSaySo_data();
    void tooManyDifferencesShowTheFirstAndSaySo();
    void aReportTooLargeToHoldIsWrittenTheSame_data();
    void aReportTooLargeToHoldIsWrittenTheSame();
    void scrollingOnePaneKeepsTheOtherAtTheMatchingBlock();

private:
    std::unique_ptr<AlignedWindow> w;
};

// Qt Test calls this before each data row as well as each plain test, so limits, hooks and options
// set on one window do not carry over into the next row.
void TestAlignedRun::init()
{
    w = std::make_unique<AlignedWindow>();
}

void TestAlignedRun::cleanup()
{
    // The window has to be destroyed before the check below; left for the next init() to replace,
    // it would still exist here and count as a leftover.
    w.reset();
    QVERIFY(noWindowsLeft());
}

void TestAlignedRun::editLoadAndCompareTakeTheMarksAway_data()
{
    // An empty status marks the row where nothing goes out of date: the test stops early there,
    // since a plain Compare has no aligned report to call old.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("status");
    QTest::newRow("typing in file 1") << "type1"
                                      << "Report out of date: File 1 changed";
    QTest::newRow("typing in file 2") << "type2"
                                      << "Report out of date: File 2 changed";
    QTest::newRow("loading file 2") << "load2"
                                    << "Report out of date: File 2 changed";
    QTest::newRow("Compare") << "compare"
                             << "";
}

void TestAlignedRun::editLoadAndCompareTakeTheMarksAway()
{
    QFETCH(QString, change);
    QFETCH(QString, status);
    // B2 against B3 gives file 1 a Changed mark, and C4, which file 1 lacks, gives file 2 an
    // OnlyHere mark. Both must be there first, or finding them gone later would prove nothing.
    w->loadPair("A1 EOB\r\nB2 EOB\r\n", "A1 EOB\r\nB3 EOB\r\nC4 EOB\r\n");
    Form1 &form = *w->form;
    action(form, "mnuCompareAligned")->trigger();
    QVERIFY(!form.alignedView().marks(*form.f1, MarkKind::Changed).isEmpty());
    QVERIFY(!form.alignedView().marks(*form.f2, MarkKind::OnlyHere).isEmpty());

    if (change == "type1" || change == "type2") {
        Pane *pane = change == "type1" ? form.f1 : form.f2;
        // The caret goes to the start so that the typed N lands at a known place, and the key
        // click sends the edit through the pane's own key handling rather than setting the text.
        pane->SendScintilla(QsciScintilla::SCI_GOTOPOS, 0UL);
        pane->setFocus();
        QTest::keyClick(pane, Qt::Key_N);
    } else if (change == "load2") {
        w->load(action(form, "mnuOpen2"), "c.nc", "A1 EOB\r\n");
    } else {
        action(form, "mnuCompare")->trigger();
    }
    // Polled for each pane and kind, so the marks may go in a later turn of the event loop; an
    // edit in one pane has to clear the other pane too.
    for (Pane *pane : {form.f1, form.f2}) {
        for (const MarkKind kind : {MarkKind::Changed, MarkKind::OnlyHere, MarkKind::Word})
            QTRY_VERIFY(form.alignedView().marks(*pane, kind).isEmpty());
    }
    QVERIFY(!form.alignedView().comparison());
    if (status.isEmpty())
        return;
    QCOMPARE(form.findChild<QLabel *>("comparison")->text(), status);
    // Stepping through differences needs a current comparison, so the request is answered with a
    // message instead of a move.
    action(form, "mnuNextDifference")->trigger();
    QCOMPARE(form.statusLine().message(), "Report out of date: run Compare Aligned again");

    // A load of the other file is told as well, until the next comparison.
    w->load(change == "type1" ? action(form, "mnuOpen2") : action(form, "mnuOpen1"), "d.nc",
            "A1 EOB\r\n");
    // The load above picks the file not yet touched: file 2 after typing in file 1, file 1 in the
    // other two rows. Both files are therefore named whichever row runs.
    QTRY_COMPARE(form.findChild<QLabel *>("comparison")->text(),
                 "Report out of date: File 1 and File 2 changed");
    action(form, "mnuCompareAligned")->trigger();
    QVERIFY(form.findChild<QLabel *>("comparison")->text().startsWith("Aligned: "));
}

void TestAlignedRun::alignedMarksReplaceTheCompareMarks()
{
    w->loadPair("A1 EOB\r\nB2 EOB\r\n", "A1 EOB\r\nB3 EOB\r\n");
    Form1 &form = *w->form;
    action(form, "mnuCompare")->trigger();
    QVERIFY(!form.f1->differenceMarks().isEmpty());
    action(form, "mnuCompareAligned")->trigger();
    QVERIFY(form.f1->differenceMarks().isEmpty());
    QVERIFY(form.f2->differenceMarks().isEmpty());
    // One block differs, B2 against B3, so exactly one range is expected.
    QCOMPARE(form.alignedView().marks(*form.f1, MarkKind::Changed).size(), 1);

    // The Compare's report is its own again: a double-click there selects by block number.
    action(form, "mnuCompare")->trigger();
    QCOMPARE(form.rr->utf8Text(), QByteArrayView("Line 1 : Similar\r\nLine 2 : Not similar\r\n"));
    form.showReportBlock(2);
    // The first line, "A1 EOB" with CR LF, takes bytes 0 to 7, so block 2 starts at 8. Its six
    // characters end before 14, and the line ending stays outside the selection.
    QCOMPARE(selectionOf(form.f1), (ByteRange {8, 14}));
}

void TestAlignedRun::aRunOnTheWorkerGivesTheSameResult()
{
    w->loadPair(longProgram(), longProgramEdited());
    Form1 &form = *w->form;
    action(form, "mnuCompareAligned")->trigger();
    // Read straight after the trigger with no wait, so this relies on a pair of this size
    // finishing inside the call at the default backgroundBytes.
    const QByteArray report = form.rr->utf8Text().toByteArray();
    const Ranges words = form.alignedView().marks(*form.f1, MarkKind::Word);
    // Emptied so that the comparison further down cannot pass on the text the first run left
    // behind.
    form.rr->setUtf8Text("");

    // With the threshold at 0 the same pair goes to the worker, which makes the two results
    // directly comparable.
    form.alignedView().backgroundBytes = 0;
    action(form, "mnuCompareAligned")->trigger();
    QTRY_VERIFY(!form.alignedView().isRunning());
    QCOMPARE(form.rr->utf8Text(), QByteArrayView(report));
    QCOMPARE(form.alignedView().marks(*form.f1, MarkKind::Word), words);
    // Edits are held off during a background run, so both panes have to be writable again once it
    // ends.
    QVERIFY(!form.f1->isReadOnly());
    QVERIFY(!form.f2->isReadOnly());
}

void TestAlignedRun::aCancelledRunLeavesEverythingAsItWas()
{
    w->loadPair(longProgram(), longProgramEdited());
    Form1 &form = *w->form;
    // The plain Compare puts a report and marks in the window. Without them, "nothing was changed"
    // would hold trivially for an empty window.
    action(form, "mnuCompare")->trigger();
    const QByteArray report = form.rr->utf8Text().toByteArray();
    const Ranges marks1 = form.f1->differenceMarks();
    const Ranges marks2 = form.f2->differenceMarks();
    QVERIFY(!marks1.isEmpty());

    AlignedView &view = form.alignedView();
    view.backgroundBytes = 0;
    // No delay before the progress display, so the test can see it without having to outlast a
    // waiting time.
    view.progress().delayMs = 0;
    std::atomic<bool> release = false;
    // Called on the worker thread, which is why the flag it shares with the test is atomic. It
    // holds the run at its first question until the cancel arrives, leaving the window's state
    // open to inspection for as long as needed.
    view.workerHook = [&](int) {
        while (!release && !view.isCancelling())
            QThread::msleep(1);
    };
    action(form, "mnuCompareAligned")->trigger();
    QVERIFY(view.isRunning());
    QTRY_VERIFY(view.progress().isShown());
    QVERIFY(form.findChild<QPushButton *>("cancel")->isVisible());

    // The panes take no edit meanwhile, and the window still answers.
    form.f1->setFocus();
    QTest::keyClick(form.f1, Qt::Key_Q);
    QCOMPARE(form.f1->utf8Text(), QByteArrayView(w->text1));
    // A second request during a run is turned down with a message; it neither queues nor restarts
    // the comparison.
    action(form, "mnuCompareAligned")->trigger();
    QVERIFY(form.statusLine().message().startsWith("A comparison is running"));

    QTest::keyClick(form.f1, Qt::Key_Escape);
    QVERIFY(view.isCancelling());
    // Cancelling is a request, not an immediate stop: the hook first has to wake from its sleep
    // and the worker has to wind up, so the end is polled for.
    QTRY_VERIFY(!view.isRunning());
    QVERIFY(!view.progress().isShown());
    QCOMPARE(form.statusLine().message(), "Compare Aligned cancelled: nothing was changed");
    QCOMPARE(form.rr->utf8Text(), QByteArrayView(report));
    QCOMPARE(form.f1->differenceMarks(), marks1);
    QCOMPARE(form.f2->differenceMarks(), marks2);
    QVERIFY(form.alignedView().marks(*form.f1, MarkKind::Changed).isEmpty());
    QVERIFY(!view.comparison());
    QVERIFY(!form.f1->isReadOnly());
    QVERIFY(!form.f2->isReadOnly());

    // The Cancel button does the same.
    action(form, "mnuCompareAligned")->trigger();
    // The same hook holds this second run too, so the button is certain to be there to click.
    QTRY_VERIFY(view.progress().isShown());
    QTest::mouseClick(form.findChild<QPushButton *>("cancel"), Qt::LeftButton);
    QTRY_VERIFY(!view.isRunning());
    QCOMPARE(form.rr->utf8Text(), QByteArrayView(report));
}

void TestAlignedRun::aLoadStopsARun()
{
    w->loadPair(longProgram(), longProgramEdited());
    Form1 &form = *w->form;
    AlignedView &view = form.alignedView();
    view.backgroundBytes = 0;
    // Leaves only on a cancel, so the run cannot finish by itself before the load; if the load did
    // not cancel it, it would never end.
    view.workerHook = [&](int) {
        while (!view.isCancelling())
            QThread::msleep(1);
    };
    action(form, "mnuCompareAligned")->trigger();
    QVERIFY(view.isRunning());
    w->load(action(form, "mnuOpen2"), "c.nc", "A1 EOB\r\n");
    // Checked without polling: the run must be over by the time the load returns, because the text
    // it was comparing has been replaced.
    QVERIFY(!view.isRunning());
    QCOMPARE(form.f2->utf8Text(), QByteArrayView("A1 EOB\r\n"));
    QVERIFY(!form.f2->isReadOnly());
    // No comparison was run before this one, so any text here could only have come from the
    // stopped run.
    QVERIFY(form.rr->utf8Text().isEmpty());
    QTest::qWait(20); // the worker's word that it is done finds nothing to do
    QVERIFY(!view.comparison());
}

void TestAlignedRun::cancelIsHonouredAtEveryStage_data()
{
    // Each stage asks whether to go on, the engine's scaled into the bar's first part. (The
    // alignment's own search asks only after a long stretch of work, which this pair is not.)
    QTest::addColumn<int>("stage");
    QTest::addColumn<bool>("motion"); // "Compare the motion" ticked
    const auto engine
            = [](int permille) { return permille * AlignedView::kEngineShare / NcStage::Done; };
    // A stage of 1 stands for the first question with any progress at all, whatever its exact
    // value. The other engine rows are scaled by multiplying before dividing, so integer division
    // does not lose the small values; engine(NcStage::Done) comes out as kEngineShare itself.
    QTest::newRow("hashing the blocks") << 1 << false;
    QTest::newRow("hashed") << engine(NcStage::Hashed) << false;
    QTest::newRow("unique blocks found") << engine(NcStage::Partnered) << false;
    QTest::newRow("aligned") << engine(NcStage::Aligned) << false;
    QTest::newRow("checking the matches") << engine(NcStage::Verifying) << false;
    QTest::newRow("pairing the differences") << engine(NcStage::Pairing) << false;
    QTest::newRow("explaining the words") << engine(NcStage::Explaining) << false;
    QTest::newRow("the engine done") << engine(NcStage::Done) << false;
    // The layout, report, marks and ready points are already on the bar's own scale, so they are
    // used unscaled. The casts give the streamed value the column's type, int.
    QTest::newRow("the layout") << int(AlignedView::kLayoutAt) << false;
    QTest::newRow("the report") << int(AlignedView::kReportAt) << false;
    QTest::newRow("the marks") << int(AlignedView::kMarksAt) << false;
    QTest::newRow("ready to show") << int(AlignedView::kReadyAt) << false;
    // The motion comparison asks at its own stages: reading the programs, the alignment, the
    // hunks measured, the words explained.
    QTest::newRow("motion: reading the programs") << 1 << true;
    QTest::newRow("motion: read") << engine(NcStage::Hashed) << true;
    QTest::newRow("motion: aligned") << engine(NcStage::Aligned) << true;
    QTest::newRow("motion: pairing and measuring the hunks") << engine(NcStage::Pairing) << true;
    QTest::newRow("motion: explaining the words") << engine(NcStage::Explaining) << true;
    QTest::newRow("motion: the engine done") << engine(NcStage::Done) << true;
    QTest::newRow("motion: the report") << int(AlignedView::kReportAt) << true;
    QTest::newRow("motion: ready to show") << int(AlignedView::kReadyAt) << true;
}

// Lets the run pass freely up to the row's stage, holds it there, cancels with Escape, and then
// checks both that the worker asked nothing further and that the window still shows the earlier
// Compare.
void TestAlignedRun::cancelIsHonouredAtEveryStage()
{
    QFETCH(int, stage);
    QFETCH(bool, motion);
    w->loadPair(longProgram(), longProgramEdited());
    Form1 &form = *w->form;
    form.compareOptions.compareMotion = motion;
    action(form, "mnuCompare")->trigger();
    const QByteArray report = form.rr->utf8Text().toByteArray();
    const Ranges marks1 = form.f1->differenceMarks();
    QVERIFY(!marks1.isEmpty());

    AlignedView &view = form.alignedView();
    view.backgroundBytes = 0;
    // Starts at -1, below every stage in the table, so the wait for 0 or more ends only once the
    // hook has really stopped the run.
    std::atomic<int> reached = -1;
    std::atomic<int> askedAfterCancel = 0;
    // The call that is being held entered before the cancel and is not counted. A call that finds
    // the cancel already made is counted, because it means the worker carried on after being told
    // to stop.
    view.workerHook = [&](int howFar) {
        if (view.isCancelling()) {
            ++askedAfterCancel;
            return;
        }
        if (howFar < stage)
            return;
        reached = howFar;
        while (!view.isCancelling())
            QThread::msleep(1);
    };
    action(form, "mnuCompareAligned")->trigger();
    QTRY_VERIFY(reached >= 0);
    // For a stage of 1 the value is compared with itself, so any first question passes. Otherwise
    // it must match exactly: if the worker never asked at that stage, the hook would have stopped
    // at a later one and this fails.
    QCOMPARE(reached.load(), stage == 1 ? reached.load() : stage);
    QTest::keyClick(form.f1, Qt::Key_Escape);
    QTRY_VERIFY(!view.isRunning());
    // Told to stop, the run asks nothing more: it went no further.
    QCOMPARE(askedAfterCancel.load(), 0);
    QCOMPARE(form.statusLine().message(), "Compare Aligned cancelled: nothing was changed");
    QCOMPARE(form.rr->utf8Text(), QByteArrayView(report));
    QCOMPARE(form.f1->differenceMarks(), marks1);
    QVERIFY(form.alignedView().marks(*form.f1, MarkKind::Changed).isEmpty());
    QVERIFY(!view.comparison());
    QVERIFY(!form.f1->isReadOnly());
}

void TestAlignedRun::tooManyDifferencesShowTheFirstAndSaySo_data()
{
    QTest::addColumn<bool>("motion"); // "Compare the motion" ticked
    QTest::newRow("as written") << false;
    QTest::newRow("by motion") << true;
}

void TestAlignedRun::tooManyDifferencesShowTheFirstAndSaySo()
{
    QFETCH(bool, motion);
    w->loadPair(longProgram(), longProgramEdited());
    Form1 &form = *w->form;
    form.compareOptions.compareMotion = motion;
    AlignedView &view = form.alignedView();
    action(form, "mnuCompareAligned")->trigger();
    QTRY_VERIFY(view.comparison());
    // A copy, because the bounded run below replaces the view's comparison while these differences
    // are still needed to check its report.
    const NcComparison all = *view.comparison();
    const QList<QByteArray> whole = form.rr->utf8Text().toByteArray().split('\n');
    QVERIFY(all.differences.size() > 2);
    const QByteArray text1 = form.f1->utf8Text().toByteArray();

    // The bound is given in bytes, so room for two differences is twice the cost of one. The pair
    // has more than two, as checked above, so the run must stop at it.
    view.limits.differenceBytes = 2 * NcLimits::kBytesPerDifference;
    action(form, "mnuCompareAligned")->trigger();
    QTRY_VERIFY(!view.isRunning());
    QCOMPARE(w->messages.shown.size(), 1);
    QCOMPARE(w->messages.shown[0].text, "more than 2 differences: the programs look unrelated");
    // The first two are shown, under a line that says they are not all; the panes keep their text.
    QVERIFY(view.comparison());
    QCOMPARE(view.comparison()->differences.size(), 2);
    const QList<QByteArray> report = form.rr->utf8Text().toByteArray().split('\n');
    QCOMPARE(report[0],
             "more than 2 differences: the programs look unrelated; the first 2 are listed\r");
    if (motion) {
        // The lines of the whole report, the first hunk's path deviation among them.
        QCOMPARE(report[2], whole[1]);
        QCOMPARE(report[3], whole[2]);
    } else {
        // The report's line still carries its CR, which differenceLine() does not return, hence
        // the trim.
        QCOMPARE(report[2].trimmed(), NcReport::differenceLine(all, all.differences[0]));
        QCOMPARE(report[3].trimmed(), NcReport::differenceLine(all, all.differences[1]));
    }
    QCOMPARE(form.f1->utf8Text(), QByteArrayView(text1));
    QVERIFY(!form.alignedView().marks(*form.f1, MarkKind::Changed).isEmpty());
    // A report line still leads to its difference, the heading counted.
    QVERIFY(view.reportLineChosen(3));
    // Nothing is copied from a comparison that is not whole.
    action(form, "mnuCopyToFile2")->trigger();
    QCOMPARE(form.statusLine().message(),
             "The comparison stopped at its bound: nothing can be copied from it");
    QCOMPARE(form.f2->utf8Text(), QByteArrayView(longProgramEdited()));

    // Default limits bring back the full result in the same window, so a bounded run leaves
    // nothing behind that shortens the next one.
    view.limits = NcLimits();
    action(form, "mnuCompareAligned")->trigger();
    QTRY_VERIFY(!view.isRunning());
    QCOMPARE(view.comparison()->differences.size(), all.differences.size());
    QVERIFY(!form.rr->utf8Text().startsWith("more than"));
}

void TestAlignedRun::aReportTooLargeToHoldIsWrittenTheSame_data()
{
    QTest::addColumn<qint64>("bound"); // differences the comparison may hold; 0: no bound
    QTest::newRow("the whole comparison") << qint64(0);
    // About 20,000 blocks differ, so 15,000 is low enough to stop the comparison yet still leaves
    // a report of many pieces.
    QTest::newRow("stopped at its bound, under its heading") << qint64(15000);
}

// A report larger than what is held beside the pane's copy is written straight into the report
// pane: it reads the same, in one piece or many.
void TestAlignedRun::aReportTooLargeToHoldIsWrittenTheSame()
{
    QFETCH(qint64, bound);
    // Every block changed, with blocks only in one file among them: many pieces of report.
    const QByteArray text1 = numberedLines(20000, "N%1 G01 X%1 Y1 EOB");
    // Y1 against Y2 changes the blocks throughout. Taking out N7 leaves a block only in file 1,
    // and the added N18999 G04 line is one only in file 2.
    const QByteArray text2 = QByteArray(numberedLines(20000, "N%1 G01 X%1 Y2 EOB"))
                                     .replace("N7 G01 X7 Y2 EOB\r\n", "")
                                     .replace("N19000 G01", "N18999 G04 P1 EOB\r\nN19000 G01");
    w->loadPair(text1, text2);
    Form1 &form = *w->form;
    AlignedView &view = form.alignedView();
    if (bound)
        view.limits.differenceBytes = bound * NcLimits::kBytesPerDifference;
    auto report = [&](qsizetype held) {
        view.heldReportBytes = held;
        action(form, "mnuCompareAligned")->trigger();
        // QTRY_VERIFY returns without a value when it fails, which the enclosing lambda cannot do
        // since it returns the text. The inner lambda gives it a void function to leave.
        [&] { QTRY_VERIFY(!view.isRunning()); }();
        return form.rr->utf8Text().toByteArray();
    };
    // 64 MiB is meant to hold the whole report, making this the reference text. The next check
    // makes sure it is over 1 MiB, so that the smaller bounds really are exceeded.
    const QByteArray held = report(qsizetype(64) << 20);
    QVERIFY(held.size() > qsizetype(1) << 20);
    QCOMPARE(view.comparison()->boundedAt > 0, bound > 0);
    // Only the whole comparison is checked against the plain report text; the bounded one has a
    // heading above it.
    if (!bound)
        QCOMPARE(held, NcReport::text(*view.comparison(), "\r\n"));
    // With 0 nothing may be held, so the report goes to the pane from the start. Half its size
    // makes it outgrow the bound midway, where a lost or repeated piece would show.
    QCOMPARE(report(0), held);
    QCOMPARE(report(held.size() / 2), held);
    QVERIFY(!form.alignedView().marks(*form.f1, MarkKind::Changed).isEmpty());
}

void TestAlignedRun::scrollingOnePaneKeepsTheOtherAtTheMatchingBlock()
{
    // File 2 has 50 blocks more after line 100.
    const QByteArray a = numberedLines(300, "N%1 G01 X%1 EOB");
    const QByteArray b = numberedLines(100, "N%1 G01 X%1 EOB")
            + numberedLines(50, "M%1 G00 Z%1 EOB") + numberedLines(200, "N%1 G01 X%1 EOB", 100);
    w->loadPair(a, b);
    Form1 &form = *w->form;
    action(form, "mnuCompareAligned")->trigger();
    // The 50 added blocks must be the only differences; the line numbers below depend on that
    // alignment.
    QCOMPARE(w->engine().differences.size(), 50);

    form.f1->SendScintilla(QsciScintilla::SCI_SETFIRSTVISIBLELINE, 150UL);
    QTRY_COMPARE(firstLine(form.f2), 200);
    QTest::qWait(50); // no echo moves the first pane back
    QCOMPARE(firstLine(form.f1), 150);

    // Inside the blocks file 1 lacks, file 1 stays where they would stand.
    form.f2->SendScintilla(QsciScintilla::SCI_SETFIRSTVISIBLELINE, 120UL);
    QTRY_COMPARE(firstLine(form.f1), 100);
    form.f2->SendScintilla(QsciScintilla::SCI_SETFIRSTVISIBLELINE, 20UL);
    QTRY_COMPARE(firstLine(form.f1), 20);

    action(form, "mnuScrollTogether")->trigger();
    QVERIFY(!action(form, "mnuScrollTogether")->isChecked());
    form.f1->SendScintilla(QsciScintilla::SCI_SETFIRSTVISIBLELINE, 250UL);
    QTest::qWait(50);
    QCOMPARE(firstLine(form.f2), 20);
}

QTEST_MAIN(TestAlignedRun)
#include "tst_alignedrun.moc"
