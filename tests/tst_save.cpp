/*
 * Drives the real main window the way a user would, by opening files, typing, and saving with a
 * key, the toolbar or the menu, then compares the bytes on disk with what was expected. The
 * dialogs are fakes owned by the window fixture: a test queues the answers before it triggers an
 * action, and afterwards reads what was asked or shown. Queueing has to come first because the
 * answer is needed while the action runs. A fixture is built before a test runs and torn down
 * after it, so no pane text, queued answer or file passes from one test to the next.
 */
#include "fakewindows.h"
#include "underwine.h"

#include <QDir>
#include <QToolBar>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

// Qt Test runs the private slots as tests, except that init and cleanup run around each test and
// each row of its data. A slot ending in _data fills the table for the slot of the same name
// without that ending, so the two must be renamed together.
class TestSave : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void editedPaneIsWrittenBackExactly();
    void windows1252FileComesBackByteForByte();
    void characterWindows1252LacksIsRefused_data();
    void characterWindows1252LacksIsRefused();
    void sideWithoutAFileAsksForAName();
    void cancelledSaveDialogWritesNothing();
    void failedLoadIsNotWrittenOverItsPath();
    void reportIsSavedAsText();
    void failingTargetLeavesTheOldFile_data();
    void failingTargetLeavesTheOldFile();
    void writeThatCannotCompleteLeavesTheOldFile_data();
    void writeThatCannotCompleteLeavesTheOldFile();
    void deviceChosenInTheSaveDialogIsRefused();
    void everyWayToSaveSavesTheFocusedPane_data();
    void everyWayToSaveSavesTheFocusedPane();
    void unchangedPaneSavesBackByteForByte_data();
    void unchangedPaneSavesBackByteForByte();
    void lineTypedMidFileTakesTheFilesLineEnd_data();
    void lineTypedMidFileTakesTheFilesLineEnd();
    void technicalSupportShowsTheContactLines();

private:
    // Holds a fixture only between init and cleanup. Form references taken from it in a test
    // dangle once cleanup has run.
    std::unique_ptr<WindowFixture> w;
};

void TestSave::init()
{
    w = std::make_unique<WindowFixture>();
    // Saving goes by the focused pane, and a widget has keyboard focus only in an active window,
    // so a test must not start before activation.
    QVERIFY(QTest::qWaitForWindowActive(w->form.get()));
}

void TestSave::cleanup()
{
    // The form is itself a window, so it has to be destroyed before the check for leftovers can
    // pass.
    w.reset();
    QVERIFY(noWindowsLeft());
}

void TestSave::editedPaneIsWrittenBackExactly()
{
    Form1 &form = *w->form;
    w->load(action(form, "mnuOpen1"), "one.nc", "G00 X0 EOB\r\n(\xC3\x98 6)\r\n");
    w->typeAtEnd(form.f1, "G01 X\xE2\x82\xAC EOB\n");
    action(form, "mnuSave")->trigger();
    QVERIFY(w->messages.shown.isEmpty());
    QCOMPARE(w->saveChooser.asked, 0);
    // The typed line ends in a bare LF and stays that way. Saving must not turn it into the CR LF
    // of the two loaded lines.
    QCOMPARE(w->read(w->dir.filePath("one.nc")),
             QByteArray("G00 X0 EOB\r\n(\xC3\x98 6)\r\nG01 X\xE2\x82\xAC EOB\n"));
    QVERIFY(form.workspace().bLoaded1());
    // The count is the one taken at load: the pane now has a third line of text, but saving does
    // not recount.
    QCOMPARE(form.workspace().nLines1(), 2);
}

