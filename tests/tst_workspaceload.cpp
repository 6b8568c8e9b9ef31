/*
 * Checks what loading a file does to a Workspace: the text that reaches the pane, the line count,
 * the encoding, the stored path and the loaded flag. A scripted chooser hands out paths in the
 * order of the loadFile calls, a file source supplies the bytes, and string panes record the
 * result. The tests draw a line between the pane, which is emptied by a cancelled or failed load,
 * and the rest of that side's state, which survives it. The table of line-end and encoding cases
 * is used twice, once through a real file and once through readLines with tiny reads.
 */
#include "fakes.h"
#include "linereader.h"
#include "systemwindows1252.h"
#include "workspace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// QtTest calls init and cleanup around each row, but a _data function runs before the init of its
// first row, so those functions may use dir and write and not ws. The folder is shared by the
// tests, and writing a name again replaces the file.
class TestWorkspaceLoad : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadsFileIntoPane_data();
    void loadsFileIntoPane();
    void piecesOfAnySizeReadTheSame_data();
    void piecesOfAnySizeReadTheSame();
    void fileLargerThanAPiece();
    void readErrorPartWayKeepsEverything();
    void chooserIsSetUpForEachSide();
    void reloadReplacesTextAndCount();
    void blankPathClearsPaneButKeepsState_data();
    void blankPathClearsPaneButKeepsState();
    void pathWithSurroundingSpacesIsUsedAsReturned();
    void file2BeforeFile1();
    void unreadablePathKeepsEverything_data();
    void unreadablePathKeepsEverything();
    void tooManyLinesIsRefused();
    void initialiseForgetsBothSides();

private:
    QString write(const QString &name, const QByteArray &bytes);

    QTemporaryDir dir;
    ScriptedChooser chooser;
    DiskFileSource file;
    StringPane f1, f2, rr;
    // Declared last, so it is destroyed before the chooser, source and panes it was built on.
    std::unique_ptr<Workspace> ws;
};

void TestWorkspaceLoad::init()
{
    // The tests fill chooser.answers and read the panes after the Workspace is built, so it works
    // on these very objects. They are emptied by assignment, which keeps them in place, and the
    // Workspace is then made anew.
    chooser = ScriptedChooser();
    f1 = StringPane();
    f2 = StringPane();
    rr = StringPane();
    ws = std::make_unique<Workspace>(chooser, file, f1, f2, rr, QStringLiteral("/opt/velkor"));
    ws->initialise();
}

void TestWorkspaceLoad::cleanup()
{
    ws.reset();
}

// Returns the full path, ready to be a chooser answer. It stops the run with qFatal because
// QVERIFY contains a bare return, which a function with a result can't use. The local file closes
// on return, so the bytes are on disk before a test loads them.
QString TestWorkspaceLoad::write(const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write fixture %s", qPrintable(path));
    return path;
}

namespace {

// The file as the pane holds it: its own bytes when they are UTF-8, else each byte as the
// Windows-1252 character it stands for.
QByteArray asDecoded(const QByteArray &file, bool utf8)
{
    if (utf8)
        return file;
    return systemWindows1252(file).toUtf8();
}

} // namespace

