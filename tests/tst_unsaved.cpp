/*
 * Drives a real Form1 by menu, key, toolbar, drop and session end, and checks when it asks before
 * edits are lost and what each answer does to the panes and the files. init() builds a new fixture
 * before each test or data row. A test queues its answers in the fixture's questions, chooser or
 * saveChooser, triggers the command, then reads what was asked, shown and written. The answers
 * have to be queued before the trigger, as the command takes them while it runs.
 */
#include "fakewindows.h"

#include <QLabel>
#include <QStatusBar>
#include <QToolBar>

using Answer = Questions::Answer;

// A session end as the desktop would ask it.
class FakeSessionEnding : public SessionEnding
{
public:
    // The leave to interact is fixed for the life of the object, while cancelled starts false: a
    // session that nobody cancels counts as one allowed to end.
    explicit FakeSessionEnding(bool interaction) : interaction(interaction) { }
    bool allowsInteraction() override { return interaction; }
    void cancel() override { cancelled = true; }
    bool interaction;
    bool cancelled = false;
};

// What Velkor asks before the user's edits or another program's version of a file would be
// lost, and what it shows of the files in the status line.
class TestUnsaved : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Qt Test pairs a slot with the one of the same name ending in _data, and runs it once per
    // row. QFETCH finds a column by the name of its variable, so both must be spelt alike.
    void endingAsksAboutUnsavedEdits_data();
    void endingAsksAboutUnsavedEdits();
    void sessionEndWithoutLeaveToAskAsksNothing();
    void loadingOverUnsavedEditsAsksFirst_data();
    void loadingOverUnsavedEditsAsksFirst();
    void failedSaveBeforeALoadKeepsTheSide();
    void undoingBackToTheFileLeavesNothingToAsk();
    void savingOverAFileChangedOnDisk_data();
    void savingOverAFileChangedOnDisk();
    void statusLineShowsTheFilesAndTheSaves();
    void marksStillGoWithTheFirstEditAfterCompare();

private:
    // Rebuilt around every row, so the counts of questions, messages and program ends do not carry
    // over from one row to the next.
    std::unique_ptr<WindowFixture> w;
};

void TestUnsaved::init()
{
    w = std::make_unique<WindowFixture>();
    // Shortcuts such as Ctrl+X reach a window only while it is active. If this check fails, Qt
    // Test does not run the test function.
    QVERIFY(QTest::qWaitForWindowActive(w->form.get()));
}

void TestUnsaved::cleanup()
{
    // The form has to be destroyed first, as the next check expects that no window remains.
    w.reset();
    QVERIFY(noWindowsLeft());
}

void TestUnsaved::endingAsksAboutUnsavedEdits_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("edited"); // "", "rr", "f1", "both", "f2 new" (typed, no file)
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("ends");

    for (const char *way : {"File > Exit", "Ctrl+X", "close box", "session end"}) {
        // Hides the fixture member w inside the loop. As a QByteArray it makes + join the row
        // name, such as "Ctrl+X, f1 edited, Save".
        const QByteArray w(way);
        // Cancel is queued although no question is expected: if one came, the answer would keep
        // the program open and contradict the true in the last column.
        QTest::newRow(w + ", nothing edited: ends at once") << way << "" << Answer::Cancel << true;
        QTest::newRow(w + ", only the report edited: ends at once")
                << way << "rr" << Answer::Cancel << true;
        // Three answers for each of two edit states, with the three rows outside this loop, make
        // nine rows per way and 36 in all.
        for (const char *edited : {"f1", "both"}) {
            const QByteArray e = w + ", " + edited + " edited, ";
            QTest::newRow(e + "Save") << way << edited << Answer::Save << true;
            QTest::newRow(e + "Discard") << way << edited << Answer::Discard << true;
            QTest::newRow(e + "Cancel") << way << edited << Answer::Cancel << false;
        }
        // No name is queued in saveChooser, so the save cannot be completed. Ending all the same
        // would lose the typed text, hence false.
        QTest::newRow(w + ", new text, Save but no name given: stays open")
                << way << "f2 new" << Answer::Save << false;
    }
}