void TestSave::windows1252FileComesBackByteForByte()
{
    Form1 &form = *w->form;
    QByteArray file("(");
    // The counter is an int because an 8-bit one could not pass 0xFF and the loop would not end.
    // The range takes in the few values Windows-1252 leaves unassigned, such as 0x81, and they
    // must come back too.
    for (int b = 0x80; b <= 0xFF; ++b)
        file.append(char(b));
    file.append(")\r\nG01 EOB\r\n");
    w->load(action(form, "mnuOpen2"), "latin.cnc", file);
    QCOMPARE(form.workspace().encoding(Side::File2), TextEncoding::Windows1252);
    form.f2->setFocus();
    QTest::keyClick(form.f2, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(w->messages.shown.isEmpty());
    QCOMPARE(w->read(w->dir.filePath("latin.cnc")), file);
}

void TestSave::characterWindows1252LacksIsRefused_data()
{
    QTest::addColumn<Questions::Answer>("answer");
    QTest::newRow("Cancel writes nothing") << Questions::Cancel;
    QTest::newRow("Save as UTF-8, and UTF-8 from then on") << Questions::SaveAsUtf8;
}

void TestSave::characterWindows1252LacksIsRefused()
{
    QFETCH(Questions::Answer, answer);
    Form1 &form = *w->form;
    // 0xD8 followed by a space is not valid UTF-8, so the file is taken as Windows-1252.
    const QByteArray file("(\xD8 6)\r\nG01 EOB\r\n");
    const QString path = w->write("latin.nc", file);
    w->chooser.answers = {path};
    action(form, "mnuOpen1")->trigger();
    form.f1->setFocus();
    // Positions count the editor's UTF-8 bytes, not the file's. The first line is 1 for the
    // bracket, 2 for the one-byte 0xD8 of the file, 3 for the rest and 2 for CR LF, which makes 8.
    form.f1->SendScintilla(QsciScintilla::SCI_GOTOPOS, 8UL); // the start of line 2
    form.f1->SendScintilla(QsciScintilla::SCI_REPLACESEL, uintptr_t(0),
                           "(\xCE\xA9)"); // Greek omega
    w->typeAtEnd(form.f1, "(\xE2\x82\xAC)"); // the euro sign is in Windows-1252
    w->questions.answers = {answer};
    action(form, "mnuSave")->trigger();

    QVERIFY(w->messages.shown.isEmpty());
    // Two characters outside ASCII were typed but there is one question, and it names the omega.
    // The euro sign has a Windows-1252 byte and is no reason to ask.
    QCOMPARE(w->questions.asked.size(), 1);
    const AskedQuestion &asked = w->questions.asked[0];
    QCOMPARE(asked.title, Form1::caption);
    QVERIFY(asked.text.contains(QDir::toNativeSeparators(path)));
    QVERIFY(asked.text.contains("Windows-1252"));
    QVERIFY(asked.text.contains(QString::fromUtf8("\"\xCE\xA9\" (U+03a9) on line 2")));
    QCOMPARE(asked.answers, (QList<Questions::Answer> {Questions::SaveAsUtf8, Questions::Cancel}));
    // Choosing UTF-8 converts the whole text, so the file's single byte 0xD8 becomes the pair C3
    // 98 even though that line was not edited.
    const QByteArray utf8("(\xC3\x98 6)\r\n(\xCE\xA9)G01 EOB\r\n(\xE2\x82\xAC)");
    if (answer == Questions::Cancel) {
        // Cancel has to leave three things alone: the file, the side's encoding, and the modified
        // mark that tells the user the edit is still unsaved.
        QCOMPARE(w->read(path), file);
        QCOMPARE(form.workspace().encoding(Side::File1), TextEncoding::Windows1252);
        QVERIFY(form.f1->isModified());
        return;
    }
    QCOMPARE(w->read(path), utf8);
    QCOMPARE(form.workspace().encoding(Side::File1), TextEncoding::Utf8);
    QVERIFY(!form.f1->isModified());

    // UTF-8 from then on: Windows-1252 text needs no question either.
    w->typeAtEnd(form.f1, "\xC3\xA9");
    action(form, "mnuSave")->trigger();
    QCOMPARE(w->questions.asked.size(), 1);
    // The added letter exists in both encodings. It is written as the two bytes C3 A9, not as E9,
    // which shows the side did not fall back to Windows-1252.
    QCOMPARE(w->read(path), utf8 + "\xC3\xA9");
}

void TestSave::sideWithoutAFileAsksForAName()
{
    Form1 &form = *w->form;
    const QString target = w->dir.filePath("new.cnc");
    // One answer is queued for two saves. The second must find the path kept from the first, or
    // the count of dialogs below goes to 2.
    w->saveChooser.answers = {target};
    w->typeAtEnd(form.f2, "G00 \xC3\x98 EOB\r\n");
    action(form, "mnuSave")->trigger();
    QCOMPARE(w->saveChooser.asked, 1);
    // The title tells which side is being saved, so it also proves that the second pane was
    // picked.
    QCOMPARE(w->saveChooser.title, QStringLiteral("Save SECOND File"));
    QCOMPARE(w->saveChooser.filter, QStringLiteral("CNC Files (*.cnc)|*.cnc|NC Files (*.nc)|*.nc"));
    QCOMPARE(w->saveChooser.defaultSuffix, QStringLiteral("cnc"));
    QVERIFY(QFileInfo(w->saveChooser.start).isDir()); // no name to offer
    QCOMPARE(w->read(target), QByteArray("G00 \xC3\x98 EOB\r\n"));
    QCOMPARE(form.workspace().sFile2(), target);
    QVERIFY(!form.workspace().bLoaded2()); // saving is not loading

    w->typeAtEnd(form.f2, "M30\r\n");
    action(form, "mnuSave")->trigger();
    QCOMPARE(w->saveChooser.asked, 1); // the next save writes to the same file
    QCOMPARE(w->read(target), QByteArray("G00 \xC3\x98 EOB\r\nM30\r\n"));
}

void TestSave::cancelledSaveDialogWritesNothing()
{
    // No answer is queued for the save dialog, and the fake then acts as a user who cancels.
    Form1 &form = *w->form;
    w->typeAtEnd(form.f1, "G00\r\n");
    action(form, "mnuSave")->trigger();
    QCOMPARE(w->saveChooser.asked, 1);
    QVERIFY(w->messages.shown.isEmpty());
    // The path stays empty, so a cancelled name is not remembered for the next save.
    QVERIFY(form.workspace().sFile1().isEmpty());
    // The folder must be quite empty, which also rules out a temporary file left behind.
    QCOMPARE(QDir(w->dir.path()).entryList(QDir::Files), QStringList());
    QCOMPARE(form.f1->utf8Text(), QByteArrayView("G00\r\n"));
}

void TestSave::failedLoadIsNotWrittenOverItsPath()
{
    Form1 &form = *w->form;
    // A good load comes first, so the side already has a path and text when the second load fails.
    w->load(action(form, "mnuOpen1"), "one.nc", "A EOB\r\n");
    // Not a regular file, so the load is refused with one message. On a system without this path
    // the load fails as well.
    w->chooser.answers = {QStringLiteral("/dev/zero")};
    action(form, "mnuOpen1")->trigger();
    QCOMPARE(w->messages.shown.size(), 1);
    w->typeAtEnd(form.f1, "B EOB\r\n");
    action(form, "mnuSave")->trigger();
    QCOMPARE(w->saveChooser.asked, 1); // asks, rather than writing to the path that failed
    // A save that writes a new file and renames it over the target would leave a regular file
    // here.
    QVERIFY(QFileInfo("/dev/zero").isFile() == false);
}

void TestSave::reportIsSavedAsText()
{
    Form1 &form = *w->form;
    // The first lines match and the second ones differ, so the report holds one line of either
    // kind.
    w->load(action(form, "mnuOpen1"), "1.nc", "A EOB\r\nB EOB\r\n");
    w->load(action(form, "mnuOpen2"), "2.nc", "A EOB\r\nC EOB\r\n");
    action(form, "mnuCompare")->trigger();
    const QString target = w->dir.filePath("report.txt");
    w->saveChooser.answers = {target};
    form.rr->setFocus();
    QTest::keyClick(form.rr, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(w->saveChooser.title, QStringLiteral("Save Report"));
    QCOMPARE(w->saveChooser.filter, QStringLiteral("Text Files (*.txt)|*.txt"));
    // The report goes out with CR LF after each line, the last one included.
    QCOMPARE(w->read(target), QByteArray("Line 1 : Similar\r\nLine 2 : Not similar\r\n"));
}

void TestSave::failingTargetLeavesTheOldFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder where the file was") << "folder";
    QTest::newRow("the file's folder is gone") << "missing folder";
}

// The target goes bad after the load and before the save, so the failure shows up at the write,
// when the side already trusts its path.
void TestSave::failingTargetLeavesTheOldFile()
{
    QFETCH(QString, kind);
    Form1 &form = *w->form;
    QDir(w->dir.path()).mkdir("sub");
    const QString path = w->dir.filePath("sub/one.nc");
    w->chooser.answers = {w->write("sub/one.nc", "A EOB\r\n")};
    action(form, "mnuOpen1")->trigger();
    w->typeAtEnd(form.f1, "B EOB\r\n");
    if (kind == "folder") {
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkdir(path));
        // The folder in the file's place has something in it. A save that cleared the way by
        // deleting what it found would lose this file, and the check further down would notice.
        QVERIFY(QFile::copy(w->write("inside.nc", "kept"), path + "/inside.nc"));
    } else {
        if (underWine())
            QSKIP("Wine keeps a removed folder while the file's change watcher holds it open, "
                  "and lets files be made in it; Windows refuses them");
        QVERIFY(QDir(w->dir.filePath("sub")).removeRecursively());
    }
    action(form, "mnuSave")->trigger();
    QCOMPARE(w->messages.shown.size(), 1);
    QVERIFY(w->messages.shown[0].text.contains(QDir::toNativeSeparators(path)));
    QCOMPARE(w->messages.shown[0].title, Form1::caption);
    if (kind == "folder") {
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(w->read(path + "/inside.nc"), QByteArray("kept"));
    } else {
        // The save must report the missing folder, not make it again.
        QVERIFY(!QFileInfo::exists(w->dir.filePath("sub")));
    }
    // After a failed save the pane is the last place that holds the edit, so its text must be
    // untouched.
    QCOMPARE(form.f1->utf8Text(), QByteArrayView("A EOB\r\nB EOB\r\n"));
}

