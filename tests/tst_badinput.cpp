/*
 * Opens awkward files through the window's own menu actions, with scripted dialogs in place of
 * real ones, and checks the message or the load that follows. Refused picks are tested on both
 * sides: the other side is loaded first, the pick is made, and a snapshot from side() shows
 * whether anything moved. Odd but readable files must arrive complete and survive a Compare. The
 * last test uses its own window, because its chooser has to delete the file between the choice and
 * the opening.
 */
#include "fakewindows.h"

#include <QDir>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// Whatever a user picks in the open dialog for one side, the window gives a clear message or a
// complete load, and the other side stays exactly as it was.
class TestBadInput : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void refusedPicks_data();
    void refusedPicks();
    void oddFilesLoadWhole_data();
    void oddFilesLoadWhole();
    void fileDeletedBetweenChoosingAndOpening();

private:
    std::unique_ptr<WindowFixture> w;
};

// Deletes the chosen file the moment the dialog returns its name.
class DeletingChooser : public ScriptedChooser
{
public:
    void showOpen() override
    {
        // The base call must come first, since it fills in the name that is then removed.
        ScriptedChooser::showOpen();
        QFile::remove(name);
    }
};

void TestBadInput::init()
{
    w = std::make_unique<WindowFixture>();
}

void TestBadInput::cleanup()
{
    w.reset();
    QVERIFY(noWindowsLeft());
}

// One side's view of the window, with the opposite side beside it. The flags and counts are copies
// taken at the moment of the call, while the pane and action pointers stay live, so text read
// through an old snapshot is the current text.
struct SideUnderTest
{
    QAction *open;
    QAction *openOther;
    Pane *pane;
    Pane *other;
    bool loaded;
    qint32 lines;
    bool otherLoaded;
    qint32 otherLines;
};

// Swaps the roles for k = 2, so one test body serves both sides without branching on the side.
static SideUnderTest side(Form1 &form, int k)
{
    const Workspace &ws = form.workspace();
    return k == 1 ? SideUnderTest {action(form, "mnuOpen1"),
                                   action(form, "mnuOpen2"),
                                   form.f1,
                                   form.f2,
                                   ws.bLoaded1(),
                                   ws.nLines1(),
                                   ws.bLoaded2(),
                                   ws.nLines2()}
                  : SideUnderTest {action(form, "mnuOpen2"),
                                   action(form, "mnuOpen1"),
                                   form.f2,
                                   form.f1,
                                   ws.bLoaded2(),
                                   ws.nLines2(),
                                   ws.bLoaded1(),
                                   ws.nLines1()};
}

void TestBadInput::refusedPicks_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("pick");
    QTest::addColumn<QString>("reason");

    for (int k : {1, 2}) {
        const QByteArray s = QByteArray::number(k);
        QTest::newRow("side " + s + ": a path that does not exist") << k << "missing.nc"
                                                                    << "No such file";
        // Resolves to the temporary folder itself, which exists but cannot be loaded as a file.
        QTest::newRow("side " + s + ": a folder") << k << "."
                                                  << "folder";
        QTest::newRow("side " + s + ": spaces around a name that is no file") << k << " other.nc "
                                                                              << "No such file";
        QTest::newRow("side " + s + ": UTF-16, little-endian") << k << "utf16le.nc"
                                                               << "UTF-16 is not supported.";
        QTest::newRow("side " + s + ": UTF-16, big-endian") << k << "utf16be.nc"
                                                            << "UTF-16 is not supported.";
#ifdef Q_OS_UNIX
        // Reading /dev/zero never reaches an end, so it has to be refused for its kind and not by
        // trying to load it.
        QTest::newRow("side " + s + ": a device") << k << "/dev/zero"
                                                  << "not a regular file";
        QTest::newRow("side " + s + ": a pipe with no writer") << k << "pipe"
                                                               << "not a regular file";
#endif
    }
}