void TestUnsaved::endingAsksAboutUnsavedEdits()
{
    QFETCH(QString, way);
    QFETCH(QString, edited);
    QFETCH(Answer, answer);
    QFETCH(bool, ends);
    Form1 &form = *w->form;
    const QString one = w->load(action(form, "mnuOpen1"), "one.nc", "A EOB\r\n");
    // For "f2 new" nothing is loaded, so pane 2 has text but no file. The empty path also switches
    // off the check of two.nc further down.
    const QString two = edited == "f2 new"
            ? QString()
            : w->load(action(form, "mnuOpen2"), "two.nc", "B EOB\r\n");
    // The text goes behind the last line end: "A EOB\r\n" becomes "A EOB\r\nX".
    if (edited == "f1" || edited == "both")
        w->typeAtEnd(form.f1, "X");
    if (edited == "both" || edited == "f2 new")
        w->typeAtEnd(form.f2, "Y");
    if (edited == "rr")
        w->typeAtEnd(form.rr, "Z");
    w->questions.answers = {answer};

    bool ended = false;
    if (way == "File > Exit" || way == "Ctrl+X") {
        // The key goes to an editing pane, where Ctrl+X is usually Cut; here it has to end the
        // program instead.
        if (way == "Ctrl+X")
            QTest::keyClick(form.f1, Qt::Key_X, Qt::ControlModifier);
        else
            action(form, "mnuExit")->trigger();
        // Comparing with 1 also catches an end that is carried out twice.
        ended = w->programEnd.ends == 1;
    } else if (way == "close box") {
        // QWidget::close() returns whether the close was accepted, so a refused one must leave the
        // window visible. This way is not expected to go through programEnd, hence the count of 0.
        ended = form.close();
        QCOMPARE(form.isVisible(), !ended);
        QCOMPARE(w->programEnd.ends, 0);
    } else {
        // With leave to interact the form may ask, and the one way it can stop the session is
        // cancel().
        FakeSessionEnding session(true);
        form.commitData(session);
        ended = !session.cancelled;
    }

    QCOMPARE(ended, ends);
    if (edited.isEmpty() || edited == "rr") {
        QVERIFY(w->questions.asked.isEmpty());
        return;
    }
    QCOMPARE(w->questions.asked.size(), 1); // once, for both panes
    const AskedQuestion &asked = w->questions.asked[0];
    QCOMPARE(asked.title, Form1::caption);
    QCOMPARE(asked.answers, (QList<Answer> {Answer::Save, Answer::Discard, Answer::Cancel}));
    // Compares two truth values. The rows left here are "f1", "both" and "f2 new", so the path of
    // file 1 must appear exactly when pane 1 was edited.
    QVERIFY(asked.text.contains(QDir::toNativeSeparators(one)) == (edited != "f2 new"));
    if (edited == "both")
        QVERIFY(asked.text.contains(QDir::toNativeSeparators(two)));
    if (edited == "f1")
        QVERIFY(!asked.text.contains(QDir::toNativeSeparators(two)));
    // A pane without a file has no path to show, so the question names it by its side.
    if (edited == "f2 new")
        QVERIFY(asked.text.contains("File 2"));
    QVERIFY(w->messages.shown.isEmpty());

    // With "both", Save gives "A EOB\r\nX" and "B EOB\r\nY" on disk, while Discard and Cancel
    // leave both files as loaded. With "f2 new", file 1 had no edits and stays the same even under
    // Save.
    const bool saved = answer == Answer::Save;
    QCOMPARE(w->read(one), QByteArray(saved && edited != "f2 new" ? "A EOB\r\nX" : "A EOB\r\n"));
    if (!two.isEmpty())
        QCOMPARE(w->read(two), QByteArray(saved && edited == "both" ? "B EOB\r\nY" : "B EOB\r\n"));
    if (edited == "f2 new")
        QCOMPARE(w->saveChooser.asked, 1);
    // Whatever the answer, the panes still hold the edits.
    QCOMPARE(form.f1->utf8Text(),
             QByteArrayView(edited == "f2 new" ? "A EOB\r\n" : "A EOB\r\nX").toByteArray());
    // Discard does not clear the modified state; of the three answers just Save does, because then
    // the text and the file agree again.
    QCOMPARE(form.f1->isModified(), edited != "f2 new" && !saved);
}