#ifdef Q_OS_UNIX
namespace {

// For the length of one save: writing stops at a few kilobytes, as on a full disk, or the save
// runs without the superuser's right to write anywhere, so that permissions count.
class Restriction
{
public:
    // Both restrictions hold for the whole process, not just for the save: the size limit also
    // stops other files the process writes, such as a test log. Keep as little as possible inside
    // the object's lifetime.
    explicit Restriction(const QString &kind)
    {
        if (kind == "size limit") {
            getrlimit(RLIMIT_FSIZE, &oldLimit);
            // Copying the old limit keeps its hard part. Lowering the soft part alone is what lets
            // the destructor raise it again without special rights.
            rlimit small = oldLimit;
            small.rlim_cur = 4096;
            limited = setrlimit(RLIMIT_FSIZE, &small) == 0;
            // Without this the limit ends the process rather than failing the write.
            oldHandler = signal(SIGXFSZ, SIG_IGN);
        } else if (geteuid() == 0) {
            // This changes the effective user and leaves the real one as the superuser, which is
            // why the destructor is allowed to switch back. A process that is not the superuser is
            // already bound by permissions and skips this.
            unprivileged = seteuid(65534) == 0;
        }
    }
    ~Restriction()
    {
        // Undoes just what the constructor managed to do. If setting the limit failed, oldHandler
        // was not filled in and must not be installed.
        if (limited) {
            setrlimit(RLIMIT_FSIZE, &oldLimit);
            signal(SIGXFSZ, oldHandler);
        }
        // Going on without the old rights would make later tests fail for reasons of their own, so
        // the run is aborted here.
        if (unprivileged && seteuid(0) != 0)
            qFatal("cannot become the superuser again");
    }
    // Setting a restriction can fail, for example in a container. The caller asks this before it
    // relies on one, and gives the same kind it gave the constructor.
    bool inForce(const QString &kind) const
    {
        return kind == "size limit" ? limited : (unprivileged || geteuid() != 0);
    }

private:
    // Valid only while limited is true, as is oldHandler.
    rlimit oldLimit {};
    bool limited = false;
    void (*oldHandler)(int) = nullptr;
    bool unprivileged = false;
};

} // namespace
#endif

