/*
 * Checks the sentence that goes with a block report, saying how many blocks it covers and what it
 * leaves out. Each row gives the bytes of two files and the exact text expected. The test writes
 * them to disk, loads them through a Workspace with string panes, runs CompareNC with a
 * CompareCoverage to fill in, and then reads describe(). The files must be loaded before the
 * comparison, and describe() is read after it.
 */
#include "comparecoverage.h"
#include "fakes.h"
#include "workspace.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// What the window says beside a block report about the parts of the files it leaves out. The
// files go through the real load procedure, so the texts and line counts are the ones Compare
// works on.
class TestCompareCoverage : public QObject
{
    Q_OBJECT

private slots:
    void saysWhatTheReportLeavesOut_data();
    void saysWhatTheReportLeavesOut();

private:
    // Shared by the rows, which write the same two names again. Opening for writing empties a file
    // first, so nothing of a longer earlier row remains.
    QTemporaryDir dir;
};

namespace {

// Both ends are included, and the block number is ten times the index: blocks(2, 2) gives "N20 G01
// X2 EOB" and the line ending. Neighbouring ranges can be joined to build a file with one block
// altered.
QByteArray blocks(int from, int to, const QByteArray &end = "\r\n")
{
    QByteArray text;
    for (int i = from; i <= to; ++i)
        text += "N" + QByteArray::number(i * 10) + " G01 X" + QByteArray::number(i) + " EOB" + end;
    return text;
}

} // namespace

void TestCompareCoverage::saysWhatTheReportLeavesOut_data()
{
    QTest::addColumn<QByteArray>("file1");
    QTest::addColumn<QByteArray>("file2");
    QTest::addColumn<QString>("expected");

    // The pointer to the aligned comparison, expected after a remark only when that comparison
    // would have something to show.
    const QString shows = QStringLiteral(" — Compare Aligned shows them");
    QTest::newRow("whole files of the same length")
            << blocks(1, 3) << blocks(1, 3) << "Compare: 3 blocks reported";
    // 42 blocks less the 30 reported leaves 12. File 1 is reported to its end, so it gets no
    // remark.
    QTest::newRow("a program cut off after 30 of its 42 blocks")
            << blocks(1, 30) << blocks(1, 42)
            << "Compare: 30 blocks reported. File 2 has 12 blocks after the last one reported"
                    + shows;
    // A remainder of one takes the singular, "1 block".
    QTest::newRow("file 1 the longer")
            << blocks(1, 5) << blocks(1, 4)
            << "Compare: 4 blocks reported. File 1 has 1 block after the last one reported" + shows;
    QByteArray ragged; // its line ends fall at every offset, whatever stride a scan takes
    // The digits run from none to six, so the lines are 7 to 13 bytes long.
    for (int i = 1; i <= 40; ++i)
        ragged += "X" + QByteArray(i % 7, '1') + " EOB\r\n";
    QTest::newRow("CR LF at every offset") << ragged << ragged << "Compare: 40 blocks reported";
    // Without CR LF, file 1 counts as a single block for Compare, so only one is reported. Both
    // files hold 40 blocks, which leaves 39 in each.
    QTest::newRow("a bare LF at every offset")
            << QByteArray(ragged).replace("\r\n", "\n") << ragged
            << "Compare: 1 block reported. File 1's lines end in LF only" + shows
                    + ". File 1 has 39 blocks after the last one reported" + shows
                    + ". File 2 has 39 blocks after the last one reported" + shows;
    QTest::newRow("blank lines after the last block are no blocks") << blocks(1, 3)
                    + "\r\n  \r\n\r\n" << blocks(1, 3) << "Compare: 3 blocks reported";
    QTest::newRow("Unix line ends, one block changed")
            << blocks(1, 8, "\n") << blocks(1, 3, "\n") + "N40 X9 EOB\n" + blocks(5, 8, "\n")
            << "Compare: 1 block reported. File 1's lines end in LF only" + shows
                    + ". File 2's lines end in LF only" + shows
                    + ". File 1 has 7 blocks after the last one reported" + shows
                    + ". File 2 has 7 blocks after the last one reported" + shows;
    // One block is reported, so 2 of file 1's three remain and 3 of file 2's four.
    QTest::newRow("file 2 from Unix, file 1 not")
            << blocks(1, 3) << blocks(1, 4, "\n")
            << "Compare: 1 block reported. File 2's lines end in LF only" + shows
                    + ". File 1 has 2 blocks after the last one reported" + shows
                    + ". File 2 has 3 blocks after the last one reported" + shows;
    QTest::newRow("the same Unix files: nothing for the aligned comparison to show")
            << blocks(1, 2, "\n") << blocks(1, 2, "\n")
            << "Compare: 1 block reported. File 1's lines end in LF only"
               ". File 2's lines end in LF only"
               ". File 1 has 1 block after the last one reported"
               ". File 2 has 1 block after the last one reported";
    // The LF inside file 1 joins its second and third lines into one block, giving two reported.
    // The remark says it "has lines" ending in LF, not that its lines do, because the others end
    // in CR LF.
    QTest::newRow("one line of a file ends in LF only")
            << QByteArray("A EOB\r\nB EOB\nC EOB\r\n") << QByteArray("A EOB\r\nB EOB\r\nC EOB\r\n")
            << "Compare: 2 blocks reported. File 1 has lines that end in LF only" + shows
                    + ". File 1 has 1 block after the last one reported" + shows
                    + ". File 2 has 1 block after the last one reported" + shows;
    QTest::newRow("no markers: each file is one block")
            << QByteArray("G00 X0\r\nG01 X5\r\n") << QByteArray("G00 X0\r\nG01 X6\r\n")
            << "Compare: 1 block reported. File 1 has no EOB markers" + shows
                    + ". File 2 has no EOB markers" + shows;
    // The texts differ only in letter case, which does not count as a difference, so the pointer
    // is left out.
    QTest::newRow("no markers, same text")
            << QByteArray("G00 X0\r\nG01 X5\r\n") << QByteArray("g00 x0\r\ng01 x5\r\n")
            << "Compare: 1 block reported. File 1 has no EOB "
               "markers. File 2 has no EOB markers";
    // The files do differ, X against A, but inside the reported part. What follows the report is
    // the same in both, so the remarks carry no pointer.
    QTest::newRow("two blocks a line, the same after the report")
            << QByteArray("X EOB B EOB\r\nA EOB B EOB\r\n")
            << QByteArray("A EOB B EOB\r\nA EOB B EOB\r\n")
            << "Compare: 2 blocks reported. File 1 has 2 blocks after the last one reported"
               ". File 2 has 2 blocks after the last one reported";
    // With nothing reported there is no "last one" to count from, so the wording changes, and the
    // empty file gets no remark.
    QTest::newRow("an empty file 2: nothing reported")
            << blocks(1, 2) << QByteArray()
            << "Compare: 0 blocks reported. File 1 has 2 blocks and none was reported" + shows;
}

