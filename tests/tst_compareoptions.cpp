/*
 * Drives the Compare Options dialog through its own widgets and checks the result in three places:
 * the dialog, the window's options and the stored settings. Each test starts with cleared settings
 * and a new window, opens the dialog, clicks boxes or fills tolerance rows, and then presses a
 * button. The dialog is deleted through the event queue after it closes, so the helpers flush
 * pending deletions before a test looks at the window again. Expected options are mostly compared
 * as the text from describe().
 */
#include "aligned/compareoptionsdialog.h"
#include "aligned/comparesettings.h"
#include "fakewindows.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

// The Compare Options dialog as the user meets it: opened from the window, filled in, and what
// OK, Cancel and Restore Defaults leave in the window's options and in the settings.
class TestCompareOptions : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void dialogGivesTheOptionsShown_data();
    void dialogGivesTheOptionsShown();
    void badToleranceIsRefusedWithItsReason_data();
    void badToleranceIsRefusedWithItsReason();
    void typingIsCheckedAsItIsTyped();
    void removingABadRowLetsOkThrough();
    void restoreDefaults();
    void cancelChangesNothing();
    void optionsAreRememberedForTheNextRun();
    void unreadableSettingsKeepTheDefaults();

private:
    CompareOptionsDialog *open();
    static void setRow(CompareOptionsDialog *dialog, int row, const QString &address,
                       const QString &tolerance);
    static void clickOk(CompareOptionsDialog *dialog);
    static QLineEdit *openEditor(CompareOptionsDialog *dialog);
    std::unique_ptr<WindowFixture> w;
};

// The settings are isolated and cleared before the window is built, because a new window starts
// with the stored options. In the other order, a row could begin with what the one before it
// saved.
void TestCompareOptions::init()
{
    QVERIFY(isolateSettings());
    programSettings().clear();
    w = std::make_unique<WindowFixture>();
}

// The fixture has to go first, or its own window would be counted among those left over.
void TestCompareOptions::cleanup()
{
    w.reset();
    QVERIFY(noWindowsLeft());
}

// The dialog does not block: showCompareOptions() returns while it is open, and the test goes on
// to work its widgets. The result can be null, so callers check it.
CompareOptionsDialog *TestCompareOptions::open()
{
    w->form->showCompareOptions();
    CompareOptionsDialog *dialog = w->form->compareOptionsDialog();
    // Only a warning is given here, since QVERIFY returns without a value and cannot be used in a
    // function that returns one.
    if (dialog && !dialog->isVisible())
        qWarning("the dialog was not shown");
    return dialog;
}

// Presses Add until the row exists, then writes both cells. A row already there is overwritten:
// with two rows, row 2 needs one click and row 0 none. Setting the text directly goes round the
// cell editors, so it can put in characters that typing would not.
void TestCompareOptions::setRow(CompareOptionsDialog *dialog, int row, const QString &address,
                                const QString &tolerance)
{
    while (dialog->tolerances->rowCount() <= row)
        dialog->addTolerance->click();
    dialog->tolerances->item(row, CompareOptionsDialog::AddressColumn)->setText(address);
    dialog->tolerances->item(row, CompareOptionsDialog::ToleranceColumn)->setText(tolerance);
}

// The editor open in a cell of the table.
QLineEdit *TestCompareOptions::openEditor(CompareOptionsDialog *dialog)
{
    // A closed editor stays a child of the table until its deferred deletion is handled. Without
    // this flush it could be found beside the new one, and the function would return null because
    // it accepts exactly one editor.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // editors closed before
    const QList<QLineEdit *> editors = dialog->tolerances->findChildren<QLineEdit *>();
    return editors.size() == 1 ? editors[0] : nullptr;
}

