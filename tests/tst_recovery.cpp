/*
 * Checks that unsaved edits survive in recovery copies and that those copies go away when the
 * edits do. One test starts the real program as a child process, kills it, starts it again with a
 * scripted answer and reads back the report it writes. The others work on a window inside the test
 * process: they shorten the copying delays, open a file, edit it, wait for the written signal and
 * then waitForWrites(), and only then look into the recovery folder. Both kinds share one
 * temporary folder, while the window is made anew before each test and torn down after it.
 */
#include "fakewindows.h"
#include "files/recoverycopies.h"
#include "files/recoveryquestion.h"

#include <QDir>
#include <QProcess>
#include <QThread>

namespace {

// What the real program said of itself once started (its VELKOR_TEST_REPORT).
struct Report
{
    // One entry per question, in the order asked; base64 in the report, so a line break inside a
    // question cannot split its line.
    QStringList asked;
    QString file1;
    bool modified1 = false;
    QString status;
    QByteArray text1;
};

// A report that cannot be opened gives the defaults, so a caller that expects one question fails
// on an empty list.
Report readReport(const QString &path)
{
    Report report;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return report;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // Only the first ": " separates, so a value may hold another. For "modified1: yes" the key
        // has 9 characters and the value starts at 11. The empty piece after a final line break
        // matches no key.
        const QByteArray key = line.left(line.indexOf(": "));
        const QByteArray value = line.mid(key.size() + 2);
        if (key == "asked")
            report.asked.append(QString::fromUtf8(QByteArray::fromBase64(value)));
        else if (key == "file1")
            report.file1 = QString::fromUtf8(value);
        else if (key == "modified1")
            report.modified1 = value == "yes";
        else if (key == "status")
            report.status = QString::fromUtf8(value);
        else if (key == "text1")
            report.text1 = QByteArray::fromBase64(value);
    }
    return report;
}

} // namespace

class TestRecovery : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void killedVelkorsEditsComeBack_data();
    void killedVelkorsEditsComeBack();
    void copyFollowsTheEdits();
    void copyDueWhileItsMemoryIsMadeReadyIsTaken();
    void copyGoesWithTheEdits_data();
    void copyGoesWithTheEdits();
    void runningVelkorKeepsItsOwnCopies();
    void questionSaysWhenTheFileChangedSince();

private:
    // Where the child processes keep their copies. The tests on a window in this process use
    // RecoveryCopies::defaultFolder() instead.
    QString recoveryFolder() const;
    QString writeOutside(const QString &name, const QByteArray &bytes); // outlives the window
    QStringList copiesOnDisk() const;
    QProcess *start(const QStringList &args, const QMap<QString, QString> &seam);
    Report startAndReport(const QString &answer);

    // Made once for the whole class, so files written by one test are still there in the next.
    QTemporaryDir home;
    // Held by pointer so that a test can end the window midway with reset() and look at what it
    // left behind.
    std::unique_ptr<WindowFixture> w;
    // Owned here: start() adds, cleanup() kills and deletes, also after a test that failed
    // halfway.
    QList<QProcess *> children;
};

void TestRecovery::init()
{
    w = std::make_unique<WindowFixture>();
    // Copies left by an earlier test would be offered again and would upset the tests that count
    // the files in the folder.
    RecoveryCopies::remove(w->form->recoveryCopies().orphans());
    QVERIFY(QTest::qWaitForWindowActive(w->form.get()));
}

void TestRecovery::cleanup()
{
    for (QProcess *child : children) {
        child->kill();
        child->waitForFinished();
        delete child;
    }
    // Without this the next cleanup() would delete the same processes a second time.
    children.clear();
    w.reset();
    QVERIFY(noWindowsLeft());
}