void TestBadInput::refusedPicks()
{
    QFETCH(int, k);
    QFETCH(QString, pick);
    QFETCH(QString, reason);
    Form1 &form = *w->form;
    // Taken before anything is loaded; after the refused pick the side must still match it.
    const SideUnderTest before = side(form, k);

    // A real two-line load on the opposite side gives the refused pick something it could disturb.
    // It also puts "other.nc" on disk, which the row with spaces around the name depends on.
    w->chooser.answers = {w->write("other.nc", "G00 X1 EOB\r\nG01 X2 EOB\r\n")};
    before.openOther->trigger();
    QString path = pick.startsWith('/') ? pick : w->dir.filePath(pick);
#ifdef Q_OS_UNIX
    // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a load
    // that simply opened it would hang the test.
    if (pick == "pipe")
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
#endif
    // The length is passed because the bytes contain NULs, where a plain C string would end. The
    // literal is split where a digit follows a NUL: written together, "\0" and "0" would be read
    // as one octal escape.
    if (pick == "utf16le.nc")
        w->write(pick,
                 QByteArray("\xFF\xFEG\0"
                            "0\0 \0X\0"
                            "1\0\r\0\n\0",
                            14));
    if (pick == "utf16be.nc")
        w->write(pick,
                 QByteArray("\xFE\xFF\0G\0"
                            "0\0 \0X\0"
                            "1\0\r\0\n",
                            14));
    // The file without the spaces exists, so a name trimmed on the way would load it. The refusal
    // shows that the name is used exactly as given.
    if (pick == " other.nc ")
        path = w->dir.path() + "/ other.nc ";
    w->chooser.answers = {path};
    before.open->trigger();

    QCOMPARE(w->messages.shown.size(), 1);
    const ShownMessage &box = w->messages.shown[0];
    QVERIFY2(box.text.contains(QDir::toNativeSeparators(path)), qPrintable(box.text));
    QVERIFY2(box.text.contains(reason), qPrintable(box.text));
    QCOMPARE(box.icon, MessageBoxes::Warning);
    QCOMPARE(box.title, Form1::caption);

    const SideUnderTest after = side(form, k);
    QCOMPARE(after.loaded, before.loaded);
    QCOMPARE(after.lines, before.lines);
    // Nothing was loaded on this side, so an empty pane means that no part of the refused file got
    // through.
    QCOMPARE(after.pane->utf8Text().size(), 0);
    QVERIFY(after.otherLoaded);
    QCOMPARE(after.otherLines, 2);
    QCOMPARE(after.other->utf8Text(), QByteArrayView("G00 X1 EOB\r\nG01 X2 EOB\r\n"));
}

void TestBadInput::oddFilesLoadWhole_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("pane");
    QTest::addColumn<int>("lines");

    // The NUL after the CR LF begins a second line with no ending of its own, which is why two
    // lines are expected.
    const QByteArray binary("G0\0\0X\x01\xFF\0EOB\r\n\0", 14);
    const QByteArray binaryPane = TextCodec::windows1252ToUtf8(binary);
    QTest::newRow("binary with NUL bytes") << binary << binaryPane << 2;
    // These bytes are not valid UTF-8, so they are taken as Windows-1252: E4 becomes C3 A4, and
    // 80, the euro sign, becomes E2 82 AC.
    QTest::newRow("bytes that are not UTF-8")
            << QByteArray("(\xE4\xF6\xFC \x80)\r\n")
            << QByteArray("(\xC3\xA4\xC3\xB6\xC3\xBC \xE2\x82\xAC)\r\n") << 1;
    QTest::newRow("a single CR") << QByteArray("\r") << QByteArray("\r") << 1;
    QByteArray empties;
    for (int i = 0; i < 100000; ++i)
        empties.append("\r\n");
    // Each CR LF closes one line and nothing follows the last, so the count is 100,000 and not one
    // more.
    QTest::newRow("100,000 empty lines") << empties << empties << 100000;
    const QByteArray longLine(10 * 1024 * 1024, 'X');
    QTest::newRow("one 10 MB line without an ending") << longLine << longLine << 1;
}

void TestBadInput::oddFilesLoadWhole()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, pane);
    QFETCH(int, lines);
    Form1 &form = *w->form;
    // The answers are used up in order, so file 2 must be opened first to receive "2.nc" and file
    // 1 second to receive the odd file.
    w->chooser.answers = {w->write("2.nc", "G00 EOB\r\n"), w->write("odd.nc", file)};
    action(form, "mnuOpen2")->trigger();
    action(form, "mnuOpen1")->trigger();
    QVERIFY(w->messages.shown.isEmpty());
    QVERIFY(form.f1->utf8Text() == QByteArrayView(pane));
    QCOMPARE(form.workspace().nLines1(), lines);
    QCOMPARE(form.f2->utf8Text(), QByteArrayView("G00 EOB\r\n"));

    // Loading is not enough: the comparison must also get through the odd text without a message
    // and report at least its first block.
    action(form, "mnuCompare")->trigger();
    QVERIFY(w->messages.shown.isEmpty());
    QVERIFY(form.rr->utf8Text().startsWith("Line 1 : "));
}

void TestBadInput::fileDeletedBetweenChoosingAndOpening()
{
    // Built by hand so that the deleting chooser can be passed in. The fakes and the folder are
    // declared before the form and are therefore destroyed after it.
    DeletingChooser chooser;
    RecordingMessages messages;
    ScriptedSaveChooser saveChooser;
    RecordingEnd end;
    ScriptedQuestions questions;
    QTemporaryDir dir;
    Form1 form({chooser, saveChooser, messages, end, questions}, dir.path());
    form.showForm();
    const QString path = dir.filePath("gone.nc");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("A EOB\r\n");
    // Closing writes out the buffered bytes and releases the file, so the chooser can delete it on
    // platforms that refuse to remove an open one.
    file.close();
    chooser.answers = {path};
    action(form, "mnuOpen1")->trigger();
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY(messages.shown[0].text.contains(QDir::toNativeSeparators(path)));
    QVERIFY(!form.workspace().bLoaded1());
}

QTEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