void TestUnsaved::sessionEndWithoutLeaveToAskAsksNothing()
{
    Form1 &form = *w->form;
    w->typeAtEnd(form.f1, "X");
    // The edit stays unsaved, yet without leave to interact the form must neither ask nor hold up
    // the session.
    FakeSessionEnding session(false);
    form.commitData(session);
    QVERIFY(w->questions.asked.isEmpty());
    QVERIFY(!session.cancelled);
}

void TestUnsaved::loadingOverUnsavedEditsAsksFirst_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("edited");
    QTest::addColumn<Answer>("answer");

    const struct
    {
        const char *way;
        int side;
    } ways[] = {{"menu", 1},    {"menu", 2}, {"toolbar", 2},
                {"Ctrl+F1", 1}, {"drop", 1}, {"path given", 2}};
    for (const auto &[way, side] : ways) {
        const QByteArray name = QByteArray(way) + " " + QByteArray::number(side);
        // Cancel again guards against a needless question: if one were asked, the load would not
        // take place and the checks of the new text would fail.
        QTest::newRow(name + ", nothing edited") << way << side << false << Answer::Cancel;
        QTest::newRow(name + ", Save") << way << side << true << Answer::Save;
        QTest::newRow(name + ", Discard") << way << side << true << Answer::Discard;
        QTest::newRow(name + ", Cancel") << way << side << true << Answer::Cancel;
    }
}