void TestSave::writeThatCannotCompleteLeavesTheOldFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // The reason column holds the system's own error text. It is compared without regard to case,
    // so the rows need not match its capitals.
    QTest::newRow("the file size limit is reached, as on a full disk") << "size limit"
                                                                       << "File too large";
    // The folder stays writable in this row. On Unix a rename over the file would then succeed
    // whatever the file's own permissions say, so the save has to respect them by itself.
    QTest::newRow("no permission to write the file") << "read-only file"
                                                     << "permission denied";
    QTest::newRow("a read-only folder") << "read-only folder"
                                        << "permission denied";
}

void TestSave::writeThatCannotCompleteLeavesTheOldFile()
{
#ifdef Q_OS_UNIX
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    Form1 &form = *w->form;
    QDir(w->dir.path()).mkdir("sub");
    const QString path = w->dir.filePath("sub/one.nc");
    const QByteArray old("A EOB\r\n");
    w->chooser.answers = {w->write("sub/one.nc", old)};
    action(form, "mnuOpen1")->trigger();
    // 65536 bytes, plus the 7 already in the file, is far past the limit of 4096, so the write
    // breaks off partway and not at its first byte.
    const QByteArray edit = QByteArray(64 * 1024, 'X');
    w->typeAtEnd(form.f1, edit);
    // Open to an unprivileged user, apart from what the row takes away.
    const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
            | QFile::WriteOther | QFile::ExeOther;
    // Lacks the write bits and nothing else. Execute stays, since without it the entries of a
    // folder cannot be reached at all.
    const auto readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    QVERIFY(QFile::setPermissions(w->dir.path(), all));
    QVERIFY(QFile::setPermissions(w->dir.filePath("sub"),
                                  kind == "read-only folder" ? readOnly : all));
    if (kind == "read-only file")
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadOther));
    {
        // The inner block ends the restriction right after the save. The steps that follow change
        // permissions and read files, and need the old rights back.
        Restriction restriction(kind);
        if (!restriction.inForce(kind))
            QSKIP("the restriction cannot be put in force here");
        action(form, "mnuSave")->trigger();
    }
    // Gives the write permission back, so that the folder's contents can be removed when the
    // fixture goes.
    QVERIFY(QFile::setPermissions(w->dir.filePath("sub"), all));

    QCOMPARE(w->messages.shown.size(), 1);
    QCOMPARE(w->messages.shown[0].title, Form1::caption);
    QVERIFY(w->messages.shown[0].text.contains(QDir::toNativeSeparators(path)));
    QVERIFY2(w->messages.shown[0].text.contains(reason, Qt::CaseInsensitive),
             qPrintable(w->messages.shown[0].text));
    QCOMPARE(w->read(path), old);
    // The old file must be the sole entry: a partly written temporary file has to be cleaned up
    // when the save fails.
    QCOMPARE(QDir(w->dir.filePath("sub")).entryList(QDir::Files), QStringList {"one.nc"});
    QCOMPARE(form.f1->utf8Text(), QByteArrayView(old + edit));
    // The edit still counts as unsaved, and the status line must not claim a success.
    QVERIFY(form.f1->isModified());
    QVERIFY(form.statusLine().message().isEmpty());
