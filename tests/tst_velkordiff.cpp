// The velkor-diff command as a script runs it: the real program, its exit status and its output.
#include "commandrun.h"
#include "fakes.h"
#include "underwine.h"
#include "workspace.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Run = CommandRun;

} // namespace

// Each test starts the built program through run() and checks its exit status, standard output and
// standard error. The statuses expected are 0 for no difference, 1 for files that differ and 2 for
// a run that could not do its work, so that a script can tell trouble from a difference.
class TestVelkorDiff : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test; if it fails, Qt Test runs none of the others.
    void initTestCase();

    void comparesFiles_data();
    void comparesFiles();
    void refusesWhatItCannotDo_data();
    void refusesWhatItCannotDo();
    void helpAndVersion();
    void jsonForScripts();
    void colourOnlyWhenAsked();
    void blocksIsTheWindowsReport_data();
    void blocksIsTheWindowsReport();
    void anOutputThatCannotBeWrittenIsTrouble_data();
    void anOutputThatCannotBeWrittenIsTrouble();

private:
    QString write(const QString &name, const QByteArray &bytes);
    // Runs the command; "A" and "B" among the arguments stand for the two files written, "DIR"
    // for the folder they are in.
    Run run(QStringList arguments, const QByteArray &file1 = {}, const QByteArray &file2 = {});

    // One folder for the whole test object, removed with it. Each run() writes a.nc and b.nc anew,
    // so a test that reads them afterwards sees the contents of the latest run.
    QTemporaryDir dir;
};

void TestVelkorDiff::initTestCase()
{
    QVERIFY(dir.isValid());
    // QStringLiteral needs VELKOR_DIFF to be a string literal. The second argument prints the path
    // when the program is not there or cannot be run.
    QVERIFY2(QFileInfo(QStringLiteral(VELKOR_DIFF)).isExecutable(), VELKOR_DIFF);
}

QString TestVelkorDiff::write(const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // WriteOnly empties an existing file, so nothing of a longer earlier input stays behind. A
    // short write stops the whole test program, since results on half an input would mean nothing.
    // The file closes on return, which gets buffered bytes to disk before the command starts.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write fixture %s", qPrintable(path));
    return path;
}

Run TestVelkorDiff::run(QStringList arguments, const QByteArray &file1, const QByteArray &file2)
{
    // Both files are written on every run, even for --help; without contents they are empty.
    const QString a = write(QStringLiteral("a.nc"), file1);
    const QString b = write(QStringLiteral("b.nc"), file2);
    // "A" and "B" must be the whole argument, so options that contain these letters stay as they
    // are. "DIR" needs to be just the start: "DIR/none.nc" loses its first three characters and
    // gets the folder's path in their place. The list is a copy, so the caller's is not changed.
    for (QString &argument : arguments) {
        if (argument == QLatin1String("A"))
            argument = a;
        else if (argument == QLatin1String("B"))
            argument = b;
        else if (argument.startsWith(QLatin1String("DIR")))
            argument = dir.path() + argument.mid(3);
    }
    return runCommand(QStringLiteral(VELKOR_DIFF), arguments);
}