// A file that cannot be written ends the whole run through qFatal, since no test could go on
// without it.
QString TestRecovery::writeOutside(const QString &name, const QByteArray &bytes)
{
    const QString path = home.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QString TestRecovery::recoveryFolder() const
{
    return home.filePath(QStringLiteral("data/velkor/recovery"));
}

QStringList TestRecovery::copiesOnDisk() const
{
    return QDir(recoveryFolder()).entryList({"*.recovery"}, QDir::Files);
}

// The real program on the offscreen platform, its data and settings in this test's folder.
QProcess *TestRecovery::start(const QStringList &args, const QMap<QString, QString> &seam)
{
    // Has no parent; the list takes it over at once, before anything can fail.
    auto *child = new QProcess;
    children.append(child);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", home.filePath("home"));
    // recoveryFolder() builds its path from this same "data" folder; the two must change together.
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    // Inserted last, so a test's own variables win over the ones above.
    for (auto it = seam.begin(); it != seam.end(); ++it)
        env.insert(it.key(), it.value());
    child->setProcessEnvironment(env);
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child->start(QStringLiteral(VELKOR_APP), args);
    return child;
}

// One start after the kill: the program gets its answer through the environment, and its report
// shows what it asked and what it then held.
Report TestRecovery::startAndReport(const QString &answer)
{
    const QString report = home.filePath("report-" + answer);
    // A report from an earlier start with the same answer would end the wait below at once.
    QFile::remove(report);
    QProcess *child = start({}, {{"VELKOR_TEST_ANSWERS", answer}, {"VELKOR_TEST_REPORT", report}});
    // The macro leaves with a plain return when it fails, which a function returning a Report does
    // not allow; the lambda takes that return. After a timeout the code therefore goes on and
    // reads an empty report.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(report), 20000); }();
    child->kill(); // it would now keep copies of its own; none is made, nothing was typed
    child->waitForFinished();
    return readReport(report);
}

void TestRecovery::killedVelkorsEditsComeBack_data()
{
    QTest::addColumn<QStringList>("answers"); // at each start after the kill
    QTest::newRow("Recover") << QStringList {"Recover"};
    QTest::newRow("Discard") << QStringList {"Discard"};
    QTest::newRow("Later, then Recover") << QStringList {"Later", "Recover"};
}

// Typed into the real program, which is then killed: the next start offers the copy.
void TestRecovery::killedVelkorsEditsComeBack()
{
#ifdef Q_OS_WIN
    // The real program's data folder is moved by XDG_DATA_HOME, which only Unix reads; on
    // Windows it would keep its copies in the user's own profile.
    QSKIP("the real program's data folder can be moved for a test on Unix only");
#endif
    QFETCH(QStringList, answers);
    // Each row starts without the copies, settings and reports of the row before; the folder
    // itself must then be made again.
    QDir(home.path()).removeRecursively();
    QDir().mkpath(home.path());
    const QByteArray original("G0 X1\nG1 X2 F100\nM30\n");
    const QString path = home.filePath("part.nc");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(original);
    }
    QProcess *first = start({path}, {{"VELKOR_TEST_TYPE", "G4 P1 "}});
    QVERIFY(first->waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(copiesOnDisk().size(), 1, 20000);
    first->kill();
    QVERIFY(first->waitForFinished());
    // Proves the program was ended by the kill and did not close normally first, which could have
    // dealt with the copy.
    QCOMPARE(first->exitStatus(), QProcess::CrashExit);

    for (const QString &answer : answers) {
        const Report report = startAndReport(answer);
        QCOMPARE(report.asked.size(), 1);
        QVERIFY(report.asked[0].contains(QDir::toNativeSeparators(path)));
        // Nothing is recovered, but the copy must stay, so that the next start in the row asks
        // again.
        if (answer == "Later") {
            QVERIFY(report.text1.isEmpty());
            QCOMPARE(copiesOnDisk().size(), 1);
        } else if (answer == "Discard") {
            QVERIFY(report.text1.isEmpty());
            QVERIFY(copiesOnDisk().isEmpty());
        } else {
            // The typed text stands at the front: "G4 P1 G0 X1" is the first line. The text counts
            // as modified because the file still holds the original.
            QCOMPARE(report.text1, "G4 P1 " + original);
            QCOMPARE(report.file1, path);
            QVERIFY(report.modified1);
            QVERIFY(report.status.startsWith("Recovered File 1"));
        }
    }
    // Whatever the answer, the file on disk is untouched; recovery fills the pane only.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), original);
}

// A copy comes once typing stops, holds the pane's text and names its file.
void TestRecovery::copyFollowsTheEdits()
{
    Form1 &form = *w->form;
    RecoveryCopies &copies = form.recoveryCopies();
    copies.setDelays(50, 200);
    const QString path = writeOutside("two.nc", "A\rB\r");
    w->chooser.answers = {path};
    action(form, "mnuOpen2")->trigger();
    // Set up before the typing, so that the signal cannot slip past unseen.
    QSignalSpy written(&copies, &RecoveryCopies::written);
    w->typeAtEnd(form.f2, "C\r");
    QTRY_COMPARE(written.size(), 1);
    QCOMPARE(written[0][0].value<Side>(), Side::File2);
    copies.waitForWrites();

    // Another Velkor, started now, sees the copy only once this one is gone.
    const QString folder = RecoveryCopies::defaultFolder();
    // A second set of panes and workspace in this same process stands in for the other program,
    // looking at the same folder.
    Pane other1, other2;
    ScriptedChooser chooser;
    DiskFileSource file;
    Workspace ws(chooser, file, other1, other2, other2, QString());
    QVERIFY(RecoveryCopies(ws, other1, other2, folder).orphans().isEmpty());
    const QString copyFile = QDir(folder).entryList({"*.recovery"}).value(0);
    QVERIFY(!copyFile.isEmpty());
    // Only the path is filled in, which is enough for textOf() to read the copy.
    RecoveryCopies::Copy copy;
    copy.path = QDir(folder).filePath(copyFile);
    QCOMPARE(RecoveryCopies::textOf(copy), QByteArray("A\rB\rC\r"));
    w.reset(); // ends with unsaved edits nobody was asked about: the copy stays
    const QList<RecoveryCopies::Copy> left = RecoveryCopies(ws, other1, other2, folder).orphans();
    QCOMPARE(left.size(), 1);
    QCOMPARE(left[0].side, Side::File2);
    QCOMPARE(left[0].file, path);
    // The file has not been touched since it was opened, the opposite of
    // questionSaysWhenTheFileChangedSince().
    QVERIFY(!left[0].originalChanged());
    RecoveryCopies::remove(left);
    w = std::make_unique<WindowFixture>();
}

// The first edit makes the copy's memory ready on the writer's thread (slow on a loaded
// machine); a copy that comes due before that is done is taken once it is, not lost until the
// next edit.
void TestRecovery::copyDueWhileItsMemoryIsMadeReadyIsTaken()
{
    Form1 &form = *w->form;
    RecoveryCopies &copies = form.recoveryCopies();
    // The copy falls due well before the 300 ms hook below has finished.
    copies.setDelays(0, 50);
    copies.preparingHook = [] { QThread::msleep(300); };
    const QString path = writeOutside("slow.nc", "A\rB\r");
    w->chooser.answers = {path};
    action(form, "mnuOpen1")->trigger();
    QSignalSpy copied(&copies, &RecoveryCopies::copied);
    QSignalSpy written(&copies, &RecoveryCopies::written);
    // One edit: no later keystroke brings the copy on.
    form.f1->SendScintilla(QsciScintilla::SCI_APPENDTEXT, uintptr_t(2), "C\r");
    // Past the 50 ms delay but short of the hook's 300 ms, so the copy is due and cannot have been
    // taken yet.
    QTest::qWait(100);
    QCOMPARE(copied.size(), 0); // due, and waiting for its memory
    QTRY_COMPARE(written.size(), 1);
    copies.waitForWrites();
    const QString folder = RecoveryCopies::defaultFolder();
    RecoveryCopies::Copy copy;
    copy.path = QDir(folder).filePath(QDir(folder).entryList({"*.recovery"}).value(0));
    QCOMPARE(RecoveryCopies::textOf(copy), QByteArray("A\rB\rC\r"));
}

void TestRecovery::copyGoesWithTheEdits_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("saved") << "saved";
    QTest::newRow("discarded for another file") << "discarded";
    QTest::newRow("undone to what is on disk") << "undone";
    QTest::newRow("a normal end, edits discarded") << "exit";
}

