/*
 * Drives the main window the way a user would, through menu actions, key strokes and mouse clicks,
 * and checks what lands on disk, in the panes and in the status line. A new window fixture with
 * its own folder is built before a test row and destroyed after it, and the program settings are
 * cleared first so that no row sees another's recent files. Dialogs do not wait for a person: a
 * test puts the answers into the fixture before it triggers the action, then reads back what was
 * asked or shown. Changes made on disk are noticed with a delay, so those checks wait instead of
 * looking once.
 */
#include "fakewindows.h"

#include "files/changedbar.h"
#include "files/diskchanges.h"

#include <QDir>
#include <QMenu>
#include <QPushButton>

class TestFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void saveAsWritesTheFileUnderTheNewName_data();
    void saveAsWritesTheFileUnderTheNewName();
    void saveAsOfTheReport();
    void saveAsThatFailsLeavesEverything();
    void recentFilesAreTheLastEightNewestFirst();
    void recentFileOpensInItsSide_data();
    void recentFileOpensInItsSide();
    void recentFileThatIsGoneIsSaidAndDropped();
    void changeOnDisk_data();
    void changeOnDisk();

private:
    static QStringList entries(QMenu *menu);
    // Made by init() and dropped by cleanup(). The recent files test also replaces it halfway to
    // act out a second run of the program, so references into the old form must not be used after
    // that.
    std::unique_ptr<WindowFixture> w;
};

void TestFiles::init()
{
    // Has to come before the window is built: settings outlive a fixture, and recent files left by
    // an earlier row would show up in the menus.
    programSettings().clear();
    w = std::make_unique<WindowFixture>();
    // Key strokes and focus need an active window. If it never becomes active, the failure here
    // keeps the test function from running.
    QVERIFY(QTest::qWaitForWindowActive(w->form.get()));
}

void TestFiles::cleanup()
{
    // The form must be gone before the check below, or it would itself count as a window left
    // over.
    w.reset();
    QVERIFY(noWindowsLeft());
}

QStringList TestFiles::entries(QMenu *menu)
{
    // Sends the signal that opening the menu would send, so the entries are brought up to date
    // without a popup on the screen. Some tests call this for that effect and ignore the result.
    emit menu->aboutToShow();
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts.append(action->text());
    return texts;
}

void TestFiles::saveAsWritesTheFileUnderTheNewName_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("LF lines") << QByteArray("G0 X1\nM30\n");
    // The byte D8 followed by a space is not valid UTF-8, so the file can come back unchanged only
    // if its encoding is kept. The space also ends the hex escape; without it the 6 would be read
    // as part of it.
    QTest::newRow("Windows-1252, CR") << QByteArray("(\xD8 6)\rM30\r");
}