#else
    QSKIP("needs a file size limit and file permissions");
#endif
}

void TestSave::deviceChosenInTheSaveDialogIsRefused()
{
#ifdef Q_OS_UNIX
    Form1 &form = *w->form;
    w->typeAtEnd(form.f1, "G00\r\n");
    // Opening this device for writing would succeed and the text would vanish, so the save must
    // look at the kind of target and not wait for an error.
    w->saveChooser.answers = {QStringLiteral("/dev/null")};
    action(form, "mnuSave")->trigger();
    QCOMPARE(w->messages.shown.size(), 1);
    QVERIFY(w->messages.shown[0].text.contains("not a regular file"));
    // The device must still be one, not replaced by a regular file of the same name.
    QVERIFY(!QFileInfo("/dev/null").isFile());
    QVERIFY(form.workspace().sFile1().isEmpty());
#else
    QSKIP("needs a device file");
#endif
}

void TestSave::everyWayToSaveSavesTheFocusedPane_data()
{
    QTest::addColumn<QString>("pane");
    QTest::addColumn<QString>("how");
    // Three panes by three ways gives nine rows. The pane strings are also the object names by
    // which the test finds the widgets.
    for (const char *pane : {"f1", "f2", "rr"}) {
        for (const char *how : {"Ctrl+S", "toolbar", "menu"})
            QTest::newRow(QByteArray(pane) + " " + how) << QString(pane) << QString(how);
    }
}

