/*
 * Checks what the status bar says after a plain or an aligned comparison, and whether it can be
 * read. The tests load two programs through the window's menu actions, start commands by key or
 * action, and compare the status field named "comparison" with the expected sentence. The later
 * tests measure widths as well: the answer has to get the space it needs, and the file names
 * beside it give way. Layout changes pass through the event loop, so events are processed before
 * anything is measured.
 */
#include "elidedlabel.h"
#include "fakewindows.h"

#include <QLabel>
#include <QSizeGrip>
#include <QStatusBar>

// After Compare the report stays exactly as it is; the status line says how much of the two
// files it covers.
class TestCompareStatus : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void statusSaysWhatTheReportCovers_data();
    void statusSaysWhatTheReportCovers();
    void guardMessageLeavesTheStatusAlone();
    void longStatusTakesTheFreeWidth_data();
    void longStatusTakesTheFreeWidth();
    void answersAreReadableAtTheStartingSize_data();
    void answersAreReadableAtTheStartingSize();

private:
    QString comparisonStatus() const;
    std::unique_ptr<WindowFixture> w;
};

// A new window for each row means that no file is loaded at the start, which the guard message
// test relies on.
void TestCompareStatus::init()
{
    w = std::make_unique<WindowFixture>();
}

void TestCompareStatus::cleanup()
{
    w.reset();
    QVERIFY(noWindowsLeft());
}

// A missing field gives a text of its own, so the test fails with a readable comparison instead of
// using a null pointer.
QString TestCompareStatus::comparisonStatus() const
{
    const auto *field = w->form->statusBar()->findChild<QLabel *>(QStringLiteral("comparison"));
    return field ? field->text() : QStringLiteral("<no field>");
}

namespace {

// Builds numbered blocks such as "N10 G01 X1 EOB", each followed by the given line end. Every
// changeEvery-th block gets 1000 added to X: with 20 blocks and 4, these are blocks 4, 8, 12, 16
// and 20. Zero means no change and is tested first, so the remainder is never taken by zero.
QByteArray program(int blocks, const QByteArray &end, int changeEvery = 0)
{
    QByteArray text;
    for (int i = 1; i <= blocks; ++i) {
        const int x = changeEvery && i % changeEvery == 0 ? i + 1000 : i;
        text += "N" + QByteArray::number(i * 10) + " G01 X" + QByteArray::number(x) + " EOB" + end;
    }
    return text;
}

QByteArray similarLines(int count)
{
    QByteArray report;
    for (int i = 1; i <= count; ++i)
        report += "Line " + QByteArray::number(i) + " : Similar\r\n";
    return report;
}

} // namespace

void TestCompareStatus::statusSaysWhatTheReportCovers_data()
{
    QTest::addColumn<QByteArray>("file1");
    QTest::addColumn<QByteArray>("file2");
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QString>("status");

    // The report ends with the shorter file after 30 blocks, and 42 - 30 = 12 are left over in
    // file 2.
    QTest::newRow("a program cut off after 30 of its 42 blocks")
            << program(30, "\r\n") << program(42, "\r\n") << similarLines(30)
            << "Compare: 30 blocks reported. File 2 has 12 blocks after the last one reported — "
               "Compare Aligned shows them";
    // A file with LF only counts as one line, so one block is reported and 20 - 1 = 19 remain on
    // each side. The first changed block is the fourth, so the report shows none of the
    // differences and the status has to say what was left out.
    QTest::newRow("Unix line ends, five blocks differ")
            << program(20, "\n") << program(20, "\n", 4) << similarLines(1)
            << "Compare: 1 block reported. File 1's lines end in LF only — Compare Aligned "
               "shows them. File 2's lines end in LF only — Compare Aligned shows them. File 1 "
               "has 19 blocks after the last one reported — Compare Aligned shows them. File 2 "
               "has 19 blocks after the last one reported — Compare Aligned shows them";
    // All of file 1 is one block. It differs from file 2's first block, and file 2's second has
    // nothing to meet, which gives two lines that are not similar.
    QTest::newRow("no markers in file 1")
            << QByteArray("N10 G01 X1\r\nN20 G01 X2\r\n") << program(2, "\r\n")
            << QByteArray("Line 1 : Not similar\r\nLine 2 : Not similar\r\n")
            << "Compare: 2 blocks reported. File 1 has no EOB markers — Compare Aligned shows "
               "them";
    // Both files are covered to their end, so the sentence stops after the count even though
    // blocks 2 and 4 differ.
    QTest::newRow("all of both") << program(5, "\r\n") << program(5, "\r\n", 2)
                                 << QByteArray("Line 1 : Similar\r\nLine 2 : Not similar\r\n"
                                               "Line 3 : Similar\r\nLine 4 : Not similar\r\n"
                                               "Line 5 : Similar\r\n")
                                 << "Compare: 5 blocks reported";
}