void TestUnsaved::loadingOverUnsavedEditsAsksFirst()
{
    QFETCH(QString, way);
    QFETCH(int, side);
    QFETCH(bool, edited);
    QFETCH(Answer, answer);
    Form1 &form = *w->form;
    Pane *pane = side == 1 ? form.f1 : form.f2;
    QAction *open = side == 1 ? action(form, "mnuOpen1") : action(form, "mnuOpen2");
    // Two lines here against one in next.cnc, so the line count alone tells which file the side
    // holds.
    const QString old = w->load(open, "old.nc", "A EOB\r\nB EOB\r\n");
    w->load(side == 1 ? action(form, "mnuOpen2") : action(form, "mnuOpen1"), "other.nc",
            "O EOB\r\n");
    if (edited)
        w->typeAtEnd(pane, "X");
    const QByteArray before = pane->utf8Text().toByteArray();
    const QString next = w->write("next.cnc", "N EOB\r\n");
    // Queued for every way, though a drop and a given path bring their own file name and must
    // leave the chooser unused.
    w->chooser.answers = {next};
    w->questions.answers = {answer};
    // Taken after the two loads of the set-up, so that the later comparison counts just the dialog
    // of the load under test.
    const int showings = w->chooser.showings;

    if (way == "menu") {
        open->trigger();
    } else if (way == "toolbar") {
        // Side 2 is the action at index 1. The click goes to the button's widget rather than to
        // the action, so the toolbar itself is tried.
        QAction *button = form.Toolbar1->actions().at(side - 1);
        QTest::mouseClick(form.Toolbar1->widgetForAction(button), Qt::LeftButton);
    } else if (way == "Ctrl+F1") {
        QTest::keyClick(pane, Qt::Key_F1, Qt::ControlModifier);
    } else if (way == "drop") {
        // True is expected in every row, also where the answer is Cancel and nothing gets loaded.
        QVERIFY(dropFile(pane, next));
    } else {
        // The result tells whether the file was loaded: false for an edited side with Cancel, true
        // in the other rows.
        QCOMPARE(form.openFile(side == 1 ? Side::File1 : Side::File2, next),
                 answer != Answer::Cancel || !edited);
    }

    QCOMPARE(w->questions.asked.size(), edited ? 1 : 0);
    if (edited) {
        QVERIFY(w->questions.asked[0].text.contains(QDir::toNativeSeparators(old)));
        QCOMPARE(w->questions.asked[0].title, Form1::caption);
    }
    const bool dialogShown = way != "drop" && way != "path given";
    const Workspace &ws = form.workspace();
    if (edited && answer == Answer::Cancel) {
        // That side exactly as it was, and no dialog.
        QCOMPARE(w->chooser.showings, showings);
        QCOMPARE(pane->utf8Text(), QByteArrayView(before));
        QVERIFY(pane->isModified());
        QCOMPARE(side == 1 ? ws.sFile1() : ws.sFile2(), old);
        // Still the two lines of the loaded file; the X typed on a third line is not counted.
        QCOMPARE(side == 1 ? ws.nLines1() : ws.nLines2(), 2);
        QVERIFY(side == 1 ? ws.bLoaded1() : ws.bLoaded2());
        QCOMPARE(w->read(old), QByteArray("A EOB\r\nB EOB\r\n"));
        return;
    }
    QCOMPARE(w->chooser.showings, showings + (dialogShown ? 1 : 0));
    QCOMPARE(pane->utf8Text(), QByteArrayView("N EOB\r\n"));
    QCOMPARE(side == 1 ? ws.sFile1() : ws.sFile2(), next);
    QCOMPARE(side == 1 ? ws.nLines1() : ws.nLines2(), 1);
    QVERIFY(!pane->isModified());
    // With Save the edit must reach the old file before the new text replaces it in the pane:
    // old.nc then ends in X.
    QCOMPARE(w->read(old),
             QByteArray(answer == Answer::Save && edited ? "A EOB\r\nB EOB\r\nX"
                                                         : "A EOB\r\nB EOB\r\n"));
    QCOMPARE((side == 1 ? form.f2 : form.f1)->utf8Text(), QByteArrayView("O EOB\r\n"));
}

void TestUnsaved::failedSaveBeforeALoadKeepsTheSide()
{
    Form1 &form = *w->form;
    const QString old = w->load(action(form, "mnuOpen1"), "old.nc", "A EOB\r\n");
    w->typeAtEnd(form.f1, "X");
    QVERIFY(QFile::remove(old));
    // A folder of the same name cannot be opened for writing, which makes the save fail.
    QVERIFY(QDir().mkdir(old)); // a folder now stands where the file was
    w->chooser.answers = {w->write("next.nc", "N EOB\r\n")};
    w->questions.answers = {Answer::Save};
    const int showings = w->chooser.showings;
    action(form, "mnuOpen1")->trigger();
    QCOMPARE(w->messages.shown.size(), 1); // why the save failed
    QVERIFY(w->messages.shown[0].text.contains("folder"));
    // The save comes before the file dialog, so its failure ends the command with no dialog shown
    // and the queued next.nc not loaded.
    QCOMPARE(w->chooser.showings, showings);
    QCOMPARE(form.f1->utf8Text(), QByteArrayView("A EOB\r\nX"));
    QVERIFY(form.f1->isModified());
}

void TestUnsaved::undoingBackToTheFileLeavesNothingToAsk()
{
    Form1 &form = *w->form;
    w->load(action(form, "mnuOpen1"), "one.nc", "A EOB\r\n");
    w->typeAtEnd(form.f1, "XY");
    QVERIFY(form.f1->isModified());
    // One undo has to take back both letters, as they were typed in one go.
    form.f1->undo();
    QCOMPARE(form.f1->utf8Text(), QByteArrayView("A EOB\r\n"));
    QVERIFY(!form.f1->isModified());
    action(form, "mnuExit")->trigger();
    QVERIFY(w->questions.asked.isEmpty());
    QCOMPARE(w->programEnd.ends, 1);

    // Back to the saved text after a save, too; the text as loaded is no longer it.
    w->typeAtEnd(form.f1, "Z");
    action(form, "mnuSave")->trigger();
    w->typeAtEnd(form.f1, "W");
    // Takes back W and stops at Z, the saved text. Saving must therefore part the undo steps: if Z
    // and W were one step, this undo would jump past the saved state.
    form.f1->undo();
    QVERIFY(!form.f1->isModified());
    // Removes Z as well. The pane shows the text as first loaded, but the file now holds Z, so it
    // counts as modified.
    form.f1->undo();
    QVERIFY(form.f1->isModified());
}