void TestVelkorDiff::comparesFiles_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("file1");
    QTest::addColumn<QByteArray>("file2");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");

    const QStringList plain = {"A", "B"};
    const QByteArray program = "%\r\nN10 G0 X0 Y0\r\nN20 G1 X1 F800\r\nN30 M30\r\n%\r\n";
    QTest::newRow("the same program")
            << plain << program << program << 0 << QByteArray("No differences (ignore case)\n");
    QTest::newRow("letter case alone is no difference")
            << plain << program << program.toLower() << 0
            << QByteArray("No differences (ignore case)\n");
    // The same kind of change as in the row before, but now it counts, and the summary says "case
    // counts" in place of "ignore case".
    QTest::newRow("letter case counts when asked")
            << QStringList {"--case-sensitive", "A", "B"} << QByteArray("G1 X1 (Rough)\r\n")
            << QByteArray("G1 X1 (ROUGH)\r\n") << 1
            << QByteArray("1 difference: 1 changed (case counts)\n"
                          "Line 1 / 1: changed: (Rough) -> (ROUGH)\n");
    // The number in brackets is the size of the change, 2 - 1 = 1. The summary repeats the largest
    // one with its address and line.
    QTest::newRow("a changed word")
            << plain << program
            << QByteArray("%\r\nN10 G0 X0 Y0\r\nN20 G1 X2 F800\r\nN30 M30\r\n%\r\n") << 1
            << QByteArray("1 difference: 1 changed (ignore case); largest: X 1 at line 3\n"
                          "Line 3 / 3: changed: X1 -> X2 (1)\n");
    // G4 P1 has no partner in file 1, so a hyphen stands for the missing line number. N20 and the
    // lines after it must still find their partners, one line further down, and not be reported.
    QTest::newRow("a block inserted: the rest still lines up")
            << plain << program
            << QByteArray("%\r\nN10 G0 X0 Y0\r\nG4 P1\r\nN20 G1 X1 F800\r\nN30 M30\r\n%\r\n") << 1
            << QByteArray("1 difference: 1 only in file 2 (ignore case)\n"
                          "Line - / 3: only in file 2: G4 P1\n");
    QTest::newRow("LF files count every LF as a line")
            << plain << QByteArray("G0 X0\nG1 X1\nM30\n") << QByteArray("G0 X0\nM30\n") << 1
            << QByteArray("1 difference: 1 only in file 1 (ignore case)\n"
                          "Line 2 / -: only in file 1: G1 X1\n");
    QTest::newRow("CR files") << plain << QByteArray("G0 X0\rG1 X1\rM30\r")
                              << QByteArray("G0 X0\rG1 X1\rM30\r") << 0
                              << QByteArray("No differences (ignore case)\n");
    QTest::newRow("CR LF against LF: the line ends do not count")
            << plain << QByteArray("G0 X0\r\nG1 X1\r\n") << QByteArray("G0 X0\nG1 X1\n") << 0
            << QByteArray("No differences (ignore case)\n");
    // 0xC4 and 0xD8 are the Windows-1252 bytes for the letters that UTF-8 writes as C3 84 and C3
    // 98. The literals are split before the 6 because a hex escape takes in every hex digit that
    // follows, so \xd86 would be read as a single escape.
    QTest::newRow("a Windows-1252 comment reads as the same text in UTF-8")
            << plain
            << QByteArray("(FR\xc4SER \xd8"
                          "6)\r\nG0 X0\r\n")
            << QByteArray("(FR\xc3\x84SER \xc3\x98"
                          "6)\r\nG0 X0\r\n")
            << 0 << QByteArray("No differences (ignore case)\n");
    // The report is UTF-8 whatever the input was: the byte C4 in file 1 comes out as C3 84.
    QTest::newRow("a changed Windows-1252 comment is shown in UTF-8")
            << plain << QByteArray("G0 X0 (FR\xc4SER)\r\n") << QByteArray("G0 X0 (BOHRER)\r\n") << 1
            << QByteArray("1 difference: 1 changed (ignore case)\n"
                          "Line 1 / 1: changed: (FR\xc3\x84SER) -> (BOHRER)\n");
    // Two empty files are equal, not an error.
    QTest::newRow("empty files") << plain << QByteArray() << QByteArray() << 0
                                 << QByteArray("No differences (ignore case)\n");
    QTest::newRow("file 2 empty")
            << plain << QByteArray("G0 X0\r\nM30\r\n") << QByteArray() << 1
            << QByteArray("2 differences: 2 only in file 1 (ignore case)\n"
                          "Line 1 / -: only in file 1: G0 X0\nLine 2 / -: only in file 1: M30\n");
    QTest::newRow("file 1 empty") << plain << QByteArray() << QByteArray("M30") << 1
                                  << QByteArray("1 difference: 1 only in file 2 (ignore case)\n"
                                                "Line - / 1: only in file 2: M30\n");
    // 1.0004 - 1 = 0.0004 lies within 0.001, so the status is 0, but the summary still tells how
    // far the files were apart and where.
    QTest::newRow("within tolerance")
            << QStringList {"--tolerance", "Z=0.001", "A", "B"} << QByteArray("G1 Z-1.\r\n")
            << QByteArray("G1 Z-1.0004\r\n") << 0
            << QByteArray("No differences (ignore case, tolerance Z=0.001); within tolerance: Z "
                          "0.0004 at line 1\n");
    // A bare number applies to the address letters listed in the summary, and F gets its own value
    // from the second --tolerance. Z differs by 0.5, well over 0.001, and is reported; F is 800 in
    // both.
    QTest::newRow("beyond tolerance")
            << QStringList {"--tolerance", "0.001", "--tolerance", "F=1", "A", "B"}
            << QByteArray("G1 Z-1. F800\r\n") << QByteArray("G1 Z-1.5 F800\r\n") << 1
            << QByteArray("1 difference: 1 changed (ignore case, tolerance "
                          "A,B,C,I,J,K,R,U,V,W,X,Y,Z=0.001 F=1); largest: Z 0.5 at line 1\n"
                          "Line 1 / 1: changed: Z-1. -> Z-1.5 (0.5)\n");
    // Every option is needed for the two lines to match: N10 and N20, the comments (A) and (B) and
    // the spaces drop out, G01 equals G1, X1. equals X+1, Y2 equals Y2.0, and Y may stand before
    // G.
    QTest::newRow("options that ignore what differs")
            << QStringList {"--ignore-block-numbers",
                            "--ignore-comments",
                            "-w",
                            "--numbers-by-value",
                            "--ignore-word-order",
                            "A",
                            "B"}
            << QByteArray("N10 G01 X1. Y2 (A)\r\n") << QByteArray("N20 Y2.0 (B) G1  X+1\r\n") << 0
            << QByteArray("No differences (ignore case, ignore spaces, ignore block numbers, "
                          "ignore comments, numbers by value, ignore word order)\n");
    // Equal files give no output under --brief, so the status alone carries the answer.
    QTest::newRow("brief, the same")
            << QStringList {"-q", "A", "B"} << program << program << 0 << QByteArray();
    // %1 and %2 stand for the paths of the two files, which are not known until the test runs.
    QTest::newRow("brief, different")
            << QStringList {"--brief", "A", "B"} << program << QByteArray("M30") << 1
            << QByteArray("Files %1 and %2 differ\n");
    QTest::newRow("brief with blocks, different")
            << QStringList {"-q", "--blocks", "A", "B"} << QByteArray("G0 X0 EOB\r\n")
            << QByteArray("G0 X1 EOB\r\n") << 1 << QByteArray("Files %1 and %2 differ\n");
    QTest::newRow("brief with blocks, the same")
            << QStringList {"-q", "--blocks", "A", "B"} << QByteArray("G0 X0 EOB\r\n")
            << QByteArray("g0 x0 eob\r\n") << 0 << QByteArray();
}