void TestCompareStatus::statusSaysWhatTheReportCovers()
{
    QFETCH(QByteArray, file1);
    QFETCH(QByteArray, file2);
    QFETCH(QByteArray, report);
    QFETCH(QString, status);

    w->load(action(*w->form, "mnuOpen1"), "a.nc", file1);
    w->load(action(*w->form, "mnuOpen2"), "b.nc", file2);
    // The comparison is started from the keyboard with the caret in an editor pane, so the
    // shortcut must work there and not be taken by the editor.
    w->form->f1->setFocus();
    QTest::keyClick(w->form->f1, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(w->form->rr->utf8Text(), QByteArrayView(report));
    QCOMPARE(comparisonStatus(), status);
    // The tool-tip may go on after the status text, so only its beginning is compared.
    QVERIFY(w->form->statusBar()->findChild<QLabel *>("comparison")->toolTip().startsWith(status));
}

// With one file loaded, Compare shows a single message and reports nothing, so the field must keep
// the text it had.
void TestCompareStatus::guardMessageLeavesTheStatusAlone()
{
    w->load(action(*w->form, "mnuOpen1"), "a.nc", program(3, "\r\n"));
    const QString before = comparisonStatus();
    action(*w->form, "mnuCompare")->trigger();
    QCOMPARE(w->messages.shown.size(), 1);
    QCOMPARE(comparisonStatus(), before);
}

void TestCompareStatus::longStatusTakesTheFreeWidth_data()
{
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<bool>("whole");

    QTest::newRow("a 1600-pixel window shows it whole") << 1600 << true;
    QTest::newRow("a narrow window elides it") << 700 << false;
}

// The note on files without EOB markers points to Compare Aligned: it must not be cut off where
// there is room for it, and where there is not, the tool-tip says it in full.
void TestCompareStatus::longStatusTakesTheFreeWidth()
{
    QFETCH(int, windowWidth);
    QFETCH(bool, whole);

    // The size is set before loading and comparing, so the texts are laid out for the width under
    // test.
    w->form->resize(windowWidth, 800);
    const QByteArray noMarkers = "N10 G01 X1\r\nN20 G01 X2\r\nN30 G01 X3\r\n";
    const QByteArray changed = "N10 G01 X1\r\nN20 G01 X5\r\nN30 G01 X3\r\n";
    w->load(action(*w->form, "mnuOpen1"), "first file with a long name.nc", noMarkers);
    w->load(action(*w->form, "mnuOpen2"), "second file with a long name.nc", changed);
    action(*w->form, "mnuCompare")->trigger();
    const QString status = comparisonStatus();
    // The note on file 2 comes last in the sentence and is therefore the first to be lost when the
    // text is cut at its end.
    QVERIFY(status.endsWith("File 2 has no EOB markers — Compare Aligned shows them"));
    auto *field = w->form->statusBar()->findChild<ElidedLabel *>("comparison");
    QVERIFY(field);
    QTRY_VERIFY(field->isVisible());
    // Being visible does not mean the field has its final width, so pending layout events are
    // handled before it is measured.
    QCoreApplication::processEvents();
    const QString shown = field->shownText();
    if (whole) {
        QCOMPARE(shown, status);
        QVERIFY(field->contentsRect().width() >= field->fontMetrics().horizontalAdvance(status));
    } else {
        // The shown text ends in an ellipsis, and without that one character it must be an exact
        // beginning of the status: shortened at the end, not in the middle.
        QVERIFY(shown.endsWith(QChar(0x2026)));
        QVERIFY(status.startsWith(shown.chopped(1)));
        QVERIFY(field->shownToolTip().startsWith(status));
    }
    // The file fields beside it are whole where there is room; where there is not, they give
    // way to the answer: their names shortened, still saying which side they are, with the
    // path in the tool-tip, or left out for the time being.
    for (const char *name : {"file1", "file2"}) {
        auto *file = w->form->statusBar()->findChild<ElidedLabel *>(name);
        QVERIFY(file);
        if (whole) {
            QVERIFY(file->width() >= file->sizeHint().width());
            QCOMPARE(file->shownText(), file->text());
        } else if (file->isVisible()) {
            // The name is compared as a QByteArray because comparing two char pointers would
            // compare addresses, not letters.
            QVERIFY(file->shownText().startsWith(name == QByteArray("file1") ? "File 1: "
                                                                             : "File 2: "));
            QVERIFY(file->shownText().endsWith(QChar(0x2026)));
            QVERIFY(file->shownToolTip().contains("long name.nc"));
        }
    }
}

void TestCompareStatus::answersAreReadableAtTheStartingSize_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("message"); // the passing message, empty for none
    QTest::addColumn<QString>("status"); // the comparison field

    // The two programs differ in two places: Z-1. became Z-1.5, and the G1 X5 block is missing
    // from file 2. Hence one changed and one only in File 1.
    const QString counts = QStringLiteral(" (1 changed, 1 only in File 1)");
    QTest::newRow("a difference gone to")
            << QStringList {"aligned", "next"} << QString() << "Aligned: 1 of 2" + counts;
    // There are two differences, so the third "next" finds none. It gives a passing message, and
    // the field stays at 2 of 2.
    QTest::newRow("Next at the last difference") << QStringList {"aligned", "next", "next", "next"}
                                                 << "Last difference: none after it (2 in all)"
                                                 << "Aligned: 2 of 2" + counts;
    QTest::newRow("Previous with none before the caret")
            << QStringList {"aligned", "previous"} << "No difference before the caret (2 in all)"
            << "Aligned: 2 differences" + counts;
    // Typing one space after the aligned comparison makes its report stale, so the copy is refused
    // instead of working from old positions.
    QTest::newRow("a copy refused after an edit") << QStringList {"aligned", "edit", "copy"}
                                                  << "Report out of date: run Compare Aligned again"
                                                  << "Report out of date: File 1 changed";
    QTest::newRow("a copy with no difference chosen")
            << QStringList {"aligned", "copy"}
            << "No difference at the caret: choose one with Next Difference or in the report"
            << "Aligned: 2 differences" + counts;
}