void TestWorkspaceLoad::loadsFileIntoPane_data()
{
    QTest::addColumn<QByteArray>("file");
    // The text after linesEndedInCrLf, not what the pane stores; the stored form is worked out by
    // asDecoded.
    QTest::addColumn<QByteArray>("pane");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("utf8");

    QTest::newRow("empty file gives an empty pane") << QByteArray() << QByteArray() << 0 << true;
    QTest::newRow("CR LF lines") << QByteArray("A\r\nB\r\n") << QByteArray("A\r\nB\r\n") << 2
                                 << true;
    QTest::newRow("last line without an ending still counts")
            << QByteArray("A\r\nB") << QByteArray("A\r\nB\r\n") << 2 << true;
    // Only CR or CR LF ends a line. The whole of A LF B LF is thus one line without an ending, and
    // gets a CR LF added after its last LF.
    QTest::newRow("bare LF is part of the line")
            << QByteArray("A\nB\n") << QByteArray("A\nB\n\r\n") << 1 << true;
    QTest::newRow("bare CR ends a line")
            << QByteArray("A\rB\r") << QByteArray("A\r\nB\r\n") << 2 << true;
    QTest::newRow("CR LF lines, then a bare CR, then CR LF again")
            << QByteArray("A\r\nB\rC\r\nD") << QByteArray("A\r\nB\r\nC\r\nD\r\n") << 4 << true;
    QTest::newRow("a single CR is one empty line")
            << QByteArray("\r") << QByteArray("\r\n") << 1 << true;
    // The first CR ends A, the CR LF ends an empty line, and B is the third line.
    QTest::newRow("CR then CR LF is an empty line between")
            << QByteArray("A\r\r\nB") << QByteArray("A\r\n\r\nB\r\n") << 3 << true;
    // The lengths are given because a literal would be cut at its first NUL. The last NUL stands
    // alone after the CR LF and counts as a second line.
    QTest::newRow("NUL bytes are kept")
            << QByteArray("G0\0X1\r\n\0", 8) << QByteArray("G0\0X1\r\n\0\r\n", 10) << 2 << true;
    QTest::newRow("UTF-8 stays UTF-8") << QByteArray("(Bohrer \xC3\x98 5)\r\n")
                                       << QByteArray("(Bohrer \xC3\x98 5)\r\n") << 1 << true;
    QTest::newRow("UTF-8 byte order mark is kept")
            << QByteArray("\xEF\xBB\xBF%\r\n") << QByteArray("\xEF\xBB\xBF%\r\n") << 1 << true;
    // D8 becomes U+00D8, 80 the euro sign, and 81, which has no character in Windows-1252, the
    // control character U+0081.
    QTest::newRow("other bytes are Windows-1252")
            << QByteArray("(\xD8 \x80 \x81)\r\n")
            << QByteArray("(\xC3\x98 \xE2\x82\xAC \xC2\x81)\r\n") << 1 << false;
    QTest::newRow("a truncated UTF-8 sequence makes it Windows-1252")
            << QByteArray("X\xC3") << QByteArray("X\xC3\x83\r\n") << 1 << false;
    // One bad byte decides for the whole file. The pair C3 98, one character in UTF-8, is then
    // read as two, which take four bytes: C3 83 and CB 9C.
    QTest::newRow("a late stray byte makes earlier UTF-8 Windows-1252 too")
            << QByteArray("(\xC3\x98)\r\nA\r\n\xFF\r\n")
            << QByteArray("(\xC3\x83\xCB\x9C)\r\nA\r\n\xC3\xBF\r\n") << 3 << false;
    QTest::newRow("a late stray byte after plain ASCII")
            << QByteArray("A\r\nB\r\n\x96") << QByteArray("A\r\nB\r\n\xE2\x80\x93\r\n") << 3
            << false;
    QTest::newRow("four-byte UTF-8 and a bare LF before CR LF")
            << QByteArray("\xF0\x9F\x94\xA7\n\r\n") << QByteArray("\xF0\x9F\x94\xA7\n\r\n") << 1
            << true;
}

void TestWorkspaceLoad::loadsFileIntoPane()
{
    // This local hides the member of the same name, the disk source that ws reads from.
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, pane);
    QFETCH(int, lines);
    QFETCH(bool, utf8);

    chooser.answers = {write("in.nc", file)};
    QCOMPARE(ws->loadFile(Side::File1).kind, LoadResult::Loaded);
    // The pane keeps the file's line ends; Compare reads every line ended in CR LF.
    QCOMPARE(f1.text, asDecoded(file, utf8));
    // linesEndedInCrLf returns a view, which owns no bytes, so the pane's text and this buffer
    // must both outlive its use.
    QByteArray copy;
    QCOMPARE(linesEndedInCrLf(f1.text, copy).toByteArray(), pane);
    // Holds for the Windows-1252 rows too: finding a stray byte late must not set the pane a
    // second time.
    QCOMPARE(f1.sets, 1);
    QCOMPARE(ws->nLines1(), lines);
    QVERIFY(ws->bLoaded1());
    QCOMPARE(ws->encoding(Side::File1), utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252);
    // Loading one side must leave the other untouched.
    QVERIFY(!ws->bLoaded2());
    QCOMPARE(ws->nLines2(), 0);
    QVERIFY(f2.text.isEmpty());
}

// A read from disk may stop anywhere: inside a character, between CR and LF. The same rows,
// handed out a few bytes at a time, must give the same pane.
void TestWorkspaceLoad::piecesOfAnySizeReadTheSame_data()
{
    loadsFileIntoPane_data();
}