void TestVelkorDiff::comparesFiles()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, file1);
    QFETCH(QByteArray, file2);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    const Run r = run(arguments, file1, file2);
    // Rows without a placeholder are left alone. Passing both paths in one call to arg() fills
    // them in a single pass, so a percent sign in the first path is not taken for the second
    // placeholder.
    if (out.contains("%1"))
        out = QString::fromUtf8(out).arg(dir.filePath("a.nc"), dir.filePath("b.nc")).toUtf8();
    // The output is compared before the status, as the first failed check ends the row and the
    // text tells more about what went wrong than a number.
    QCOMPARE(r.out, out);
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, status);
}

void TestVelkorDiff::refusesWhatItCannotDo_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The message is given without the program's name in front, and with DIR where the folder's
    // path will be.
    QTest::addColumn<QString>("message");

    QTest::newRow("file 1 missing")
            << QStringList {"DIR/none.nc", "B"} << QStringLiteral("DIR/none.nc: No such file.");
    QTest::newRow("file 2 missing")
            << QStringList {"A", "DIR/none.nc"} << QStringLiteral("DIR/none.nc: No such file.");
    QTest::newRow("a folder") << QStringList {"A", "DIR/"}
                              << QStringLiteral("DIR/: It is a folder, not a file.");
#ifdef Q_OS_UNIX
    // /dev/zero never comes to an end, so it has to be refused for what it is and not read first.
    QTest::newRow("a device") << QStringList {"/dev/zero", "B"}
                              << QStringLiteral("/dev/zero: It is not a regular file.");