void TestSave::everyWayToSaveSavesTheFocusedPane()
{
    QFETCH(QString, pane);
    QFETCH(QString, how);
    Form1 &form = *w->form;
    w->load(action(form, "mnuOpen1"), "1.nc", "A EOB\r\n");
    w->load(action(form, "mnuOpen2"), "2.nc", "B EOB\r\n");
    action(form, "mnuCompare")->trigger();
    const QString report = w->dir.filePath("r.txt");
    // Queued for all rows, but used by the report pane alone. The other two have a path from
    // loading, so the report file must not appear for them.
    w->saveChooser.answers = {report};
    Pane *target = form.findChild<Pane *>(pane);
    w->typeAtEnd(target, "X");
    // Waits through the event loop, because the save that follows picks its pane by focus.
    QTRY_VERIFY(target->hasFocus());

    if (how == "Ctrl+S") {
        QTest::keyClick(target, Qt::Key_S, Qt::ControlModifier);
    } else if (how == "toolbar") {
        // The button is found by position. The check of its data stops the test with a clear
        // message if the toolbar's order changes.
        QAction *button = form.Toolbar1->actions().at(2);
        QCOMPARE(button->data().toString(), QStringLiteral("save"));
        // A click on the button must not take focus from the pane, or the save would have nothing
        // to go by.
        QTest::mouseClick(form.Toolbar1->widgetForAction(button), Qt::LeftButton);
    } else {
        action(form, "mnuSave")->trigger();
    }

    QVERIFY(w->messages.shown.isEmpty());
    // Both files are read in each row, so a save that wrote the wrong pane, or more than one, is
    // caught.
    QCOMPARE(w->read(w->dir.filePath("1.nc")),
             QByteArray(pane == "f1" ? "A EOB\r\nX" : "A EOB\r\n"));
    QCOMPARE(w->read(w->dir.filePath("2.nc")),
             QByteArray(pane == "f2" ? "B EOB\r\nX" : "B EOB\r\n"));
    QCOMPARE(QFileInfo::exists(report), pane == "rr");
    QCOMPARE(form.workspace().nLines1(), 1);
    QCOMPARE(form.workspace().nLines2(), 1);
    QVERIFY(form.workspace().bLoaded1() && form.workspace().bLoaded2());
}

void TestSave::unchangedPaneSavesBackByteForByte_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("shownLines"); // as the pane numbers them
    QTest::addColumn<int>("nLines"); // as Compare counts them

    // The two counts differ by design. The pane also numbers the empty line after the last line
    // end, so three line ends show as 4 lines, while Compare counts 3.
    QTest::newRow("CR LF") << QByteArray("G0 X1 EOB\r\nG1 X2 F100 EOB\r\nM30\r\n") << 4 << 3;
    // A lone LF does not end a line for Compare, so this whole file is one line to it.
    QTest::newRow("LF") << QByteArray("G0 X1\nG1 X2 F100\nM30\n") << 4 << 1;
    QTest::newRow("CR") << QByteArray("G0 X1\rG1 X2 F100\rM30\r") << 4 << 3;
    // The pane breaks at all four line ends and shows 5. Compare breaks at CR LF, CR and CR LF,
    // keeping the LF inside its second line, and gets 3.
    QTest::newRow("mixed") << QByteArray("G0 X1\r\nG4 P1\nG1 X2\rM30\r\n") << 5 << 3;
    QTest::newRow("CR LF, no line end after the last line") << QByteArray("G0 X1\r\nM30") << 2 << 2;
    QTest::newRow("LF, no line end after the last line") << QByteArray("G0 X1\nM30") << 2 << 1;
    QTest::newRow("CR, then CR LF: an empty line between")
            << QByteArray("G0 X1\r\r\nM30\r\n") << 4 << 3;
    QTest::newRow("only line ends") << QByteArray("\n\r\n\r") << 4 << 2;
    QTest::newRow("Windows-1252 with LF") << QByteArray("(\xD8 6)\nM30\n") << 3 << 1;
}

