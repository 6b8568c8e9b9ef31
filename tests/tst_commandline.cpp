/*
 * Checks that files named at start are loaded later, from the event loop, and not by the call that
 * takes the names. Each test writes files into the fixture's folder, calls openCommandLineFiles
 * and runs processEvents once, then looks at panes, flags, messages and questions. Where a check
 * stands between the two calls, it pins that delay.
 */
#include "fakewindows.h"

#include <QLabel>
#include <QStatusBar>

// "velkor A.nc B.nc": files named at start go into the panes once the window is up, as files
// dropped on them would.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void namedFilesAreLoaded_data();
    void namedFilesAreLoaded();
    void aFileThatCannotBeLoadedIsReportedOverTheWindow();
    void unsavedEditsAreAskedAboutFirst();

private:
    std::unique_ptr<WindowFixture> w;
};

void TestCommandLine::init()
{
    w = std::make_unique<WindowFixture>();
}

void TestCommandLine::cleanup()
{
    w.reset();
    QVERIFY(noWindowsLeft());
}

void TestCommandLine::namedFilesAreLoaded_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QByteArray>("pane1");
    QTest::addColumn<QByteArray>("pane2");
    QTest::addColumn<QString>("message");

    QTest::newRow("none") << QStringList {} << QByteArray() << QByteArray() << QString();
    QTest::newRow("two") << QStringList {"a.nc", "b.nc"} << QByteArray("A EOB\r\n")
                         << QByteArray("B EOB\r\n") << QString();
    QTest::newRow("one: file 1 only")
            << QStringList {"b.nc"} << QByteArray("B EOB\r\n") << QByteArray() << QString();
    // The third name is dropped: a.nc and b.nc fill the two panes, and only the status line
    // mentions the rest.
    QTest::newRow("three: the first two")
            << QStringList {"a.nc", "b.nc", "c.nc"} << QByteArray("A EOB\r\n")
            << QByteArray("B EOB\r\n") << "3 files were named; the first two are open";
    QTest::newRow("relative to the current folder")
            << QStringList {"./a.nc", "sub/../b.nc"} << QByteArray("A EOB\r\n")
            << QByteArray("B EOB\r\n") << QString();
    // The leading space belongs to the name and must survive, and so must the bare LF line ends in
    // the pane.
    QTest::newRow("a name with spaces, Unix line ends")
            << QStringList {" c file.nc"} << QByteArray("C1\nC2\n") << QByteArray() << QString();
}

void TestCommandLine::namedFilesAreLoaded()
{
    QFETCH(QStringList, names);
    QFETCH(QByteArray, pane1);
    QFETCH(QByteArray, pane2);
    QFETCH(QString, message);

    w->write("a.nc", "A EOB\r\n");
    w->write("b.nc", "B EOB\r\n");
    w->write("c.nc", "C EOB\r\n");
    w->write(" c file.nc", "C1\nC2\n");
    // The name sub/../b.nc needs a real sub folder on systems that look up each part of a path in
    // turn.
    QDir(w->dir.path()).mkdir("sub");
    const QString before = QDir::currentPath();
    QDir::setCurrent(w->dir.path());
    w->form->openCommandLineFiles(names);
    QDir::setCurrent(before); // names are read against the folder Velkor was started in
    QCOMPARE(w->form->f1->utf8Text(), QByteArrayView()); // not before the window is up
    QCoreApplication::processEvents();

    QCOMPARE(w->form->f1->utf8Text(), QByteArrayView(pane1));
    QCOMPARE(w->form->f2->utf8Text(), QByteArrayView(pane2));
    // Side 1 is loaded from one name on and side 2 from two, so three names give the same flags as
    // two.
    QCOMPARE(w->form->workspace().bLoaded1(), !names.isEmpty());
    QCOMPARE(w->form->workspace().bLoaded2(), names.size() >= 2);
    // Only the last part of the path is compared, so ./a.nc matches a.nc. The guard keeps names[0]
    // from being read in the row without names.
    if (!names.isEmpty())
        QCOMPARE(QFileInfo(w->form->workspace().sFile1()).fileName(),
                 QFileInfo(names[0]).fileName());
    QCOMPARE(w->form->statusLine().message(), message);
    // Too many names is a remark in the status line and not a message box, and no dialog opens for
    // files already named.
    QCOMPARE(w->messages.shown.size(), 0);
    QCOMPARE(w->chooser.showings, 0);
}

void TestCommandLine::aFileThatCannotBeLoadedIsReportedOverTheWindow()
{
    const QString good = w->write("b.nc", "B EOB\r\n");
    const QString missing = w->dir.filePath("missing.nc");
    // The bad name comes first, so the test also shows that a failure on side 1 does not stop side
    // 2 from loading.
    w->form->openCommandLineFiles({missing, good});
    QCOMPARE(w->messages.shown.size(), 0);
    QCoreApplication::processEvents();

    QCOMPARE(w->messages.shown.size(), 1);
    QVERIFY2(w->messages.shown[0].text.contains(QDir::toNativeSeparators(missing)),
             qPrintable(w->messages.shown[0].text));
    QCOMPARE(w->messages.shown[0].icon, MessageBoxes::Warning);
    QCOMPARE(w->messages.shown[0].title, Form1::caption);
    QVERIFY(!w->form->workspace().bLoaded1());
    QCOMPARE(w->form->f2->utf8Text(), QByteArrayView("B EOB\r\n"));
    QVERIFY(w->form->workspace().bLoaded2());
}

// The files come in the way every load does: a pane with unsaved edits asks first.
void TestCommandLine::unsavedEditsAreAskedAboutFirst()
{
    WindowFixture::typeAtEnd(w->form->f1, "typed");
    // Cancel refuses the load, so the pane must still hold the typed text and not the file's.
    w->questions.answers = {Questions::Cancel};
    w->form->openCommandLineFiles({w->write("a.nc", "A EOB\r\n")});
    QCoreApplication::processEvents();
    QCOMPARE(w->questions.asked.size(), 1);
    QCOMPARE(w->form->f1->utf8Text(), QByteArrayView("typed"));
}

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