#endif
    QTest::newRow("no file") << QStringList {}
                             << QStringLiteral("two files to compare are needed (see --help)");
    QTest::newRow("one file") << QStringList {
            "A"} << QStringLiteral("a second file to compare with \"DIR/a.nc\" is needed");
    // The third argument is file A again, and the message has to name that one as the file too
    // many.
    QTest::newRow("three files") << QStringList {"A", "B", "A"}
                                 << QStringLiteral("only two files can be compared; \"DIR/a.nc\" "
                                                   "is one too many");
    QTest::newRow("a tolerance that is not a number")
            << QStringList {"--tolerance", "X=abc", "A", "B"}
            << QStringLiteral("--tolerance X=abc: \"abc\" is not a number");
    QTest::newRow("a negative tolerance")
            << QStringList {"--tolerance", "Z=-1", "A", "B"}
            << QStringLiteral("--tolerance Z=-1: a tolerance cannot be negative (-1)");
    // The value is ",Y=1", whose part before the comma is empty. The message shows the value after
    // a space, even though it was given with an equals sign.
    QTest::newRow("a tolerance for no address")
            << QStringList {"--tolerance=,Y=1", "A", "B"}
            << QStringLiteral("--tolerance ,Y=1: an address is missing before \"=\" in \",Y=1\"");
    // Stands last so that no argument is left to serve as its value; placed before the files it
    // would take the first of them.
    QTest::newRow("a tolerance without a value")
            << QStringList {"A", "B", "--tolerance"}
            << QStringLiteral("Missing value after '--tolerance'.");
    QTest::newRow("an unknown option") << QStringList {"--ignore-everything", "A", "B"}
                                       << QStringLiteral("Unknown option 'ignore-everything'.");
    QTest::newRow("an unknown colour") << QStringList {"--color=sometimes", "A", "B"}
                                       << QStringLiteral("--color takes never, always or auto, not "
                                                         "\"sometimes\"");
    QTest::newRow("json and brief") << QStringList {"--json", "-q", "A", "B"}
                                    << QStringLiteral("--json cannot be combined with --brief");
    // --blocks comes first on the command line here, but the message still starts with --json: its
    // wording does not follow the order of the options.
    QTest::newRow("json and blocks") << QStringList {"--blocks", "--json", "A", "B"}
                                     << QStringLiteral("--json cannot be combined with --blocks");
    QTest::newRow("blocks with a comparison option")
            << QStringList {"--blocks", "--tolerance", "1", "A", "B"}
            << QStringLiteral("--blocks compares as the window's Compare does and takes no "
                              "--tolerance");
}

void TestVelkorDiff::refusesWhatItCannotDo()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    // The two files differ, so a run that went ahead with the comparison would end with 1 and a
    // report, not with 2.
    const Run r = run(arguments, "G0 X0\r\n", "G0 X1\r\n");
    // The command prints real paths, so the marker is replaced here in the same way as run() does
    // for the arguments.
    message.replace(QLatin1String("DIR"), dir.path());
    QCOMPARE(r.status, 2);
    // Nothing may go to standard output, where a script would take it for a report.
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(QString::fromUtf8(r.err),
             QStringLiteral("velkor-diff: ") + message + QLatin1Char('\n'));
}

