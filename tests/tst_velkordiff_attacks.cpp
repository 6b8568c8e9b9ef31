// velkor-diff on the hostile and odd inputs a careful user's CI meets: one row for each input
// that once gave a wrong answer, a wrong exit status or no answer, each with the small program
// pair that showed it.
#include "commandrun.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// The same words, one of them changed, in one block each.
QByteArray longBlock(int words, int changed)
{
    // Word k takes its letter from XYZF by k % 4 and its number from k % 997. With changed at
    // 20000 that word becomes Q60.5 in place of X60.5, since 20000 % 4 is 0 and 20000 % 997 is 60.
    // A changed of -1 matches no k and leaves the block as it is.
    QByteArrayList list;
    for (int k = 0; k < words; ++k)
        list.append((k == changed ? QByteArray("Q") : QByteArray("XYZF").mid(k % 4, 1))
                    + QByteArray::number(k % 997) + ".5");
    return list.join(' ') + "\r\n";
}

// Many changed blocks, so that several threads explain them; the largest change is on line 10
// and again near the end.
QByteArray manyChanged(bool second)
{
    QByteArray text;
    for (int line = 1; line <= 12000; ++line) {
        const bool largest = line == 10 || line == 11500;
        const int feed = second ? 1100 : largest ? 3300 : 1000;
        // X carries the line number, so no two blocks of one text are alike and a block's
        // counterpart is the one with the same X.
        text += "G1 X" + QByteArray::number(line) + " F" + QByteArray::number(feed) + "\r\n";
    }
    return text;
}

// Both texts have 14 lines. Without the lines that are only a comment, 12 blocks remain here and
// 11 in mirror2; the row that uses them expects 8 and 7 unmatched, so 4 blocks pair up whichever
// file comes first. Blocks repeat and change places, which leaves a choice of pairings.
const QByteArray mirror1 = "G1 X1 Y3\r\nF100\r\no<sub> call [#1]\r\n(note)\r\n%\r\nG1 X1 Y3\r\n"
                           "G2 X1 Y1 I0.5 J0\r\n%\r\no100 endsub\r\nM6 T1 ; tool\r\nG0 Z5\r\n"
                           "G2 X1 Y1 I0.5 J0\r\nG0 Z5\r\n; comment only\r\n";
const QByteArray mirror2 = "(note)\r\nG0 Z5\r\nG2 X1 Y1 I0.5 J0\r\n; comment only\r\n"
                           "G1 X1 Y2 ; move\r\nM3 S1000\r\n%\r\n; comment only\r\no100 endsub\r\n"
                           "F100\r\nM3 S1000\r\nM6 T1 ; tool\r\n%\r\nM30\r\n";

} // namespace

// QtTest runs initTestCase once, then builds the table and calls answersRight for each row. A new
// case is a new row; rows share nothing but dir, in which each gets a folder of its own.
class TestVelkorDiffAttacks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void answersRight_data();
    void answersRight();

private:
    QTemporaryDir dir;
};

void TestVelkorDiffAttacks::initTestCase()
{
#ifdef Q_OS_WIN
    // Windows has no POSIX shell to run these command lines in (under Wine, /bin/sh is the
    // Linux one, which cannot start velkor-diff.exe).
    QSKIP("its cases are POSIX shell command lines, which Windows has no shell for");
#endif
    // A failure here stops QtTest from running the rows, so a wrong VELKOR_DIFF path shows up once
    // and not as a puzzling failure of each row.
    QVERIFY(dir.isValid());
    QVERIFY2(QFileInfo(QStringLiteral(VELKOR_DIFF)).isExecutable(), VELKOR_DIFF);
}