void TestCompareCoverage::saysWhatTheReportLeavesOut()
{
    QFETCH(QByteArray, file1);
    QFETCH(QByteArray, file2);
    QFETCH(QString, expected);

    ScriptedChooser chooser;
    DiskFileSource file;
    StringPane f1, f2, rr;
    Workspace ws(chooser, file, f1, f2, rr, dir.path());
    ws.initialise();
    // Each file object is closed at the end of its pass, which writes its bytes out before the
    // load below reads them.
    for (const auto &[name, bytes] : {std::pair {"1.nc", file1}, std::pair {"2.nc", file2}}) {
        QFile out(dir.filePath(QLatin1String(name)));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QCOMPARE(ws.loadFile(Side::File1, dir.filePath(QStringLiteral("1.nc"))).kind,
             LoadResult::Loaded);
    QCOMPARE(ws.loadFile(Side::File2, dir.filePath(QStringLiteral("2.nc"))).kind,
             LoadResult::Loaded);
    CompareCoverage coverage;
    // The comparison fills in the coverage through the pointer as it writes its report into rr.
    ws.CompareNC({}, &coverage);

    QCOMPARE(coverage.describe(), expected);
    // The report has one CR LF line for each block, so the count given in the sentence must equal
    // the lines actually written.
    QCOMPARE(coverage.reported, rr.text.count("\r\n"));
}

// The panes here are plain strings, so no widgets and no GUI application are needed.
QTEST_GUILESS_MAIN(TestCompareCoverage)
#include "tst_comparecoverage.moc"