void TestUnsaved::savingOverAFileChangedOnDisk_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("asks");
    for (const Answer answer : {Answer::Overwrite, Answer::Cancel}) {
        const QByteArray a = answer == Answer::Overwrite ? ", Overwrite" : ", Cancel";
        QTest::newRow("other bytes, other size" + a) << "size" << answer << true;
        QTest::newRow("the same size, a later time" + a) << "time" << answer << true;
    }
    // Nothing of another program's is left to overwrite, so the save just creates the file again.
    QTest::newRow("deleted: saved without asking") << "deleted" << Answer::Cancel << false;
    QTest::newRow("unchanged: saved without asking") << "none" << Answer::Cancel << false;
}

void TestUnsaved::savingOverAFileChangedOnDisk()
{
    QFETCH(QString, change);
    QFETCH(Answer, answer);
    QFETCH(bool, asks);
    Form1 &form = *w->form;
    const QString path = w->load(action(form, "mnuOpen2"), "two.nc", "A EOB\r\n");
    w->typeAtEnd(form.f2, "X");
    // Follows what the other program leaves on disk, which is what the file must still hold if the
    // save is cancelled.
    QByteArray theirs = "A EOB\r\n";
    if (change == "size") {
        theirs = "A EOB\r\nB EOB\r\n";
        w->write("two.nc", theirs);
    } else if (change == "time") {
        // Seven bytes, the same as the text loaded, so the size gives no hint and the time has to
        // show the change.
        theirs = "C EOB\r\n";
        w->write("two.nc", theirs);
        QFile file(path);
        // setFileTime() needs an open file, and ReadWrite opens it without emptying it as
        // WriteOnly would. The five seconds keep the new time apart from the old one even where
        // file times are coarse.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QFileInfo(path).lastModified().addSecs(5),
                                 QFileDevice::FileModificationTime));
    } else if (change == "deleted") {
        QVERIFY(QFile::remove(path));
    }
    w->questions.answers = {answer};
    form.f2->setFocus();
    QTest::keyClick(form.f2, Qt::Key_S, Qt::ControlModifier);

    QCOMPARE(w->questions.asked.size(), asks ? 1 : 0);
    const bool written = !asks || answer == Answer::Overwrite;
    QCOMPARE(w->read(path), written ? QByteArray("A EOB\r\nX") : theirs);
    QCOMPARE(form.f2->isModified(), !written);
    QVERIFY(w->messages.shown.isEmpty());
    if (!asks)
        return;
    const AskedQuestion &asked = w->questions.asked[0];
    QCOMPARE(asked.title, Form1::caption);
    QVERIFY(asked.text.contains(QDir::toNativeSeparators(path)));
    QVERIFY(asked.text.contains("changed on disk since it was opened"));
    QCOMPARE(asked.answers, (QList<Answer> {Answer::Overwrite, Answer::Cancel}));
    // Pressing Enter without reading must not overwrite the other program's version.
    QCOMPARE(asked.defaultAnswer, Answer::Cancel);

    // What this save wrote is what the next one expects to find.
    w->typeAtEnd(form.f2, "Y");
    action(form, "mnuSave")->trigger();
    // After Overwrite the file is as this window wrote it and the count stays 1. After Cancel it
    // still differs from what was opened, so the second save asks again and makes it 2.
    QCOMPARE(w->questions.asked.size(), written ? 1 : 2);
}