void TestVelkorDiff::helpAndVersion()
{
    const Run help = run({"--help"});
    QCOMPARE(help.status, 0);
    QVERIFY(help.out.contains("[options] FILE1 FILE2"));
    // The help text may be worded freely as long as each of these options is named; a failure
    // prints the one that is missing.
    for (const char *option : {"--ignore-block-numbers", "--ignore-comments", "--ignore-space",
                               "--numbers-by-value", "--tolerance", "--ignore-word-order",
                               "--case-sensitive", "--json", "--brief", "--blocks", "--color"})
        QVERIFY2(help.out.contains(option), option);
    const Run version = run({"--version"});
    QCOMPARE(version.status, 0);
    QCOMPARE(version.out, QByteArray("velkor-diff 1.0\n"));
}

void TestVelkorDiff::jsonForScripts()
{
    const Run r = run({"--json", "--tolerance", "Z=0.001", "A", "B"},
                      "N10 G0 X0\r\nN20 G1 Z-1. F800\r\nN30 G4 P1\r\nN40 M30\r\n",
                      "N10 G0 X0\r\nN20 G1 Z-1.5 F900\r\nN40 M30\r\nN50 (\"END\")\r\n");
    QCOMPARE(r.status, 1);
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(r.out, &error).object();
    // Output that does not parse gives an empty object, so this check comes before any value is
    // read and shows the real cause.
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(root[u"schema"].toInt(), 1);
    QCOMPARE(root[u"file1"].toString(), dir.filePath("a.nc"));
    QCOMPARE(root[u"file2"].toString(), dir.filePath("b.nc"));
    const QJsonObject summary = root[u"summary"].toObject();
    QCOMPARE(summary[u"differences"].toInt(), 3);
    QCOMPARE(summary[u"changed"].toInt(), 1);
    QCOMPARE(summary[u"only_in_1"].toInt(), 1);
    QCOMPARE(summary[u"only_in_2"].toInt(), 1);
    QCOMPARE(summary[u"options"].toObject()[u"tolerances"].toObject(), QJsonObject({{"Z", 0.001}}));

    const QJsonArray differences = root[u"differences"].toArray();
    QCOMPARE(differences.size(), 3);
    const QJsonObject changed = differences[0].toObject();
    QCOMPARE(changed[u"kind"].toString(), QStringLiteral("changed"));
    QCOMPARE(changed[u"line1"].toInt(), 2);
    QCOMPARE(changed[u"line2"].toInt(), 2);
    // The values are text just as the files have them, so "-1." keeps its point. The difference is
    // a number without a sign: from -1 to -1.5 is 0.5, and from 800 to 900 is 100.
    QCOMPARE(changed[u"words"].toArray(),
             QJsonArray({QJsonObject({{"address", "Z"},
                                      {"value1", "-1."},
                                      {"value2", "-1.5"},
                                      {"difference", 0.5}}),
                         QJsonObject({{"address", "F"},
                                      {"value1", "800"},
                                      {"value2", "900"},
                                      {"difference", 100}})}));
    const QJsonObject deleted = differences[1].toObject();
    QCOMPARE(deleted[u"kind"].toString(), QStringLiteral("only_in_1"));
    QCOMPARE(deleted[u"line1"].toInt(), 3);
    // The missing side is an explicit null. A key left out altogether would be undefined in Qt and
    // fail isNull().
    QVERIFY(deleted[u"line2"].isNull());
    QCOMPARE(deleted[u"text1"].toString(), QStringLiteral("N30 G4 P1"));
    QCOMPARE(deleted[u"words"].toArray(), QJsonArray());
    const QJsonObject added = differences[2].toObject();
    QCOMPARE(added[u"kind"].toString(), QStringLiteral("only_in_2"));
    QVERIFY(added[u"line1"].isNull());
    QCOMPARE(added[u"line2"].toInt(), 4);
    // The quotes inside the comment have to be escaped in the JSON and come back unchanged after
    // parsing.
    QCOMPARE(added[u"text2"].toString(), QStringLiteral("N50 (\"END\")"));
}