// An answer to a command can be read at the window's starting size without hovering: the
// file names give way to it.
void TestCompareStatus::answersAreReadableAtTheStartingSize()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, message);
    QFETCH(QString, status);
    Form1 &form = *w->form;
    const QSize starting = form.size();
    w->load(action(form, "mnuOpen1"), "first version of the job.nc",
            "G0 X0 Y0 EOB\r\nG1 Z-1. EOB\r\nG1 X5 EOB\r\nM30 EOB\r\n");
    w->load(action(form, "mnuOpen2"), "second version of the job.nc",
            "G0 X0 Y0 EOB\r\nG1 Z-1.5 EOB\r\nM30 EOB\r\n");
    form.f1->setFocus();
    // The caret goes to the start, so the first "next" finds the first difference and "previous"
    // has nothing before it.
    form.f1->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0);
    for (const QString &step : steps) {
        if (step == "aligned")
            action(form, "mnuCompareAligned")->trigger();
        else if (step == "next")
            action(form, "mnuNextDifference")->trigger();
        else if (step == "previous")
            action(form, "mnuPreviousDifference")->trigger();
        else if (step == "copy")
            action(form, "mnuCopyToFile2")->trigger();
        else if (step == "edit")
            QTest::keyClick(form.f1, Qt::Key_Space);
        // Status texts and layout settle after each step, before the next command is given.
        QCoreApplication::processEvents();
    }
    // The window must not have grown to make room for a long text, or the widths measured below
    // would prove nothing about the starting size.
    QCOMPARE(form.size(), starting);
    QStatusBar *bar = form.statusBar();
    QCOMPARE(bar->currentMessage(), message);
    auto *field = bar->findChild<ElidedLabel *>(QStringLiteral("comparison"));
    QCOMPARE(field->text(), status);
    // With no passing message, the field itself carries the answer and must show it uncut.
    // Otherwise the message is the answer, and its room is measured below.
    if (message.isEmpty()) {
        QVERIFY(field->isVisible());
        QCOMPARE(field->shownText(), status);
        return;
    }
    // The bar writes its message from the left up to the first thing at its right.
    int right = bar->width();
    // Finds the left edge of the leftmost visible widget, or the bar's full width if there is
    // none. Only direct children are taken, because the x() of a deeper one is relative to its own
    // parent. The size grip is left out.
    for (const QWidget *child : bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible() && !qobject_cast<const QSizeGrip *>(child))
            right = std::min(right, child->x());
    }
    // The message must end before that edge: if the first widget starts at 500, the text may be at
    // most 494 pixels wide. The failure text gives both widths, since they depend on the fonts in
    // use.
    QVERIFY2(6 + bar->fontMetrics().horizontalAdvance(message) <= right,
             qPrintable(QStringLiteral("%1 px of the bar's %2 for the message")
                                .arg(right)
                                .arg(bar->width())));
}

QTEST_MAIN(TestCompareStatus)
#include "tst_comparestatus.moc"