void TestUnsaved::statusLineShowsTheFilesAndTheSaves()
{
    Form1 &form = *w->form;
    StatusLine &status = form.statusLine();
    // Finds a label by its object name and gives null if there is none, which is why both are
    // checked before their first use.
    auto field = [&](const char *name) {
        return form.statusBar()->findChild<QLabel *>(QLatin1String(name));
    };
    QVERIFY(field("file1") && field("file2"));
    QVERIFY(field("file1")->isVisible());
    QCOMPARE(field("file1")->text(), QStringLiteral("File 1: no file"));
    QCOMPARE(field("file2")->text(), QStringLiteral("File 2: no file"));

    const QString path = w->load(action(form, "mnuOpen1"), "first.cnc", "A EOB\r\n");
    QCOMPARE(field("file1")->text(), QStringLiteral("File 1: first.cnc"));
    // The field has room for the bare name; the tool tip carries the full path.
    QCOMPARE(field("file1")->toolTip(), QDir::toNativeSeparators(path));
    w->typeAtEnd(form.f1, "X");
    QCOMPARE(field("file1")->text(), QStringLiteral("File 1: first.cnc (modified)"));
    QCOMPARE(field("file2")->text(), QStringLiteral("File 2: no file"));
    form.f1->undo();
    QCOMPARE(field("file1")->text(), QStringLiteral("File 1: first.cnc"));

    w->typeAtEnd(form.f1, "Y");
    action(form, "mnuSave")->trigger();
    QCOMPARE(field("file1")->text(), QStringLiteral("File 1: first.cnc"));
    QCOMPARE(status.message(), QStringLiteral("Saved %1").arg(QDir::toNativeSeparators(path)));

    // A pane with no file gets one by saving, and the field follows.
    w->typeAtEnd(form.f2, "Z");
    QCOMPARE(field("file2")->text(), QStringLiteral("File 2: no file (modified)"));
    const QString named = w->dir.filePath("named.nc");
    w->saveChooser.answers = {named};
    // The same action saved file 1 before and has to save pane 2 now, the one typed into last.
    action(form, "mnuSave")->trigger();
    QCOMPARE(field("file2")->text(), QStringLiteral("File 2: named.nc"));
    QCOMPARE(status.message(), QStringLiteral("Saved %1").arg(QDir::toNativeSeparators(named)));

    // A load that fails leaves the pane with no file.
    w->chooser.answers = {w->dir.filePath("missing.nc")};
    // Pane 1 was saved above, so no question comes first. The failed load also drops the name
    // first.cnc from the field.
    action(form, "mnuOpen1")->trigger();
    QCOMPARE(field("file1")->text(), QStringLiteral("File 1: no file"));
}

void TestUnsaved::marksStillGoWithTheFirstEditAfterCompare()
{
    Form1 &form = *w->form;
    w->load(action(form, "mnuOpen1"), "1.nc", "A EOB\r\nB EOB\r\n");
    w->load(action(form, "mnuOpen2"), "2.nc", "A EOB\r\nX EOB\r\n");
    w->typeAtEnd(form.f1, "Q");
    action(form, "mnuCompare")->trigger(); // compared while f1 has unsaved edits
    // The second blocks, B and X, differ. One mark is expected although Q adds a third line to
    // file 1.
    QCOMPARE(form.f1->differenceMarks().size(), 1);
    QVERIFY(form.f1->isModified());
    w->typeAtEnd(form.f1, "R");
    // Polls with the event loop running, as the marks need not be gone the moment the key is
    // handled. An edit in pane 1 has to clear pane 2 as well.
    QTRY_VERIFY(form.f1->differenceMarks().isEmpty());
    QVERIFY(form.f2->differenceMarks().isEmpty());
    QVERIFY(form.f1->isModified()); // a Compare is not a save
}

// Makes a QApplication, which the widgets need.
QTEST_MAIN(TestUnsaved)
#include "tst_unsaved.moc"