void TestWorkspaceLoad::piecesOfAnySizeReadTheSame()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, pane);
    QFETCH(int, lines);
    QFETCH(bool, utf8);

    // With pieces of 1 the CR and LF always arrive apart. A reader that forgot the CR would take
    // the LF as the start of the next line, and count 3 lines in A CR LF B CR LF where there are
    // 2.
    for (const qint64 piece : {1, 2, 3, 5}) {
        for (const LineEnds ends : {LineEnds::CrLf, LineEnds::Kept}) {
            // Source and pane are new on each pass, since the source has been read to its end and
            // sets must count one read only.
            BytesSource source(file, piece);
            StringPane text;
            const LinesRead read = readLines(source, text, Workspace::maxLines, ends);
            QVERIFY2(read.ok, qPrintable(read.error));
            QCOMPARE(text.text, ends == LineEnds::CrLf ? pane : asDecoded(file, utf8));
            QCOMPARE(read.count, lines);
            QCOMPARE(read.encoding, utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252);
            QCOMPARE(text.sets, 1);
        }
    }
}

// Several full pieces from disk, with a CR, a lone CR and a character at each boundary.
void TestWorkspaceLoad::fileLargerThanAPiece()
{
    QByteArray file;
    QByteArray pane;
    int lines = 0;
    for (int i = 0; i < 400000; ++i, ++lines) {
        const QByteArray block = "N" + QByteArray::number(i) + " G01 X1. (\xC3\x98) EOB";
        // Every seventh block, from the first on, ends in a lone CR. The growing block number
        // shifts the line lengths, so piece boundaries fall at varying places in a file of about
        // 10 MB.
        file += block + (i % 7 ? "\r\n" : "\r");
        pane += block + "\r\n";
    }
    chooser.answers = {write("big.nc", file)};
    QCOMPARE(ws->loadFile(Side::File1).kind, LoadResult::Loaded);
    QVERIFY(f1.text == file);
    QByteArray copy;
    QVERIFY(linesEndedInCrLf(f1.text, copy) == pane);
    QCOMPARE(ws->nLines1(), lines);
    QCOMPARE(ws->encoding(Side::File1), TextEncoding::Utf8);
    // Proof that the text came in more than one piece; otherwise no boundary would have been
    // tested.
    QVERIFY(f1.appends > 1);

    // The stray byte comes last, after 400000 lines that were valid UTF-8, so text already handled
    // has to be decoded again.
    file += "\xFF";
    // From here pane is right only in its last line: its earlier lines still hold the UTF-8 form.
    // It serves just for its size below, where each C3 98 has grown from two bytes to four.
    pane += "\xC3\xBF\r\n";
    chooser.answers = {write("big-1252.nc", file)};
    QCOMPARE(ws->loadFile(Side::File1).kind, LoadResult::Loaded);
    QCOMPARE(ws->encoding(Side::File1), TextEncoding::Windows1252);
    QCOMPARE(ws->nLines1(), lines + 1);
    const QByteArrayView compared = linesEndedInCrLf(f1.text, copy);
    QVERIFY(compared.endsWith("X1. (\xC3\x83\xCB\x9C) EOB\r\n\xC3\xBF\r\n"));
    QCOMPARE(compared.size(), pane.size() + 400000 * 2); // each Ø became two characters
}

namespace {

// A disk that fails after handing out some of the file.
class FailingSource : public BytesSource
{
public:
    using BytesSource::BytesSource;
    qint64 read(char *data, qint64 maxBytes) override
    {
        // The request is cut at failAt, so the bytes before it are handed out and the next read
        // returns -1.
        return pos >= failAt ? -1 : BytesSource::read(data, std::min(maxBytes, failAt - pos));
    }
    QString errorString() const override { return QStringLiteral("Input/output error"); }
    // At 0 the first read fails, so a test sets this before it loads.
    qint64 failAt = 0;
};

} // namespace

void TestWorkspaceLoad::readErrorPartWayKeepsEverything()
{
    FailingSource disk("C\r\nD\r\nE\r\n", 2);
    // Beyond the 9 bytes of the text, so the first two loads reach the end. The one source answers
    // for both names, and each load has to start it again from the beginning.
    disk.failAt = 1000;
    StringPane left, right;
    Workspace failing(chooser, disk, left, right, rr, QString());
    failing.initialise();
    chooser.answers = {QStringLiteral("a.nc"), QStringLiteral("b.nc"), QStringLiteral("a.nc")};
    QCOMPARE(failing.loadFile(Side::File1).kind, LoadResult::Loaded);
    QCOMPARE(failing.loadFile(Side::File2).kind, LoadResult::Loaded);

    // Bytes 0 to 4 are handed out, C CR LF D CR, and the failure falls between that CR and its LF.
    disk.failAt = 5; // inside the second line
    const LoadResult result = failing.loadFile(Side::File1);
    QCOMPARE(result.kind, LoadResult::Failed);
    QVERIFY2(result.message.contains("Input/output error"), qPrintable(result.message));
    // The pane is emptied, while the flag and the count of 3 still describe the earlier load. The
    // filling flag must be off again, or the pane would be left in the middle of an update.
    QVERIFY(left.text.isEmpty());
    QVERIFY(!left.filling);
    QVERIFY(failing.bLoaded1());
    QCOMPARE(failing.nLines1(), 3);
    QCOMPARE(right.text, QByteArray("C\r\nD\r\nE\r\n"));
    QCOMPARE(failing.nLines2(), 3);
}