void TestVelkorDiff::colourOnlyWhenAsked()
{
    const QByteArray file1 = "G0 X0\r\nG1 X1\r\n";
    const QByteArray file2 = "G0 X0\r\nG1 X2\r\n";
    QVERIFY(!run({"A", "B"}, file1, file2).out.contains('\x1b')); // not a terminal
    // Given without a value, --color must not take the next argument for one: A is still the first
    // file. With the output not going to a terminal, no colour is used.
    QVERIFY(!run({"--color", "A", "B"}, file1, file2).out.contains('\x1b'));
    QVERIFY(!run({"--color=never", "A", "B"}, file1, file2).out.contains('\x1b'));
    const Run always = run({"--color=always", "A", "B"}, file1, file2);
    QCOMPARE(always.status, 1);
    // 31 is red for the word of file 1 and 32 green for that of file 2. Each colour ends right
    // behind its word, so the arrow between them stays plain.
    QVERIFY(always.out.contains("\x1b[31mX1\x1b[m -> \x1b[32mX2\x1b[m"));
    // Escape codes would spoil the JSON for a parser, so --json wins even over an explicit
    // "always".
    QVERIFY(!run({"--color=always", "--json", "A", "B"}, file1, file2).out.contains('\x1b'));
}

void TestVelkorDiff::blocksIsTheWindowsReport_data()
{
    QTest::addColumn<QByteArray>("file1");
    QTest::addColumn<QByteArray>("file2");
    // The status says whether the files differ, also past the blocks the report covers.
    QTest::addColumn<int>("status");

    // The first blocks differ in letter case alone and count as equal; X5 against X6 is what makes
    // the status 1.
    QTest::newRow("marked blocks, one different")
            << QByteArray("G00 X0 EOB\r\nG01 X5 EOB\r\n")
            << QByteArray("g00 x0 eob\r\nG01 X6 EOB\r\n") << 1;
    QTest::newRow("the same") << QByteArray("G00 X0 EOB\r\nG01 X5 EOB\r\n")
                              << QByteArray("G00 X0 EOB\r\nG01 X5 EOB\r\n") << 0;
    // The first three lines agree and the report finds them all similar, but D and E exist just in
    // file 2, so the status has to be 1.
    QTest::newRow("more lines in file 2: all similar, yet they differ")
            << QByteArray("A EOB\r\nB EOB\r\nC EOB\r\n")
            << QByteArray("A EOB\r\nB EOB\r\nC EOB\r\nD EOB\r\nE EOB\r\n") << 1;
    QTest::newRow("more blocks on a line past the report, in another letter case")
            << QByteArray("A EOB B EOB\r\n") << QByteArray("a eob b eob\r\n") << 0;
    QTest::newRow("no markers: one piece each")
            << QByteArray("G0 X0\r\nG1 X1\r\n") << QByteArray("G0 X0\r\nG1 X1\r\n") << 0;
    // A bare LF is part of a line to the window, so file 1 is one line and file 2 two.
    QTest::newRow("LF and bare CR files")
            << QByteArray("G0 X0 EOB\nG1 EOB\n") << QByteArray("G0 X0 EOB\rG1 EOB\r") << 1;
    // C4 is the capital letter in Windows-1252 and C3 A4 the small one in UTF-8. For status 0 both
    // files must be decoded first, and the letter case ignored beyond plain ASCII.
    QTest::newRow("Windows-1252 against UTF-8")
            << QByteArray("(\xc4) EOB\r\n") << QByteArray("(\xc3\xa4) EOB\r\n") << 0;
    QTest::newRow("empty files") << QByteArray() << QByteArray() << 0;
    QTest::newRow("file 1 empty") << QByteArray() << QByteArray("G0 EOB\r\n") << 1;
}