// When OK is accepted, the flush completes the dialog's deletion. The pointer is then dead, and a
// test that goes on must call open() again.
void TestCompareOptions::clickOk(CompareOptionsDialog *dialog)
{
    dialog->buttons->button(QDialogButtonBox::Ok)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each name is clicked once, and a click toggles. The dialog opens with only ignoreCase set, so
// naming that box turns it off while naming another turns it on.
void TestCompareOptions::dialogGivesTheOptionsShown_data()
{
    QTest::addColumn<QStringList>("clicked"); // object names of the boxes clicked
    QTest::addColumn<QStringList>("rows"); // "address=tolerance"
    QTest::addColumn<QString>("expected"); // NcOptions::describe() of the window's options

    QTest::newRow("as it opens") << QStringList {} << QStringList {} << "ignore case";
    QTest::newRow("letter case counts")
            << QStringList {"ignoreCase"} << QStringList {} << "case counts";
    QTest::newRow("spaces") << QStringList {"ignoreSpaces"} << QStringList {}
                            << "ignore case, ignore spaces";
    QTest::newRow("block numbers") << QStringList {"ignoreBlockNumbers"} << QStringList {}
                                   << "ignore case, ignore block numbers";
    QTest::newRow("comments") << QStringList {"ignoreComments"} << QStringList {}
                              << "ignore case, ignore comments";
    QTest::newRow("numbers by value")
            << QStringList {"numbersByValue"} << QStringList {} << "ignore case, numbers by value";
    QTest::newRow("word order") << QStringList {"ignoreWordOrder"} << QStringList {}
                                << "ignore case, ignore word order";
    QTest::newRow("the motion") << QStringList {"compareMotion"} << QStringList {}
                                << "ignore case, compare the motion";
    QTest::newRow("every box") << QStringList {"ignoreCase",         "ignoreSpaces",
                                               "ignoreBlockNumbers", "ignoreComments",
                                               "numbersByValue",     "ignoreWordOrder"}
                               << QStringList {}
                               << "case counts, ignore spaces, ignore block numbers, ignore "
                                  "comments, numbers by value, ignore word order";
    // Addresses are folded to capitals, and those with equal tolerances are written as one group:
    // z and X at 0.001 become "X,Z=0.001", listed after F.
    QTest::newRow("tolerances, lower-case address folded")
            << QStringList {} << QStringList {"z=0.001", "X=0.001", "F=1"}
            << "ignore case, tolerance F=1 X,Z=0.001";
    QTest::newRow("spaces around the values")
            << QStringList {} << QStringList {" Y = .5 "} << "ignore case, tolerance Y=0.5";
    // Splitting "=" gives two empty cells. Such a row is no error and leaves no trace, while a row
    // with only one cell filled is refused.
    QTest::newRow("an empty row is left out")
            << QStringList {} << QStringList {"=", "A=2"} << "ignore case, tolerance A=2";
}

void TestCompareOptions::dialogGivesTheOptionsShown()
{
    QFETCH(QStringList, clicked);
    QFETCH(QStringList, rows);
    QFETCH(QString, expected);

    CompareOptionsDialog *dialog = open();
    QVERIFY(dialog);
    for (const QString &name : clicked) {
        auto *box = dialog->findChild<QCheckBox *>(name);
        QVERIFY2(box, qPrintable(name));
        box->click();
    }
    for (int row = 0; row < rows.size(); ++row) {
        const QStringList cells = rows[row].split('=');
        setRow(dialog, row, cells[0], cells[1]);
    }
    // The label must be empty before OK is pressed, which shows that the rows were accepted as
    // they were entered.
    QCOMPARE(dialog->problemLabel->text(), QString());
    clickOk(dialog);
    QVERIFY(!w->form->compareOptionsDialog());
    QCOMPARE(w->form->compareOptions.describe(), expected);
    // Read back from the store, so OK must have saved the options as well as handed them to the
    // window.
    QCOMPARE(CompareSettings::load().describe(), expected);
}

void TestCompareOptions::badToleranceIsRefusedWithItsReason_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("reason");

    QTest::newRow("not a number") << QStringList {"Z=abc"} << R"(Z: "abc" is not a number)";
    QTest::newRow("a comma for the point")
            << QStringList {"X=0,01"} << R"(X: "0,01" is not a number)";
    QTest::newRow("negative") << QStringList {"X=-0.1"}
                              << "X: a tolerance cannot be negative (-0.1)";
    // With no address to name, the message gives the row, counted from 1: the second entry is "Row
    // 2".
    QTest::newRow("no address") << QStringList {"F=1", "=0.1"} << "Row 2: the address is missing";
    QTest::newRow("no tolerance") << QStringList {"Z="} << "Z: the tolerance is missing";
    QTest::newRow("a digit in the address (pasted)")
            << QStringList {"X1=0.1"} << R"(X1: "X1" is not an address (letters only))";
    // The message names the later of the two rows, spelled as it was entered.
    QTest::newRow("an address twice, in any case")
            << QStringList {"X=0.1", "x=0.2"} << "x: given more than once";
    // Every bad row is reported, one line each, in table order.
    QTest::newRow("two bad rows, both named")
            << QStringList {"Z=abc", "Y=-1"}
            << "Z: \"abc\" is not a number\nY: a tolerance cannot be negative (-1)";
}