void TestVelkorDiffAttacks::answersRight_data()
{
    // The command runs in a shell, in a folder holding a.nc and b.nc, as $VD: so that a row can
    // name files by bytes that are no text, make links, and run the command twice.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("file1");
    QTest::addColumn<QByteArray>("file2");
    // The shell's exit status, which is that of its last command, and in a pipe that of the last
    // program. Rows ending in head or grep therefore expect 0 even where velkor-diff found
    // differences, and rows that tidy up save $? first and exit with it.
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out"); // exactly, unless it starts with "~": then contains
    // Compared exactly, with no "~" form: an empty value means that nothing may be written to
    // standard error.
    QTest::addColumn<QByteArray>("err");

    const QString plain = QStringLiteral("$VD a.nc b.nc");
    QTest::newRow("1: one block of 40,000 words, one of them changed")
            << plain << longBlock(40000, -1) << longBlock(40000, 20000) << 1
            << QByteArray("1 difference: 1 changed (ignore case)\n"
                          "Line 1 / 1: changed: X60.5 -> (none), (none) -> Q60.5\n")
            << QByteArray();
    // The status column sees just the last command, so echo $? puts the first run's status into
    // the output, as the 1 after the Similar line. The extra block in file 2 gets no line of its
    // own but still makes the status 1.
    QTest::newRow("2: --blocks, one block more in file 2, all similar")
            << QStringLiteral("$VD --blocks a.nc b.nc; echo $?; $VD --blocks -q a.nc b.nc")
            << QByteArray("G0 X0 EOB\r\n") << QByteArray("G0 X0 EOB\r\nM30 EOB\r\n") << 1
            << QByteArray("Line 1 : Similar\r\n1\nFiles a.nc and b.nc differ\n") << QByteArray();
    // 1 followed by 400 zeros is 1e400, while a double ends near 1.8e308. The block must still be
    // reported as changed from X0.
    QTest::newRow("3: a number too large for a double, within a tolerance")
            << QStringLiteral("$VD --tolerance X=0.001 a.nc b.nc")
            << "X1" + QByteArray(400, '0') + "\r\n"
            << QByteArray("X0\r\n") << 1 << QByteArray("~1 difference: 1 changed") << QByteArray();
    QTest::newRow("3: plus huge against minus huge")
            << QStringLiteral("$VD --tolerance X=0.001 a.nc b.nc")
            << "X+1" + QByteArray(400, '0') + "\r\n"
            << "X-1" + QByteArray(400, '0') + "\r\n"
            << 1 << QByteArray("~1 difference: 1 changed") << QByteArray();
    // Near 1e20 neighbouring doubles are 16384 apart, so both numbers round to the same double.
    // Finding the difference of 1 needs more digits than a double holds.
    QTest::newRow("4: twenty digits, no tolerance")
            << QStringLiteral("$VD --tolerance X=0 a.nc b.nc")
            << QByteArray("X99999999999999999999\r\n") << QByteArray("X99999999999999999998\r\n")
            << 1
            << QByteArray("1 difference: 1 changed (ignore case, tolerance X=0); largest: X 1 at "
                          "line 1\nLine 1 / 1: changed: X99999999999999999999 -> "
                          "X99999999999999999998 (1)\n")
            << QByteArray();
    QTest::newRow("4: twenty digits by value")
            << QStringLiteral("$VD --numbers-by-value a.nc b.nc")
            << QByteArray("X99999999999999999999\r\n") << QByteArray("X99999999999999999998\r\n")
            << 1 << QByteArray("~X99999999999999999999 -> X99999999999999999998 (1)\n")
            << QByteArray();
    // The limit is inclusive: a difference of 1 under X=1 counts as no difference, though the
    // report still names it.
    QTest::newRow("4: twenty digits within a tolerance of 1")
            << QStringLiteral("$VD --tolerance X=1 a.nc b.nc")
            << QByteArray("X99999999999999999999\r\n") << QByteArray("X99999999999999999998\r\n")
            << 0
            << QByteArray("No differences (ignore case, tolerance X=1); within tolerance: X 1 at "
                          "line 1\n")
            << QByteArray();
    QTest::newRow("5: -w, spaces around an equals sign")
            << QStringLiteral("$VD -w a.nc b.nc") << QByteArray("#100=1\r\nG1 X[#1+2]\r\n")
            << QByteArray("#100 = 1\r\nG1 X [ #1 + 2 ]\r\n") << 0
            << QByteArray("No differences (ignore case, ignore spaces)\n") << QByteArray();
    // Both runs write to the same output, so the expected text is the two reports in order. The
    // mark must not become part of the first word, or G0 would differ from G0.
    QTest::newRow("6: a UTF-8 byte-order mark in one file, both modes")
            << QStringLiteral("$VD a.nc b.nc; $VD --blocks a.nc b.nc")
            << QByteArray("\xEF\xBB\xBFG0 X1 EOB\r\n") << QByteArray("G0 X1 EOB\r\n") << 0
            << QByteArray("No differences (ignore case)\nLine 1 : Similar\r\n") << QByteArray();
    QTest::newRow("7: the same UTF-8 line, a Windows-1252 byte two lines on")
            << plain << QByteArray("(caf\xC3\xA9)\r\nG0 X1\r\n(x)\r\n")
            << QByteArray("(caf\xC3\xA9)\r\nG0 X1\r\n(\xE9)\r\n") << 1
            << QByteArray("1 difference: 1 changed (ignore case)\n"
                          "Line 3 / 3: changed: (x) -> (\xC3\xA9)\n")
            << QByteArray();
    QTest::newRow("7: a file wholly of Windows-1252 against the same text in UTF-8")
            << plain << QByteArray("(caf\xE9)\r\n") << QByteArray("(caf\xC3\xA9)\r\n") << 0
            << QByteArray("No differences (ignore case)\n") << QByteArray();
    // Swapping the files must swap the two counts and leave the total at 15. The status is that of
    // head, hence 0.
    QTest::newRow("8: A B and B A, comments ignored: mirrored counts")
            << QStringLiteral("$VD --ignore-comments a.nc b.nc | head -n 1; "
                              "$VD --ignore-comments b.nc a.nc | head -n 1")
            << mirror1 << mirror2 << 0
            << QByteArray("15 differences: 8 only in file 1, 7 only in file 2 (ignore case, "
                          "ignore comments)\n15 differences: 7 only in file 1, 8 only in file 2 "
                          "(ignore case, ignore comments)\n")
            << QByteArray();
    // The doubled backslashes reach the shell's printf as octal escapes, which makes the bytes FF
    // and FE there; the command string itself stays plain ASCII and passes through QString
    // unharmed.
    QTest::newRow("9: a file name that is no UTF-8")
            << QStringLiteral(
                       "n=$(printf 'bad\\377\\376name.nc'); cp a.nc \"$n\"; $VD \"$n\" b.nc; "
                       "s=$?; rm \"$n\"; exit $s")
            << QByteArray("G0 X1\r\n") << QByteArray("G0 X1\r\n") << 0
            << QByteArray("No differences (ignore case)\n") << QByteArray();
    // The file is opened by its real bytes, but in the report the byte FF is shown as U+FFFD, in
    // UTF-8 EF BF BD.
    QTest::newRow("9: a file name that is no UTF-8, summarised")
            << QStringLiteral(
                       "n=$(printf 'bad\\377.nc'); cp a.nc \"$n\"; $VD --summary \"$n\" b.nc; "
                       "s=$?; rm \"$n\"; exit $s")
            << QByteArray("G0 X1\r\n") << QByteArray("G0 X1\r\n") << 0
            << QByteArray("~No figure differs\n\nbad\xEF\xBF\xBD.nc: mm, rapids timed at")
            << QByteArray();
    // The picture must be written under the exact name given. The octal escapes 357 277 275 are
    // U+FFFD, and the count of 0 shows that no file was made with that character in place of the
    // byte FF.
    QTest::newRow("9: a picture name that is no UTF-8")
            << QStringLiteral("n=$(printf 'pic\\377.png'); $VD --picture \"$n\" a.nc b.nc; s=$?; "
                              "test -s \"$n\" && echo written; ls | grep -c -F \"$(printf "
                              "'\\357\\277\\275')\"; rm -f \"$n\"; exit $s")
            << QByteArray("G0 X1\r\n") << QByteArray("G0 X2\r\n") << 1 << QByteArray("written\n0\n")
            << QByteArray();
    // The first two reports are thrown away, but their standard error is not, so a message from
    // any of the three runs fails the row.
    QTest::newRow("10: comments that differ, in every kind of report")
            << QStringLiteral("$VD a.nc b.nc >/dev/null; $VD --json a.nc b.nc >/dev/null; "
                              "$VD --color=always a.nc b.nc")
            << QByteArray("(TOOL 1)\r\nG0 X1\r\n;\r\n") << QByteArray("G0 X1 ()\r\n;x\r\n") << 1
            << QByteArray("~differences:") << QByteArray();
    // The words differ as text while the numbers are equal, so the change is listed with a size of
    // 0. In the JSON the address must appear as a capital X on two lines, for the lower-case word
    // too.
    QTest::newRow("11: an address in another letter case, case counting")
            << QStringLiteral(
                       "$VD --case-sensitive a.nc b.nc; "
                       "$VD --case-sensitive --json a.nc b.nc | grep -c '\"address\": \"X\"'")
            << QByteArray("x1.5\r\n") << QByteArray("X1.5\r\n") << 0
            << QByteArray("1 difference: 1 changed (case counts); largest: X 0 at line 1\n"
                          "Line 1 / 1: changed: x1.5 -> X1.5 (0)\n2\n")
            << QByteArray();
    QTest::newRow("12: --help-all")
            << QStringLiteral("$VD --help-all") << QByteArray() << QByteArray() << 0
            << QByteArray("~[options] FILE1 FILE2") << QByteArray();
    QTest::newRow("13: a loop of symbolic links")
            << QStringLiteral("ln -s loop2 loop1; ln -s loop1 loop2; $VD loop1 b.nc")
            << QByteArray() << QByteArray() << 2 << QByteArray()
            << QByteArray("velkor-diff: loop1: Too many levels of symbolic links.\n");
    QTest::newRow("13: a file named as a folder")
            << QStringLiteral("$VD a.nc/ b.nc") << QByteArray() << QByteArray() << 2 << QByteArray()
            << QByteArray("velkor-diff: a.nc/: Not a folder: a part of its path is a file.\n");
#ifdef Q_OS_UNIX
    // The folder gets its permissions back before the shell exits, so that the temporary folder
    // holding it can be deleted.
    if (geteuid() != 0) // the system lets its administrator search any folder
        QTest::newRow("13: a folder that cannot be searched")
                << QStringLiteral("mkdir shut; cp a.nc shut/; chmod 000 shut; $VD shut/a.nc b.nc; "
                                  "s=$?; chmod 700 shut; exit $s")
                << QByteArray() << QByteArray() << 2 << QByteArray()
                << QByteArray("velkor-diff: shut/a.nc: Permission denied: a folder on its path "
                              "cannot be searched.\n");
#endif
    // XYZ is one address, not three, so it goes unused although both files have X and Y. The
    // warning goes to standard error and leaves the status at 0.
    QTest::newRow("14: a tolerance for an address neither file has")
            << QStringLiteral("$VD --tolerance XYZ=0.1 --tolerance Y=1 a.nc b.nc")
            << QByteArray("G1 X1 Y1\r\n") << QByteArray("G1 X1 Y1.5\r\n") << 0
            << QByteArray("No differences (ignore case, tolerance XYZ=0.1 Y=1); within "
                          "tolerance: Y 0.5 at line 1\n")
            << QByteArray("velkor-diff: warning: --tolerance names XYZ, an address neither file "
                          "uses\n");
    QTest::newRow("15: the largest difference at its first line")
            << QStringLiteral("$VD a.nc b.nc | head -n 1") << manyChanged(false)
            << manyChanged(true) << 0
            << QByteArray("12000 differences: 12000 changed (ignore case); largest: F 2200 at "
                          "line 10\n")
            << QByteArray();
    QTest::newRow("also: -q on unrelated programs stops at the first difference")
            << QStringLiteral("$VD -q a.nc b.nc") << manyChanged(false)
            << QByteArray("G0 X0\r\n").repeated(12000) << 1
            << QByteArray("Files a.nc and b.nc differ\n") << QByteArray();
    // X1 and X1.004 differ by 0.004, within 0.01, and the line holding only a comment drops out,
    // so -q prints nothing.
    QTest::newRow("also: -q finds programs the same under the options")
            << QStringLiteral("$VD -q --ignore-comments --tolerance 0.01 a.nc b.nc")
            << QByteArray("G1 X1 (a)\r\n(only)\r\nG1 Y2\r\n")
            << QByteArray("G1 X1.004\r\nG1 Y2 ; b\r\n") << 0 << QByteArray() << QByteArray();
    // The length of 10 is given because the text holds NUL bytes, at which a plain literal would
    // be cut. An octal escape takes at most three digits, so \0001 is a NUL and then the character
    // 1.
    QTest::newRow("also: UTF-16 refused")
            << plain << QByteArray("\xFF\xFEG\0001\000\r\000\n\000", 10) << QByteArray("G1\r\n")
            << 2 << QByteArray() << QByteArray("velkor-diff: a.nc: UTF-16 is not supported.\n");
}