void TestWorkspaceLoad::chooserIsSetUpForEachSide()
{
    const QString filter = QStringLiteral("CNC Files (*.cnc)|*.cnc|NC Files (*.nc)|*.nc");
    // No answers are scripted, as only what loadFile sets on the chooser before showing it matters
    // here.
    ws->loadFile(Side::File1);
    QCOMPARE(chooser.title, QStringLiteral("Select FIRST File"));
    QCOMPARE(chooser.filter, filter);
    QCOMPARE(chooser.filterIndex, 1);
    QCOMPARE(chooser.initDir, QStringLiteral("/opt/velkor"));

    // Changed as a user or dialog might leave them, to show that the second load sets them afresh.
    chooser.filterIndex = 2;
    chooser.initDir.clear();
    ws->loadFile(Side::File2);
    QCOMPARE(chooser.title, QStringLiteral("Select SECOND File"));
    QCOMPARE(chooser.filter, filter);
    QCOMPARE(chooser.filterIndex, 1);
    QCOMPARE(chooser.initDir, QStringLiteral("/opt/velkor"));
    QCOMPARE(chooser.showings, 2);
}

void TestWorkspaceLoad::reloadReplacesTextAndCount()
{
    QByteArray ten, four;
    for (int i = 0; i < 10; ++i)
        ten += "N" + QByteArray::number(i) + " G01 EOB\r\n";
    for (int i = 0; i < 4; ++i)
        four += "N" + QByteArray::number(i) + " G00 EOB\r\n";
    // The second file is the shorter one, so lines left over from the first, or counts added
    // together, would show.
    chooser.answers = {write("ten.nc", ten), write("four.nc", four)};
    ws->loadFile(Side::File1);
    QCOMPARE(ws->nLines1(), 10);
    ws->loadFile(Side::File1);
    QCOMPARE(ws->nLines1(), 4);
    QCOMPARE(f1.text, four);
    QCOMPARE(ws->sFile1(), dir.filePath("four.nc"));
}

void TestWorkspaceLoad::blankPathClearsPaneButKeepsState_data()
{
    QTest::addColumn<QString>("answer");
    // A null QString compares equal to an empty one, so the check of sFile1 below holds for this
    // row whichever of the two is stored.
    QTest::newRow("cancelled") << QString();
    QTest::newRow("only spaces") << QStringLiteral("   ");
}

void TestWorkspaceLoad::blankPathClearsPaneButKeepsState()
{
    QFETCH(QString, answer);
    chooser.answers = {write("a.nc", "A\r\nB\r\nC\r\n"), answer};
    ws->loadFile(Side::File1);
    // The answer still replaces the stored path, though the flag and the count of 3 stay from the
    // load before. An empty pane therefore does not mean bLoaded1 is false.
    QCOMPARE(ws->loadFile(Side::File1).kind, LoadResult::NothingChosen);
    QVERIFY(f1.text.isEmpty());
    QVERIFY(ws->bLoaded1());
    QCOMPARE(ws->nLines1(), 3);
    QCOMPARE(ws->sFile1(), answer);
}

void TestWorkspaceLoad::pathWithSurroundingSpacesIsUsedAsReturned()
{
    // The spaces belong to the file's name, so a path trimmed before opening would name no file.
    const QString spaced = write(" spaced.nc ", "G00 EOB\r\n");
    chooser.answers = {spaced};
    QCOMPARE(ws->loadFile(Side::File1).kind, LoadResult::Loaded);
    QCOMPARE(ws->sFile1(), spaced);
    QCOMPARE(f1.text, QByteArray("G00 EOB\r\n"));

    write("plain.nc", "G01 EOB\r\n");
    chooser.answers = {dir.filePath(" plain.nc ")}; // names no file: the spaces are not trimmed
    QCOMPARE(ws->loadFile(Side::File2).kind, LoadResult::Failed);
    QVERIFY(!ws->bLoaded2());
}