// Loading and saving with no edit gives back the file as it was, and the pane shows no line that
// the file does not have.
void TestSave::unchangedPaneSavesBackByteForByte()
{
    QFETCH(QByteArray, file);
    QFETCH(int, shownLines);
    QFETCH(int, nLines);
    Form1 &form = *w->form;
    const QString path = w->load(action(form, "mnuOpen1"), "shape.nc", file);
    QCOMPARE(form.f1->lines(), shownLines);
    QCOMPARE(form.workspace().nLines1(), nLines);
    form.f1->setFocus();
    QTest::keyClick(form.f1, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(w->messages.shown.isEmpty());
    // Byte equality also covers the end of the file: no line end may be added where the last line
    // has none.
    QCOMPARE(w->read(path), file);
}

void TestSave::lineTypedMidFileTakesTheFilesLineEnd_data()
{
    QTest::addColumn<QByteArray>("before"); // the text up to where the line goes in
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QByteArray>("lineEnd"); // what Enter types there

    QTest::newRow("CR LF") << QByteArray("G0 X1") << QByteArray("\r\nM30\r\n")
                           << QByteArray("\r\n");
    QTest::newRow("LF") << QByteArray("G0 X1") << QByteArray("\nM30\n") << QByteArray("\n");
    QTest::newRow("CR") << QByteArray("G0 X1") << QByteArray("\rM30\r") << QByteArray("\r");
    // The file has both LF and CR LF. The first one found decides, not the one met more often or
    // the one nearest the caret.
    QTest::newRow("mixed: the first line end")
            << QByteArray("G0 X1") << QByteArray("\nM2\r\nM30") << QByteArray("\n");
    // There is nothing to copy, so CR LF is the default. The line is split at the caret and the
    // file becomes G0 X1, CR LF, then G4 P1 M30.
    QTest::newRow("no line end at all: CR LF")
            << QByteArray("G0 X1") << QByteArray(" M30") << QByteArray("\r\n");
}

// Only the typed bytes differ from the file, and a typed line break is the file's own.
void TestSave::lineTypedMidFileTakesTheFilesLineEnd()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QByteArray, lineEnd);
    Form1 &form = *w->form;
    const QString path = w->load(action(form, "mnuOpen1"), "typed.nc", before + after);
    form.f1->setFocus();
    // The editor wants a byte position. The texts are plain ASCII, so the length of the first
    // part, 5 in these rows, is that position.
    form.f1->SendScintilla(QsciScintilla::SCI_GOTOPOS, static_cast<unsigned long>(before.size()));
    QTest::keyClick(form.f1, Qt::Key_Return);
    QTest::keyClicks(form.f1, "G4 P1");
    QTest::keyClick(form.f1, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(w->messages.shown.isEmpty());
    // In the CR LF row this is G0 X1, CR LF, G4 P1, CR LF, M30, CR LF. The line end after the
    // typed text is the file's old one, pushed along.
    QCOMPARE(w->read(path), before + lineEnd + "G4 P1" + after);
}

void TestSave::technicalSupportShowsTheContactLines()
{
    Form1 &form = *w->form;
    w->load(action(form, "mnuOpen1"), "1.nc", "A EOB\r\n");
    action(form, "mnuTechSupp")->trigger();
    QCOMPARE(w->messages.shown.size(), 1);
    QCOMPARE(w->messages.shown[0].icon, MessageBoxes::Information);
    QCOMPARE(w->messages.shown[0].title, Form1::caption);
    QVERIFY(w->messages.shown[0].text.contains("support@velkor.invalid"));
    QVERIFY(w->messages.shown[0].text.contains("www.velkor.invalid"));
    // Showing the box is expected to have no side effect on the pane, the loaded state or the
    // file.
    QCOMPARE(form.f1->utf8Text(), QByteArrayView("A EOB\r\n"));
    QVERIFY(form.workspace().bLoaded1());
    QCOMPARE(w->read(w->dir.filePath("1.nc")), QByteArray("A EOB\r\n"));
}

// The tests need real widgets, so this main creates a full QApplication. The moc include below is
// required because the class with Q_OBJECT is declared in a source file.
QTEST_MAIN(TestSave)
#include "tst_save.moc"