void TestCompareOptions::badToleranceIsRefusedWithItsReason()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, reason);

    CompareOptionsDialog *dialog = open();
    QVERIFY(dialog);
    // A valid change is made as well, so that the last check can tell if any part of a refused
    // dialog reached the window.
    dialog->findChild<QCheckBox *>("ignoreSpaces")->click();
    for (int row = 0; row < rows.size(); ++row) {
        const QStringList cells = rows[row].split('=');
        setRow(dialog, row, cells[0], cells[1]);
    }
    QCOMPARE(dialog->problemLabel->text(), reason);
    QVERIFY(dialog->problemLabel->isVisible());
    QVERIFY(!dialog->buttons->button(QDialogButtonBox::Ok)->isEnabled());
    // A disabled button ignores click(), so accept() is also called directly: the dialog itself
    // has to refuse, not only its button.
    dialog->buttons->button(QDialogButtonBox::Ok)->click();
    dialog->accept(); // not even a press of Enter gets through
    QCOMPARE(w->form->compareOptionsDialog(), dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(w->form->compareOptions, NcOptions());
}

void TestCompareOptions::typingIsCheckedAsItIsTyped()
{
    CompareOptionsDialog *dialog = open();
    QVERIFY(dialog);
    dialog->addTolerance->click(); // a new row, its address cell open for typing
    QLineEdit *editor = openEditor(dialog);
    QVERIFY(editor);
    QTest::keyClicks(editor, "Z9"); // the address cell takes letters only
    QCOMPARE(editor->text(), QStringLiteral("Z"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the table takes the text and closes the editor

    // The item is kept so that its text can be read after the editor has closed.
    QTableWidgetItem *tolerance
            = dialog->tolerances->item(0, CompareOptionsDialog::ToleranceColumn);
    dialog->tolerances->editItem(tolerance);
    editor = openEditor(dialog);
    QVERIFY(editor);
    QTest::keyClicks(editor, "abc");
    // The text is still in the open editor here and not yet in the table, so the check has to
    // follow each keystroke rather than the finished edit.
    QCOMPARE(dialog->problemLabel->text(), QStringLiteral(R"(Z: "abc" is not a number)"));
    QVERIFY(!dialog->buttons->button(QDialogButtonBox::Ok)->isEnabled());
    editor->clear();
    QTest::keyClicks(editor, "0.01");
    QCOMPARE(dialog->problemLabel->text(), QString());
    QVERIFY(dialog->buttons->button(QDialogButtonBox::Ok)->isEnabled());
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the table takes the text and closes the editor
    QCOMPARE(tolerance->text(), QStringLiteral("0.01"));

    clickOk(dialog);
    QCOMPARE(w->form->compareOptions.tolerancesText(), QStringLiteral("Z=0.01"));
}

void TestCompareOptions::removingABadRowLetsOkThrough()
{
    CompareOptionsDialog *dialog = open();
    QVERIFY(dialog);
    setRow(dialog, 0, "X", "0.5");
    setRow(dialog, 1, "Z", "abc");
    QVERIFY(!dialog->buttons->button(QDialogButtonBox::Ok)->isEnabled());
    // Remove works on the current row, so the bad row is made current first. Row 0 must survive
    // with its value.
    dialog->tolerances->setCurrentCell(1, 0);
    dialog->removeTolerance->click();
    QCOMPARE(dialog->problemLabel->text(), QString());
    clickOk(dialog);
    QCOMPARE(w->form->compareOptions.tolerancesText(), QStringLiteral("X=0.5"));
}

void TestCompareOptions::restoreDefaults()
{
    NcOptions changed;
    changed.ignoreCase = false;
    changed.ignoreComments = true;
    changed.ignoreWordOrder = true;
    // One entry with two addresses, which the dialog shows as two rows, hence the row count of 2
    // further down.
    QVERIFY(changed.addTolerance("X,Y=0.01", nullptr));
    w->form->compareOptions = changed;

    CompareOptionsDialog *dialog = open();
    QVERIFY(dialog);
    QVERIFY(!dialog->findChild<QCheckBox *>("ignoreCase")
                     ->isChecked()); // it opens on the options in force
    QVERIFY(dialog->findChild<QCheckBox *>("ignoreComments")->isChecked());
    QCOMPARE(dialog->tolerances->rowCount(), 2);
    // A bad third row makes sure that Restore Defaults clears the error message together with the
    // rows.
    setRow(dialog, 2, "Z", "abc");
    dialog->buttons->button(QDialogButtonBox::RestoreDefaults)->click();
    QCOMPARE(dialog->tolerances->rowCount(), 0);
    QCOMPARE(dialog->problemLabel->text(), QString());
    // The dialog already gives the defaults at this point; the window's options are checked only
    // after OK.
    QCOMPARE(dialog->options(), NcOptions());
    clickOk(dialog);
    QCOMPARE(w->form->compareOptions, NcOptions());
}

// A first dialog is accepted to set options that differ from the defaults. Cancelling the second
// one must bring back exactly these, so a reset to the defaults would be noticed too.
void TestCompareOptions::cancelChangesNothing()
{
    CompareOptionsDialog *dialog = open();
    QVERIFY(dialog);
    dialog->findChild<QCheckBox *>("numbersByValue")->click();
    setRow(dialog, 0, "F", "5");
    clickOk(dialog);
    const NcOptions before = w->form->compareOptions;

    dialog = open();
    QVERIFY(dialog);
    // This click turns the box off again, as the dialog opened with it set. The F row is there as
    // well, so the next setRow() changes its 5 to 10.
    dialog->findChild<QCheckBox *>("numbersByValue")->click();
    dialog->findChild<QCheckBox *>("ignoreSpaces")->click();
    setRow(dialog, 0, "F", "10");
    dialog->buttons->button(QDialogButtonBox::Cancel)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!w->form->compareOptionsDialog());
    QCOMPARE(w->form->compareOptions, before);
    QCOMPARE(CompareSettings::load(), before);
}

void TestCompareOptions::optionsAreRememberedForTheNextRun()
{
    CompareOptionsDialog *dialog = open();
    QVERIFY(dialog);
    dialog->findChild<QCheckBox *>("ignoreCase")->click();
    dialog->findChild<QCheckBox *>("ignoreBlockNumbers")->click();
    dialog->findChild<QCheckBox *>("compareMotion")->click();
    setRow(dialog, 0, "X", "0.001");
    setRow(dialog, 1, "Y", "0.001");
    setRow(dialog, 2, "S", "50");
    clickOk(dialog);
    const NcOptions chosen = w->form->compareOptions;
    QCOMPARE(chosen.describe(),
             QStringLiteral("case counts, ignore block numbers, compare the motion, tolerance "
                            "S=50 X,Y=0.001"));

    // The new window is built before the assignment destroys the old one. Options saved only when
    // the old window closes would come too late for it.
    w = std::make_unique<WindowFixture>(); // Velkor started again
    QCOMPARE(w->form->compareOptions, chosen);
    dialog = open();
    QVERIFY(dialog);
    QCOMPARE(dialog->options(), chosen);
    // The rows come back sorted by address, S, X, Y, and not as they were entered. X and Y share a
    // tolerance but keep a row each.
    QCOMPARE(dialog->tolerances->item(2, 0)->text(), QStringLiteral("Y"));
}

void TestCompareOptions::unreadableSettingsKeepTheDefaults()
{
    QSettings settings = programSettings();
    settings.setValue("compare/ignoreComments", "true");
    // Entries are separated by spaces and judged one by one: "X=abc" has no number and "=3" no
    // address, so both are dropped, while "Y,Z=0.5" between them is kept. The case option was not
    // stored and keeps its default.
    settings.setValue("compare/tolerances", "X=abc Y,Z=0.5 =3");
    settings.sync();
    const NcOptions options = CompareSettings::load();
    QVERIFY(options.ignoreCase);
    QVERIFY(options.ignoreComments);
    QCOMPARE(options.tolerancesText(), QStringLiteral("Y,Z=0.5"));
}

// These tests use real widgets, so they need a full application object.
QTEST_MAIN(TestCompareOptions)
#include "tst_compareoptions.moc"