// Each row first brings exactly one copy onto the disk, then gets rid of the edits in its own way
// and expects none.
void TestRecovery::copyGoesWithTheEdits()
{
    QFETCH(QString, how);
    Form1 &form = *w->form;
    RecoveryCopies &copies = form.recoveryCopies();
    copies.setDelays(20, 100);
    const QString folder = RecoveryCopies::defaultFolder();
    const auto onDisk = [&] { return QDir(folder).entryList({"*.recovery"}).size(); };
    w->load(action(form, "mnuOpen1"), "one.nc", "G0\r\n");
    QSignalSpy written(&copies, &RecoveryCopies::written);
    w->typeAtEnd(form.f1, "G1");
    QTRY_COMPARE(written.size(), 1);
    copies.waitForWrites();
    QCOMPARE(onDisk(), 1);
    if (how == "saved") {
        action(form, "mnuSave")->trigger();
    } else if (how == "discarded") {
        // The answer must be in place first, since opening another file over unsaved edits asks
        // about them.
        w->questions.answers = {Questions::Discard};
        w->load(action(form, "mnuOpen1"), "other.nc", "G2\r\n");
    } else if (how == "undone") {
        action(form, "mnuUndo")->trigger();
    } else {
        w->questions.answers = {Questions::Discard};
        action(form, "mnuExit")->trigger();
        // The end of the program is only counted here, so the window outlives the action and is
        // destroyed by the reset. Unlike in copyFollowsTheEdits(), the question was answered, so
        // no copy stays.
        QCOMPARE(w->programEnd.ends, 1);
        w.reset();
        w = std::make_unique<WindowFixture>();
    }
    QCOMPARE(onDisk(), 0);
}