void TestVelkorDiffAttacks::answersRight()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, file1);
    QFETCH(QByteArray, file2);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);

    // Removed with its files when the row ends, so links and copies made by one command can't meet
    // those of another.
    QTemporaryDir here(dir.filePath(QStringLiteral("row-XXXXXX")));
    QVERIFY(here.isValid());
    const std::pair<const char *, const QByteArray *> files[]
            = {{"a.nc", &file1}, {"b.nc", &file2}};
    // Each QFile closes at the end of its pass, which flushes the bytes before the shell starts.
    for (const auto &[name, bytes] : files) {
        QFile file(here.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(*bytes), bytes->size());
    }
    // Both values go into one arg call, which fills the places in a single pass: a % sign inside
    // the command is not taken for a place marker.
    const CommandRun r = runCommand(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("VD='%1'; %2").arg(VELKOR_DIFF, command)},
            here.path());
    if (out.startsWith('~'))
        QVERIFY2(r.out.contains(out.mid(1)), r.out.left(2000).constData());
    else
        QCOMPARE(r.out, out);
    // QCOMPARE leaves the function at the first mismatch, so the texts are compared before the
    // status: a failing row then shows what was printed, not just a number.
    QCOMPARE(r.err, err);
    QCOMPARE(r.status, status);
}

QTEST_GUILESS_MAIN(TestVelkorDiffAttacks)
#include "tst_velkordiff_attacks.moc"