void TestWorkspaceLoad::file2BeforeFile1()
{
    // Answers go by the order of the calls, not by side: the first one is for File2. The files
    // have different line counts, so mixed-up sides would show.
    chooser.answers = {write("b.nc", "B\r\n"), write("a.nc", "A\r\nA\r\n")};
    ws->loadFile(Side::File2);
    QVERIFY(ws->bLoaded2());
    QVERIFY(!ws->bLoaded1());
    ws->loadFile(Side::File1);
    QCOMPARE(f1.text, QByteArray("A\r\nA\r\n"));
    QCOMPARE(f2.text, QByteArray("B\r\n"));
    QCOMPARE(ws->nLines1(), 2);
    QCOMPARE(ws->nLines2(), 1);
}

void TestWorkspaceLoad::unreadablePathKeepsEverything_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing file") << dir.filePath("missing.nc") << "No such file";
    QTest::newRow("a folder") << dir.path() << "folder";
#ifdef Q_OS_UNIX
    // Neither this device nor the pipe below may be read: one never ends, and opening the other
    // for reading would wait for a writer. The load has to refuse them by their type.
    QTest::newRow("a device that never ends") << "/dev/zero"
                                              << "not a regular file";
    const QString fifo = dir.filePath("pipe.nc");
    // mkfifo fails if the name already exists.
    QFile::remove(fifo);
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    QTest::newRow("a pipe with no writer") << fifo << "not a regular file";
    const QString locked = write("locked.nc", "A\r\n");
    QFile::setPermissions(locked, QFileDevice::Permissions());
    // The row is added only where the open really fails. Its reason leaves out the first letter,
    // so it matches the word with or without a capital.
    if (!QFile(locked).open(QIODevice::ReadOnly)) // root reads it anyway
        QTest::newRow("no read access") << locked << "ermission";
#endif
}

void TestWorkspaceLoad::unreadablePathKeepsEverything()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);

    chooser.answers = {write("one.nc", "A\r\nB\r\n"), write("two.nc", "C\r\n"), path};
    ws->loadFile(Side::File1);
    ws->loadFile(Side::File2);
    const LoadResult result = ws->loadFile(Side::File1);
    QCOMPARE(result.kind, LoadResult::Failed);
    // The message shows the path with the platform's own separators, so the expected path is
    // converted first.
    QVERIFY2(result.message.contains(QDir::toNativeSeparators(path)), qPrintable(result.message));
    QVERIFY2(result.message.contains(reason), qPrintable(result.message));
    // File 1 loses its pane text but keeps its flag and its count of 2; file 2 keeps its text as
    // well.
    QVERIFY(f1.text.isEmpty());
    QVERIFY(ws->bLoaded1());
    QCOMPARE(ws->nLines1(), 2);
    QCOMPARE(f2.text, QByteArray("C\r\n"));
    QVERIFY(ws->bLoaded2());
    QCOMPARE(ws->nLines2(), 1);
}

void TestWorkspaceLoad::tooManyLinesIsRefused()
{
    chooser.answers
            = {write("three.nc", "1\r\n2\r\n3\r\n"), write("four.nc", "1\r\n2\r\n3\r\n4\r\n")};
    // The limit is inclusive: three lines load, and the fourth line of the next file makes it
    // fail.
    ws->setLineLimit(3);
    QCOMPARE(ws->loadFile(Side::File1).kind, LoadResult::Loaded);
    const LoadResult result = ws->loadFile(Side::File1);
    QCOMPARE(result.kind, LoadResult::Failed);
    QVERIFY(result.message.contains("more than"));
    // The count is that of the file loaded before, not the number of lines read when the limit was
    // met.
    QCOMPARE(ws->nLines1(), 3);
    QVERIFY(f1.text.isEmpty());
}

void TestWorkspaceLoad::initialiseForgetsBothSides()
{
    chooser.answers = {write("a.nc", "A\r\n"), write("b.nc", "\xD8\r\n")};
    ws->loadFile(Side::File1);
    ws->loadFile(Side::File2);
    // Called on a Workspace already in use. Flags, counts and paths, which outlive a failed or
    // cancelled load, must go back to their starting values here.
    ws->initialise();
    QVERIFY(!ws->bLoaded1() && !ws->bLoaded2());
    QCOMPARE(ws->nLines1(), 0);
    QCOMPARE(ws->nLines2(), 0);
    QVERIFY(ws->sFile1().isEmpty() && ws->sFile2().isEmpty());
}

QTEST_GUILESS_MAIN(TestWorkspaceLoad)
#include "tst_workspaceload.moc"