// The new file gets the pane's text in the file's own encoding and line ends; the old one is
// left as it was, and the pane goes on with the new name.
void TestFiles::saveAsWritesTheFileUnderTheNewName()
{
    QFETCH(QByteArray, file);
    Form1 &form = *w->form;
    const QString old = w->load(action(form, "mnuOpen1"), "old.nc", file);
    const QString renamed = w->dir.filePath("new.nc");
    w->saveChooser.answers = {renamed};
    // The focus decides which text Save As takes, and with it the dialog's title; the report test
    // below focuses another widget and gets another title.
    form.f1->setFocus();
    QTest::keyClick(form.f1, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(w->messages.shown.isEmpty());
    QCOMPARE(w->saveChooser.title, QStringLiteral("Save FIRST File"));
    QCOMPARE(w->saveChooser.start, old); // its folder, with its name filled in
    QCOMPARE(w->read(renamed), file);
    QCOMPARE(w->read(old), file);
    QCOMPARE(form.workspace().paneFile(Workspace::PaneId::F1), renamed);
    QCOMPARE(form.statusLine().message(),
             QStringLiteral("Saved %1").arg(QDir::toNativeSeparators(renamed)));

    // Plain Save must now go to the new name without a dialog: the new file grows by M2, the old
    // one keeps its bytes, and the count of dialogs stays at 1.
    w->typeAtEnd(form.f1, "M2");
    action(form, "mnuSave")->trigger();
    QCOMPARE(w->read(renamed), file + "M2");
    QCOMPARE(w->read(old), file);
    QCOMPARE(w->saveChooser.asked, 1);
}

void TestFiles::saveAsOfTheReport()
{
    Form1 &form = *w->form;
    w->loadBoth("A EOB\r\n", "B EOB\r\n");
    // The comparison produces the report text that is saved below.
    action(form, "mnuCompare")->trigger();
    const QString report = w->dir.filePath("report.txt");
    w->saveChooser.answers = {report};
    form.rr->setFocus();
    action(form, "mnuSaveAs")->trigger();
    QCOMPARE(w->saveChooser.title, QStringLiteral("Save Report"));
    QCOMPARE(w->read(report), QByteArray("Line 1 : Not similar\r\n"));
    // Saving the report must not rename the program in the pane, which still belongs to a.nc.
    QCOMPARE(form.workspace().paneFile(Workspace::PaneId::F1), w->dir.filePath("a.nc"));
}

// A cancelled dialog writes nothing; a name that cannot be written is said so, and the pane
// keeps its file and its edits.
void TestFiles::saveAsThatFailsLeavesEverything()
{
    Form1 &form = *w->form;
    const QString path = w->load(action(form, "mnuOpen1"), "keep.nc", "G0\r\n");
    w->typeAtEnd(form.f1, "G1");
    form.f1->setFocus();
    // An empty name is what a file dialog returns when it is cancelled.
    w->saveChooser.answers = {QString()};
    action(form, "mnuSaveAs")->trigger();
    QCOMPARE(w->saveChooser.asked, 1);
    QVERIFY(w->messages.shown.isEmpty());

    // A folder already has this name, so opening it as a file for writing fails whatever rights
    // the user running the tests has.
    QVERIFY(QDir(w->dir.path()).mkdir("folder.nc"));
    w->saveChooser.answers = {w->dir.filePath("folder.nc")};
    action(form, "mnuSaveAs")->trigger();
    QCOMPARE(w->messages.shown.size(), 1);
    QVERIFY(w->messages.shown[0].text.contains("folder.nc"));
    QCOMPARE(form.workspace().paneFile(Workspace::PaneId::F1), path);
    QVERIFY(form.f1->isModified());
    QCOMPARE(w->read(path), QByteArray("G0\r\n"));
}

void TestFiles::recentFilesAreTheLastEightNewestFirst()
{
    Form1 &form = *w->form;
    // Odd numbers open in side 1 and even ones in side 2, yet both menus must show one common
    // list. After ten files the list holds p10 down to p3; p1 and p2 have dropped off.
    for (int i = 1; i <= 10; ++i)
        w->load(i % 2 ? action(form, "mnuOpen1") : action(form, "mnuOpen2"),
                QStringLiteral("p%1.nc").arg(i), "G0\r\n");
    w->load(action(form, "mnuOpen1"), "p5.nc", "G0\r\n"); // opened again: back to the top
    // Opening p5 again moves its entry and adds no second one, so p3 keeps the eighth place. The
    // ampersand makes the digit the entry's shortcut key in the menu.
    const QStringList expected = {"&1 p5.nc", "&2 p10.nc", "&3 p9.nc", "&4 p8.nc",
                                  "&5 p7.nc", "&6 p6.nc",  "&7 p4.nc", "&8 p3.nc"};
    QCOMPARE(entries(menu(form, "mnuRecent1")), expected);
    QCOMPARE(entries(menu(form, "mnuRecent2")), expected);

    // Kept for the next run, and a file saved under a new name joins them.
    w.reset();
    // The first window is destroyed before this one is built, as between two runs. The settings
    // are not cleared here, so the list can only come from them. From here on the local form
    // refers to a destroyed window, which is why the lines below go through w.
    w = std::make_unique<WindowFixture>();
    QCOMPARE(entries(menu(*w->form, "mnuRecent1")), expected);
    w->form->f1->setFocus();
    // Nothing has been opened in the new window, so Save needs a name and takes it from the
    // chooser.
    w->saveChooser.answers = {w->dir.filePath("typed.nc")};
    w->typeAtEnd(w->form->f1, "G1");
    action(*w->form, "mnuSave")->trigger();
    QCOMPARE(entries(menu(*w->form, "mnuRecent2")).first(), QStringLiteral("&1 typed.nc"));
}

void TestFiles::recentFileOpensInItsSide_data()
{
    QTest::addColumn<int>("side");
    QTest::newRow("file 1") << 1;
    QTest::newRow("file 2") << 2;
}

void TestFiles::recentFileOpensInItsSide()
{
    QFETCH(int, side);
    Form1 &form = *w->form;
    const QString path = w->load(action(form, "mnuOpen1"), "first.nc", "G0 X1\nM30\n");
    // Emptied so that for side 1 the text found later must have come from the recent entry and not
    // from the first open.
    form.f1->clear();
    QMenu *recent = menu(form, side == 1 ? "mnuRecent1" : "mnuRecent2");
    // Called to fill the menu; its actions are read on the next line.
    entries(recent);
    recent->actions().first()->trigger();
    QCOMPARE((side == 1 ? form.f1 : form.f2)->utf8Text(), QByteArrayView("G0 X1\nM30\n"));
    QCOMPARE(side == 1 ? form.workspace().sFile1() : form.workspace().sFile2(), path);
    QCOMPARE(w->chooser.showings, 1); // only the first open asked
}

void TestFiles::recentFileThatIsGoneIsSaidAndDropped()
{
    Form1 &form = *w->form;
    const QString kept = w->load(action(form, "mnuOpen1"), "kept.nc", "G0\r\n");
    const QString gone = w->load(action(form, "mnuOpen2"), "gone.nc", "G1\r\n");
    QVERIFY(QFile::remove(gone));
    // gone.nc was opened last, so it is the first entry, the one triggered below.
    entries(menu(form, "mnuRecent2"));
    menu(form, "mnuRecent2")->actions().first()->trigger();
    QCOMPARE(w->messages.shown.size(), 1);
    QVERIFY(w->messages.shown[0].text.contains(QDir::toNativeSeparators(gone)));
    QVERIFY(w->messages.shown[0].text.contains("no longer there"));
    // Read from the other side's menu: the entry is dropped from the common list, not just from
    // the menu that was used.
    QCOMPARE(entries(menu(form, "mnuRecent1")), QStringList {"&1 kept.nc"});
    QCOMPARE(form.f2->utf8Text(), QByteArrayView("G1\r\n")); // the pane is left as it was
}

void TestFiles::changeOnDisk_data()
{
    QTest::addColumn<bool>("edited"); // "M2" typed at the end first
    QTest::addColumn<QString>("change"); // what happens to the file
    QTest::addColumn<QString>("answer"); // to the bar, and the question Reload asks
    QTest::addColumn<QByteArray>("pane"); // what the pane then holds
    QTest::addColumn<QString>("message"); // the status line's
    QTest::addColumn<bool>("bar"); // still shown

    // Must stay the same text as in changeOnDisk(), which loads it. The other text has to begin
    // with G0 X5, since the test recognises a reloaded pane by that.
    const QByteArray old("G0 X1\nG1 X2\nG1 X3\nM30\n");
    const QByteArray posted("G0 X5\nG1 X6\nG1 X7\nG1 X8\nM30\n");
    // The message column is a beginning, not the whole text, so an empty one accepts whatever the
    // status line says.
    QTest::newRow("unedited: read again")
            << false << "posted"
            << "" << posted << "Reloaded a.nc: changed on disk" << false;
    QTest::newRow("edited: the bar, the edits kept") << true << "posted"
                                                     << "" << old + "M2"
                                                     << "" << true;
    QTest::newRow("edited: Keep Mine") << true << "posted"
                                       << "keep" << old + "M2"
                                       << "" << false;
    QTest::newRow("edited: Reload, agreed") << true << "posted"
                                            << "reload" << posted << "Reloaded a.nc" << false;
    // The first word picks the bar's button, the second the answer to the question that follows.
    // After Cancel both the edits and the bar must remain.
    QTest::newRow("edited: Reload, then Cancel") << true << "posted"
                                                 << "reload, cancel" << old + "M2"
                                                 << "" << true;
    QTest::newRow("deleted") << false << "deleted"
                             << "" << old << "a.nc was deleted on disk: Save writes it again"
                             << false;
    // The program's own write also changes the file on disk; it must bring up neither the bar nor
    // a reload.
    QTest::newRow("Velkor's own Save") << true << "saved"
                                       << "" << old + "M2"
                                       << "Saved" << false;
}

void TestFiles::changeOnDisk()
{
    QFETCH(bool, edited);
    QFETCH(QString, change);
    QFETCH(QString, answer);
    QFETCH(QByteArray, pane);
    QFETCH(QString, message);
    QFETCH(bool, bar);
    Form1 &form = *w->form;
    const QByteArray old("G0 X1\nG1 X2\nG1 X3\nM30\n");
    w->loadBoth(old, "G0 X1\nG1 X9\n");
    const QString path = w->dir.filePath("a.nc");
    action(form, "mnuCompare")->trigger();
    // Makes sure there are marks to begin with, or finding none after a reload would prove
    // nothing.
    QVERIFY(!form.f1->differenceMarks().isEmpty());
    // Lines count from 0, so this is the third line. Typing moves the caret to the end, hence the
    // second call below for edited rows.
    form.f1->SendScintilla(QsciScintilla::SCI_GOTOLINE, 2UL);
    if (edited) {
        w->typeAtEnd(form.f1, "M2");
        form.f1->SendScintilla(QsciScintilla::SCI_GOTOLINE, 2UL);
    }
    if (change == "posted")
        w->write("a.nc", "G0 X5\nG1 X6\nG1 X7\nG1 X8\nM30\n");
    else if (change == "deleted")
        QVERIFY(QFile::remove(path));
    else
        action(form, "mnuSave")->trigger();

    ChangedBar &shown = form.diskChanges().bar(Workspace::PaneId::F1);
    if (edited && change == "posted") {
        QTRY_VERIFY(!shown.isHidden());
        QCOMPARE(shown.text(), QStringLiteral("a.nc changed on disk"));
        // Keep Mine, at the bar's right end, clear of the pane's scroll bar.
        const QWidget *keep = shown.keepButton();
        // The last pixel column of the button, width - 1, is mapped into the pane's coordinates,
        // the same ones the viewport's geometry uses. The viewport leaves out the scroll bar.
        const int keepRight = keep->mapTo(form.f1, QPoint(keep->width() - 1, 0)).x();
        QVERIFY2(keepRight <= form.f1->viewport()->geometry().right(),
                 qPrintable(QStringLiteral("%1 past %2")
                                    .arg(keepRight)
                                    .arg(form.f1->viewport()->geometry().right())));
    } else {
        // That no bar appears cannot be waited for as a condition, so three settling times pass
        // before the checks.
        QTest::qWait(DiskChanges::settleMs * 3);
    }
    if (answer == "keep") {
        QTest::mouseClick(shown.keepButton(), Qt::LeftButton);
    } else if (answer.startsWith("reload")) {
        // Set before the click, because the question is asked while the click is being handled.
        w->questions.answers = {answer == "reload" ? Questions::Reload : Questions::Cancel};
        QTest::mouseClick(shown.reloadButton(), Qt::LeftButton);
        QCOMPARE(w->questions.asked.size(), 1);
        QVERIFY(w->questions.asked[0].text.contains("unsaved edits in File 1 will be lost"));
        QCOMPARE(w->questions.asked[0].defaultAnswer, Questions::Cancel);
    }
    QTRY_COMPARE(form.f1->utf8Text(), QByteArrayView(pane));
    QCOMPARE(form.statusLine().message().left(message.size()), message);
    QCOMPARE(!shown.isHidden(), bar);
    QCOMPARE(form.f2->utf8Text(), QByteArrayView("G0 X1\nG1 X9\n"));
    if (pane.startsWith("G0 X5")) {
        // Read again: the caret stays on its line, the marks are gone, nothing is unsaved.
        QCOMPARE(form.f1->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION,
                                        form.f1->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS)),
                 2L);
        QTRY_VERIFY(form.f1->differenceMarks().isEmpty());
        QVERIFY(!form.f1->isModified());
        QCOMPARE(form.workspace().nLines1(), 1);
    }
    if (change == "deleted") {
        // The pane still holds the text of the deleted file, so Save can create it again with the
        // same bytes.
        action(form, "mnuSave")->trigger();
        QCOMPARE(w->read(path), old);
    }
    if (answer == "keep") {
        // Keep Mine leaves the question of writing over the new file to Save.
        action(form, "mnuSave")->trigger();
        // One question in all: Keep Mine asked nothing, and Save asks now.
        QCOMPARE(w->questions.asked.size(), 1);
        QCOMPARE(w->questions.asked[0].answers.first(), Questions::Overwrite);
    }
}

// Creates the application object and runs the private slots. The include below brings in the
// meta-object code that a Q_OBJECT class declared in a .cpp file needs.
QTEST_MAIN(TestFiles)
#include "tst_files.moc"