void TestVelkorDiff::blocksIsTheWindowsReport()
{
    QFETCH(QByteArray, file1);
    QFETCH(QByteArray, file2);
    QFETCH(int, status);
    // Has to run before the Workspace loads anything, because run() writes the a.nc and b.nc that
    // are read below.
    const Run r = run({"--blocks", "A", "B"}, file1, file2);

    ScriptedChooser chooser;
    // The two loadFile() calls take these in turn, so their order must match File1 and File2.
    chooser.answers = {dir.filePath("a.nc"), dir.filePath("b.nc")};
    DiskFileSource file;
    StringPane f1, f2, rr;
    // The same comparison as in the window, but with panes that just hold strings; CompareNC()
    // leaves its report in rr.
    Workspace ws(chooser, file, f1, f2, rr, dir.path());
    ws.initialise();
    QCOMPARE(ws.loadFile(Side::File1).kind, LoadResult::Loaded);
    QCOMPARE(ws.loadFile(Side::File2).kind, LoadResult::Loaded);
    ws.CompareNC();

    // Byte for byte the same, line ends included. The status is checked against the row instead,
    // as the report alone may not show that the files differ.
    QCOMPARE(r.out, rr.text);
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.status, status);
    const Run brief = run({"--blocks", "-q", "A", "B"}, file1, file2);
    QCOMPARE(brief.status, status);
    // With -q there must be some output exactly when the files differ.
    QCOMPARE(brief.out.isEmpty(), status == 0);
}

void TestVelkorDiff::anOutputThatCannotBeWrittenIsTrouble_data()
{
    QTest::addColumn<QStringList>("arguments");

    // One row for each form of output, so that a failed write is noticed whichever of them was
    // asked for.
    QTest::newRow("the report") << QStringList {"A", "B"};
    QTest::newRow("JSON") << QStringList {"--json", "A", "B"};
    QTest::newRow("the window's report") << QStringList {"--blocks", "A", "B"};
    QTest::newRow("the motion report") << QStringList {"--motion", "A", "B"};
    QTest::newRow("the summary") << QStringList {"--summary", "A", "B"};
    QTest::newRow("the brief answer") << QStringList {"-q", "A", "B"};
    QTest::newRow("help") << QStringList {"--help"};
}

// Standard output that refuses every write (a full disk): the run ends in trouble, saying so,
// never in "different" or "the same" over an empty output.
void TestVelkorDiff::anOutputThatCannotBeWrittenIsTrouble()
{
    QFETCH(QStringList, arguments);
#ifdef Q_OS_WIN
    if (!underWine())
        QSKIP("Windows has no device that refuses writes; under Wine, Z:\\dev\\full is Linux's");
#endif
    // The files have to differ: for equal ones -q writes nothing, so there would be no write to
    // fail and the run would rightly end with 0.
    const QString a = write(QStringLiteral("a.nc"), "G0 X0\r\nG1 X1 F800\r\n");
    const QString b = write(QStringLiteral("b.nc"), "G0 X0\r\nG1 X2 F800\r\n");
    // run() is not used, as standard output must go to a device here, so its markers are replaced
    // by hand. The anchors limit this to arguments that are exactly A or B, which also keeps the
    // second call off the path put in by the first.
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^A$")), a);
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^B$")), b);
    QProcess process;
    // On Linux every write to /dev/full fails as on a full disk. The redirection has to be set
    // before start() to take effect.
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(QStringLiteral(VELKOR_DIFF), arguments);
    QVERIFY(process.waitForFinished(60000));
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // The files differ, so 1 would be the answer had the report been written; the failed write
    // must turn it into 2.
    QCOMPARE(process.exitCode(), 2);
    // Standard error is not redirected, so the reason can still be read although the report is
    // lost.
    QCOMPARE(process.readAllStandardError(),
             QByteArray("velkor-diff: cannot write the report to standard output\n"));
}

// Makes a QCoreApplication without a GUI, so the tests need no display; the Workspace above works
// on strings, not widgets.
QTEST_GUILESS_MAIN(TestVelkorDiff)
#include "tst_velkordiff.moc"