void TestRecovery::runningVelkorKeepsItsOwnCopies()
{
    Form1 &form = *w->form;
    form.recoveryCopies().setDelays(20, 100);
    w->load(action(form, "mnuOpen1"), "mine.nc", "G0\r\n");
    QSignalSpy written(&form.recoveryCopies(), &RecoveryCopies::written);
    w->typeAtEnd(form.f1, "G1");
    QTRY_COMPARE(written.size(), 1);
    form.recoveryCopies().waitForWrites();
    // A second window at once: nothing to ask, since the first is still running.
    WindowFixture second;
    // The first window's copy is on disk by now, so an empty list of questions means it was passed
    // over, not that there was none.
    second.form->offerRecovery();
    QVERIFY(second.questions.asked.isEmpty());
}

void TestRecovery::questionSaysWhenTheFileChangedSince()
{
    Form1 &form = *w->form;
    form.recoveryCopies().setDelays(20, 100);
    const QString path = writeOutside("posted.nc", "G0\r\n");
    w->chooser.answers = {path};
    action(form, "mnuOpen1")->trigger();
    QSignalSpy written(&form.recoveryCopies(), &RecoveryCopies::written);
    w->typeAtEnd(form.f1, "G1");
    QTRY_COMPARE(written.size(), 1);
    form.recoveryCopies().waitForWrites();
    // Ending the window without a question leaves the copy behind, as a crash would.
    w.reset();
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Append));
        file.write("M30\r\n"); // the CAM system posts the program again
    }
    // Made here by hand, not by init(), which would remove the copy before it could be offered.
    w = std::make_unique<WindowFixture>();
    w->questions.answers = {Questions::Recover};
    w->form->offerRecovery();
    QCOMPARE(w->questions.asked.size(), 1);
    const AskedQuestion &asked = w->questions.asked[0];
    QCOMPARE(asked.answers,
             (QList<Questions::Answer> {Questions::Recover, Questions::Discard, Questions::Later}));
    QCOMPARE(asked.defaultAnswer, Questions::Recover);
    QVERIFY(asked.text.contains("posted.nc has changed on disk since the copy was made"));
    // The pane gets the copy's text, without the M30 that was appended to the file in the
    // meantime.
    QCOMPARE(w->form->f1->utf8Text(), QByteArrayView("G0\r\nG1"));
    QVERIFY(w->form->f1->isModified());
    QCOMPARE(w->read(path), QByteArray("G0\r\nM30\r\n")); // nothing written
}

QTEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
