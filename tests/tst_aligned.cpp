/*
 * Drives the program's own main window through Compare Aligned and holds what its panes show
 * against a result worked out apart from the window. A test loads a pair of texts, sets the
 * compare options, and only then triggers the menu action, since the action works from the options
 * as they stand. It then reads text, selections, carets and marks back from the editors by
 * Scintilla messages and the view's mark lists. The expected side comes from running the engine on
 * the same texts, or from the printed output of velkor-diff. The helpers turn both sides into one
 * form, block numbers or covered bytes, so that they can be compared directly.
 */
#include "alignedwindow.h"
#include "ncmotionreport.h"
#include "ncreport.h"

#include <QBitArray>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>

using Ranges = QList<ByteRange>;
using Blocks = QList<qint32>;

// What Compare Aligned shows, checked against the engine run on the same texts: the report, the
// marks by kind, moving between the differences, double-clicking the report, and the messages
// when a file is missing.
class TestAligned : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // A slot ending in _data fills a table for the slot it is named after. QtTest runs that slot
    // once for each row, with init() and cleanup() around each run, so no row sees the window or
    // options of the one before.
    void reportAndMarksFollowTheEngine_data();
    void reportAndMarksFollowTheEngine();
    void reportIsTheCommandsText_data();
    void reportIsTheCommandsText();
    void aBlockIsMarkedThroughItsEob();
    void theLinesOnScreenAreDrawnWithTheirMarks();
    void nextAndPreviousVisitEveryDifferenceInOrder();
    void nextAndPreviousStartFromTheCaret();
    void doubleClickOnAReportLineShowsItsDifference_data();
    void doubleClickOnAReportLineShowsItsDifference();
    void aReportLineLeadsToItsDifferenceWithTheMotion();
    void sidesNotLoadedGetTheCompareMessages_data();
    void sidesNotLoadedGetTheCompareMessages();

private:
    void checkShown(const NcComparison &expected, qsizetype difference);
    // Owned here and alive only from init() to cleanup(); references taken to its form must not
    // outlive a test.
    std::unique_ptr<AlignedWindow> w;
};

// A new window for every test and every data row: options, carets, marks and recorded messages all
// start afresh.
void TestAligned::init()
{
    w = std::make_unique<AlignedWindow>();
}

// The window has to be destroyed before the check, or it would itself count among the windows
// left.
void TestAligned::cleanup()
{
    w.reset();
    QVERIFY(noWindowsLeft());
}

namespace {

// One bit for each byte of the text, set where some range covers it. This makes lists equal that
// cut the same bytes differently: {3, 5} and {5, 8} give the same bits as {3, 8}, in any order.
// Ends are exclusive, and every range must lie within size.
QBitArray covered(const Ranges &ranges, qsizetype size)
{
    QBitArray bits(size);
    for (const ByteRange &r : ranges)
        bits.fill(true, r.start, r.end);
    return bits;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The blocks whose every character but blanks lies under the marks. A block only partly under
// them fails the test: a mark is over a whole block or none of it.
Blocks blocksUnder(const Ranges &marks, const QList<NcBlock> &blocks, QByteArrayView text)
{
    const QBitArray bits = covered(marks, text.size());
    Blocks under;
    for (qint32 i = 0; i < blocks.size(); ++i) {
        qsizetype in = 0;
        qsizetype out = 0;
        // Characters under the marks and outside them are counted apart, blanks left out, so it
        // makes no difference whether a mark includes the spaces around a block. A carriage return
        // or line feed inside a block is no blank here and does count.
        for (qsizetype p = blocks[i].start; p < blocks[i].start + blocks[i].length; ++p) {
            if (!isBlank(text[p]))
                (bits.testBit(p) ? in : out) += 1;
        }
        if (in && out)
            qWarning("block %d is only partly marked", i);
        // A block with nothing but blanks has both counts at zero and is not listed. The numbers
        // come out in ascending order, the order the expected lists must have too.
        if (in && !out)
            under.append(i);
    }
    return under;
}

// The end position Scintilla gives lies before the line's own end characters, so the text returned
// carries no CR or LF.
QByteArray lineOf(Pane *pane, long line)
{
    const long start = pane->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE,
                                           static_cast<unsigned long>(line));
    const long end = pane->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION,
                                         static_cast<unsigned long>(line));
    return pane->textRange(start, end - start).toByteArray();
}

// The spans of the lines on screen that the editor draws with a kind's indicator (the first of
// them after the Compare's, 20), clipped to those lines.
Ranges drawnOnScreen(Pane *pane, MarkKind kind, ByteRange view)
{
    const auto indicator = static_cast<unsigned long>(21 + int(kind));
    Ranges found;
    // Walks the view from one change of the indicator to the next. The end asked for is that of
    // the run holding pos, whether the run is filled or empty, so filled and empty stretches both
    // move the walk on and the value at pos tells which it is.
    for (long pos = view.start; pos < view.end;) {
        const long end = std::min<long>(
                view.end, pane->SendScintilla(QsciScintilla::SCI_INDICATOREND, indicator, pos));
        if (pane->SendScintilla(QsciScintilla::SCI_INDICATORVALUEAT, indicator, pos))
            found.append({pos, end});
        // No end past pos means there is no further run to go to; without this stop the loop would
        // stay at pos for ever.
        if (end <= pos)
            break;
        pos = end;
    }
    return found;
}

// Cuts each mark to the view and drops what is left empty. With a view of {10, 20}, a mark {5, 12}
// becomes {10, 12}, and a mark {20, 25} gives {20, 20} and is dropped, as it only touches the
// edge.
Ranges clipped(const Ranges &marks, ByteRange view)
{
    Ranges in;
    for (const ByteRange &m : marks) {
        const ByteRange c {std::max(m.start, view.start), std::min(m.end, view.end)};
        if (c.start < c.end)
            in.append(c);
    }
    return in;
}

long caretLine(Pane *pane)
{
    return pane->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION,
                               pane->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS));
}

} // namespace

void TestAligned::reportAndMarksFollowTheEngine_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<QString>("tolerance");
    QTest::addColumn<bool>("motion"); // "Compare the motion" ticked
    // What the report must name, the motion's quantity and the path's deviation.
    QTest::addColumn<QByteArrayList>("named");

    const QByteArray program = "N10 G90 G21 EOB\r\nN20 G00 X0. Y0. Z5. EOB\r\n"
                               "N30 G01 Z-1.5 F300 EOB\r\nN40 X10. Y20. EOB\r\nN50 M30 EOB\r\n";
    QTest::newRow("one word changed") << program << QByteArray(program).replace("Z-1.5", "Z-2.")
                                      << QString() << false << QByteArrayList();
    QTest::newRow("a block only in file 2, in the middle")
            << program << QByteArray(program).replace("N40", "N35 G04 P1 EOB\r\nN40") << QString()
            << false << QByteArrayList();
    QTest::newRow("a block only in file 1, at the end")
            << program << QByteArray(program).replace("N50 M30 EOB\r\n", "") << QString() << false
            << QByteArrayList();
    QTest::newRow("a block only in file 2, before the first")
            << program << "% EOB\r\n" + program << QString() << false << QByteArrayList();
    // X differs by 0.004, inside the 0.01 allowed, while F has no tolerance and its step from 300
    // to 320 stays a difference. The two kinds of mark must therefore show up side by side in one
    // comparison.
    QTest::newRow("numbers within tolerance beside a real change")
            << program << QByteArray(program).replace("X10.", "X10.004").replace("F300", "F320")
            << QStringLiteral("X,Y,Z=0.01") << false << QByteArrayList();
    // Blocks end at EOB and not at the line end, so the change from B2 to B5 must mark the second
    // block alone and leave A1 on the same line unmarked.
    QTest::newRow("two blocks on one line")
            << QByteArray("A1 EOB B2 EOB\r\nC3 EOB\r\n")
            << QByteArray("A1 EOB B5 EOB\r\nC3 EOB\r\n") << QString() << false << QByteArrayList();
    QTest::newRow("LF line ends") << QByteArray(program).replace("\r\n", "\n")
                                  << QByteArray(program)
                                             .replace("\r\n", "\n")
                                             .replace("Z-1.5", "Z-2.")
                                             .replace("N40 ", "")
                                  << QString() << false << QByteArrayList();
    // The lower-case copy also turns EOB into eob, so the cut into blocks is put to the test along
    // with the words.
    QTest::newRow("only letter case differs")
            << program << program.toLower() << QString() << false << QByteArrayList();
    QTest::newRow("every block changed")
            << numberedLines(6, "N%1 X1 EOB") << numberedLines(6, "N%1 X2 EOB") << QString()
            << false << QByteArrayList();
    QTest::newRow("a block commented out")
            << program << QByteArray(program).replace("N40 X10. Y20. EOB", "(N40 X10. Y20.) EOB")
            << QString() << false << QByteArrayList();
    QTest::newRow("a block uncommented, in another letter case")
            << QByteArray(program).replace("N30 G01 Z-1.5 F300", ";n30 g01 z-1.5 f300") << program
            << QString() << false << QByteArrayList();
    QTest::newRow("nothing in common")
            << QByteArray("A1 EOB\r\nB2 EOB\r\n") << QByteArray("(NOTE)\r\nM30 EOB\r\n")
            << QString() << false << QByteArrayList();
    // A cut 0.5 deeper reads as that, not as a rewording: velkor-diff --motion's report.
    const QByteArray cut = "G21 G90 G17\r\nG0 X0 Y0 Z5\r\nG1 Z-1 F300\r\nG1 X10\r\nG1 Y10\r\n"
                           "G0 Z5\r\nM30\r\n";
    // The only edit takes the plunge from Z-1 to Z-1.5, and the cuts after it stay at that depth,
    // so the two paths are 0.5 mm apart. That is the figure the report has to name.
    QTest::newRow("compared by motion: a cut 0.5 deeper")
            << cut << QByteArray(cut).replace("Z-1 F300", "Z-1.5 F300") << QString() << true
            << QByteArrayList {"end Z -1 → -1.5", "path moves at most 0.500 mm"};
    QTest::newRow("compared by motion: a block only in file 2 and a feed changed")
            << cut << QByteArray(cut).replace("G1 X10\r\n", "G1 X10 F250\r\nG4 P1\r\n") << QString()
            << true << QByteArrayList {"feed 300 → 250", "only in file 2"};
    // Eight turns of a circle of a kilometre's radius take more points than the memory bound
    // gives a path: the report says so, the hunk's line and the summary's alike.
    QTest::newRow("compared by motion: a path too long to measure")
            << QByteArray("G21 G0 X1000000 Y0\r\nG2 X1000000 Y0 I-1000000 J0 P8 F100\r\n")
            << QByteArray("G21 G0 X1000000 Y0\r\nG1 X5\r\n") << QString() << true
            << QByteArrayList {"; path deviation not measured in 1 hunk: more than ",
                               "\r\n  path deviation not measured: more than "};
}

// The order matters: load the pair, set the options, trigger the action, read the report. The
// engine is then run with the same options, and report, marks and status are each held against its
// result.
void TestAligned::reportAndMarksFollowTheEngine()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(QString, tolerance);
    QFETCH(bool, motion);
    QFETCH(QByteArrayList, named);
    w->loadPair(a, b);
    Form1 &form = *w->form;
    if (!tolerance.isEmpty()) {
        QString error;
        QVERIFY(form.compareOptions.addTolerance(tolerance, &error));
    }
    form.compareOptions.compareMotion = motion;
    action(form, "mnuCompareAligned")->trigger();
    const QByteArray report = form.rr->utf8Text().toByteArray();
    // A copy with the motion switch off serves both ways of comparing: the engine takes it for the
    // plain comparison, and ncCompareMotion takes it as the options beneath the motion's own work.
    NcOptions asWritten = form.compareOptions;
    asWritten.compareMotion = false;
    // Computed for every row but used only where motion is ticked. It gets the view's own limits,
    // so that a path too long for one run is too long for the other and both reports agree on the
    // bound.
    const NcMotionComparison byMotion
            = ncCompareMotion(a, b, asWritten, {}, {}, form.alignedView().limits);
    const NcComparison expected = motion ? byMotion.comparison : w->engine(asWritten);

    if (motion) {
        // velkor-diff --motion's report, in the report pane's line ends.
        QCOMPARE(report, NcMotionReport::motionText(byMotion).replace("\n", "\r\n"));
        // Guards the row itself: if the motion comparison found nothing, two reports without any
        // difference would agree and prove little.
        QVERIFY(byMotion.comparison.summary.total() > 0);
    } else {
        // The report: the summary, then the differences in order.
        const QList<QByteArray> lines = report.split('\n');
        // One piece for the summary, one for each difference, and an empty one after the closing
        // line end: two differences give four pieces. Splitting at the line feed leaves the
        // carriage return on each piece, hence the "\r" added to the expected lines.
        QCOMPARE(lines.size(), expected.differences.size() + 2); // after the last line end, nothing
        QCOMPARE(lines.value(0), NcReport::summaryLine(expected) + "\r");
        for (qsizetype k = 0; k < expected.differences.size(); ++k)
            QCOMPARE(lines.value(k + 1),
                     NcReport::differenceLine(expected, expected.differences[k]) + "\r");
        QVERIFY(lines.last().isEmpty());
    }
    // The rows compared as written have an empty list here, so this adds a check to the motion
    // rows only.
    for (const QByteArray &words : named)
        QVERIFY2(report.contains(words), report.constData());

    // The marks, by kind, over the blocks and words the engine names.
    for (const int side : {1, 2}) {
        Pane *pane = side == 1 ? form.f1 : form.f2;
        const QList<NcBlock> &blocks = side == 1 ? expected.blocks1 : expected.blocks2;
        const QByteArrayView text = side == 1 ? expected.text1 : expected.text2;
        // What this side should show, gathered from the engine's differences. A negative block
        // number means that this side has no block in the difference, so there is nothing to mark
        // here.
        Blocks changed, onlyHere, within;
        Ranges words;
        for (const NcDifference &d : expected.differences) {
            const qint32 block = side == 1 ? d.block1 : d.block2;
            if (block < 0)
                continue;
            (d.kind == NcDifference::Changed ? changed : onlyHere).append(block);
            // A word can stand on one side only, and then it is expected just there. Each side has
            // its own start and length, as a changed word need not keep its place or size: Z-1.5
            // takes five bytes and Z-2. four.
            for (const NcWordDifference &word : expected.words(d)) {
                if (side == 1 ? word.in1 : word.in2)
                    words.append(side == 1 ? ByteRange {word.start1, word.start1 + word.length1}
                                           : ByteRange {word.start2, word.start2 + word.length2});
            }
        }
        // Pairs within tolerance are kept apart from the differences, with i the block in file 1
        // and j its partner in file 2.
        for (const auto &[i, j] : expected.withinTolerance)
            within.append(side == 1 ? i : j);
        QCOMPARE(blocksUnder(form.alignedView().marks(*pane, MarkKind::Changed), blocks, text),
                 changed);
        QCOMPARE(blocksUnder(form.alignedView().marks(*pane, MarkKind::OnlyHere), blocks, text),
                 onlyHere);
        QCOMPARE(blocksUnder(form.alignedView().marks(*pane, MarkKind::WithinTolerance), blocks,
                             text),
                 within);
        // Words are compared byte by byte and not as lists, so neighbouring words may be marked in
        // one range or in several.
        QCOMPARE(covered(form.alignedView().marks(*pane, MarkKind::Word), text.size()),
                 covered(words, text.size()));
        // The pane's other difference marks must be empty while the aligned ones are shown; two
        // sets at once would contradict each other.
        QVERIFY(pane->differenceMarks().isEmpty());
    }
    // The report pane is not one of the two sides and must not receive marks of theirs.
    QVERIFY(!form.alignedView().marks(*form.rr, MarkKind::Changed).size());

    const QString status = form.findChild<QLabel *>("comparison")->text();
    QVERIFY2(status.startsWith("Aligned: "), qPrintable(status));
    // Holds in both directions: the status says "no differences" when the list is empty, and must
    // not say it otherwise.
    QCOMPARE(status.contains("no differences"), expected.differences.isEmpty());
}

void TestAligned::reportIsTheCommandsText_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<QString>("tolerance");
    QTest::addColumn<bool>("motion"); // "Compare the motion" ticked, velkor-diff --motion

    const QByteArray cut = "G21 G90 G17\r\nG0 X0 Y0 Z5\r\nG1 Z-1 F300\r\nG1 X10\r\nG1 Y10\r\n"
                           "G2 X20 Y10 I5 J0\r\nG0 Z5\r\nM30\r\n";
    const QByteArray moved = "G21 G90 G17\r\nG0 X0 Y0 Z5\r\nG1 Z-1 F300\r\nG1 Y10\r\nG1 X10\r\n"
                             "G0 Z5\r\nG2 X20 Y10 I5 J0\r\nM30\r\n";
    const QByteArray alike = "M5\r\nG0 Z5\r\nY5\r\nG1 X-5.050 Y7.589\r\nX5\r\nM30\r\n";
    const QByteArray other = "G0 Z2.5\r\nG1 X-1 Y0 F100\r\nG0 Z2.5\r\nG1 X3.5 Y0 F100\r\n"
                             "G1 X2 Y0 F200\r\nM30\r\n";
    // Each pair goes in twice, once compared as written and once by motion; the prefix keeps the
    // row names distinct.
    for (const bool motion : {false, true}) {
        const char *how = motion ? "motion: " : "written: ";
        QTest::addRow("%sa cut deeper", how)
                << cut << QByteArray(cut).replace("Z-1 F300", "Z-1.5 F300") << QString() << motion;
        QTest::addRow("%sblocks moved", how) << cut << moved << QString() << motion;
        QTest::addRow("%sblocks alike in more than one way", how)
                << alike << other << QString() << motion;
        QTest::addRow("%sunrelated, the other way round", how)
                << other << alike << QString() << motion;
        // The first X values have fifteen digits and differ by 1, over the tolerance of 0.5. The
        // second pair differs by 0.000002, well under it. Window and command must judge such
        // numbers alike.
        QTest::addRow("%sa last-digit step past the tolerance", how)
                << QByteArray("G1 X999999999999999 F100\r\nG1 X1061.854887\r\n")
                << QByteArray("G1 X999999999999998 F100\r\nG1 X1061.854889\r\n")
                << QStringLiteral("X=0.5") << motion;
        QTest::addRow("%sone file empty", how) << cut << QByteArray() << QString() << motion;
    }
}

// The report pane holds, byte for byte but for its line ends, what velkor-diff prints for the
// same pair and options.
void TestAligned::reportIsTheCommandsText()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(QString, tolerance);
    QFETCH(bool, motion);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path1 = dir.filePath(QStringLiteral("a.nc"));
    const QString path2 = dir.filePath(QStringLiteral("b.nc"));
    for (const auto &[path, text] : {std::pair(path1, a), std::pair(path2, b)}) {
        // The file object ends with each pass of the loop, which closes the file and writes out
        // its buffer before velkor-diff is started.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QStringList arguments;
    if (motion)
        arguments << QStringLiteral("--motion");
    if (!tolerance.isEmpty())
        arguments << QStringLiteral("--tolerance") << tolerance;
    QProcess command;
    command.start(QStringLiteral(VELKOR_DIFF), arguments << path1 << path2);
    QVERIFY(command.waitForFinished(60000));
    const QByteArray printed = command.readAllStandardOutput();
    // Even a pair without differences has to print something; empty output would mean that the
    // command failed to compare, and it must not be taken for the expected text.
    QVERIFY(!printed.isEmpty());

    w->loadPair(a, b);
    Form1 &form = *w->form;
    if (!tolerance.isEmpty())
        QVERIFY(form.compareOptions.addTolerance(tolerance, nullptr));
    // Has to mirror the arguments given to the command above: the same tolerance and the same
    // motion switch, set before the action is triggered.
    form.compareOptions.compareMotion = motion;
    action(form, "mnuCompareAligned")->trigger();
    QCOMPARE(form.rr->utf8Text().toByteArray(), QByteArray(printed).replace("\n", "\r\n"));
}

void TestAligned::aBlockIsMarkedThroughItsEob()
{
    w->loadPair("A1 EOB\r\nB2 Z-1.5 EOB\r\n", "A1 EOB\r\nB2 Z-2. EOB\r\nC3 EOB\r\n");
    Form1 &form = *w->form;
    action(form, "mnuCompareAligned")->trigger();
    // Counting bytes from 0, "A1 EOB" and its line end take 0 to 7, so the second block starts at
    // 8. Its mark runs to 22, over EOB and the line end as well, while the word mark covers only
    // Z-1.5, from 11 up to 16.
    QCOMPARE(form.alignedView().marks(*form.f1, MarkKind::Changed), (Ranges {{8, 22}}));
    QCOMPARE(form.alignedView().marks(*form.f1, MarkKind::Word), (Ranges {{11, 16}}));
    QCOMPARE(form.alignedView().marks(*form.f2, MarkKind::Changed), (Ranges {{8, 21}}));
    QCOMPARE(form.alignedView().marks(*form.f2, MarkKind::Word), (Ranges {{11, 15}}));
    // The added block starts where the changed one's mark stops, at 21, and reaches the end of the
    // text at 29: marks of different kinds meet without a gap or an overlap.
    QCOMPARE(form.alignedView().marks(*form.f2, MarkKind::OnlyHere), (Ranges {{21, 29}}));
    QVERIFY(form.alignedView().marks(*form.f1, MarkKind::OnlyHere).isEmpty());
}

// What a difference looks like once shown: its blocks selected in both panes, or where a
// missing one would stand, and its line of the report highlighted.
// The editor is handed the marks of the lines it shows as it comes to show them: wherever the
// panes are scrolled to, what they draw is what the comparison marks there.
void TestAligned::theLinesOnScreenAreDrawnWithTheirMarks()
{
    // Changed words, blocks only on one side and numbers within tolerance, all down the files.
    QByteArray a = numberedLines(400, "N%1 G01 X%1 Y1 Z0 EOB");
    QByteArray b = a;
    for (int n = 3; n < 400; n += 7)
        b.replace("N" + QByteArray::number(n) + " G01 X" + QByteArray::number(n) + " Y1",
                  "N" + QByteArray::number(n) + " G01 X" + QByteArray::number(n) + " Y2");
    // Z0.004 lies within the tolerance of 0.01 set below. Where the two series meet, as at 38, the
    // Y on that line is already 2, the pattern is not found and the line keeps only its first
    // edit.
    for (int n = 5; n < 400; n += 11)
        b.replace(" X" + QByteArray::number(n) + " Y1 Z0 EOB",
                  " X" + QByteArray::number(n) + " Y1 Z0.004 EOB");
    b.replace("N50 G01", "N49 G04 P1 EOB\r\nN49 G04 P2 EOB\r\nN50 G01");
    b.replace("N200 G01 X200 Y1 Z0 EOB\r\nN201 G01 X201 Y1 Z0 EOB\r\n", "");
    w->loadPair(a, b);
    Form1 &form = *w->form;
    QString error;
    QVERIFY(form.compareOptions.addTolerance(QStringLiteral("Z=0.01"), &error));
    action(form, "mnuCompareAligned")->trigger();
    // Counts the marks expected on screen for each kind, over both panes and all scroll positions.
    // Without it, a kind that never came into view would pass by comparing empty with empty.
    std::array<qsizetype, KindMarks::kinds> seen {};
    for (Pane *pane : {form.f1, form.f2}) {
        // The tops are chosen to bring different stretches into view: the start, the blocks added
        // at 50, the lines missing at 200, and the end.
        for (const unsigned long top : {0UL, 45UL, 190UL, 385UL}) {
            pane->SendScintilla(QsciScintilla::SCI_SETFIRSTVISIBLELINE, top);
            // Painted at once, not at some later event, because the indicators are handed over as
            // lines come to be shown and are read back straight after this.
            pane->repaint();
            // Read back and not taken from top, since near the end the editor may stop scrolling
            // sooner. Using it as a line of the document holds as long as no line is wrapped or
            // folded.
            const long first = pane->SendScintilla(QsciScintilla::SCI_GETFIRSTVISIBLELINE);
            // The count on screen is of whole lines, so this is the line just below them, which
            // may be partly visible.
            const long last = first + pane->SendScintilla(QsciScintilla::SCI_LINESONSCREEN);
            const ByteRange view {pane->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE,
                                                      static_cast<unsigned long>(first)),
                                  pane->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION,
                                                      static_cast<unsigned long>(last))};
            for (int kind = 0; kind < KindMarks::kinds; ++kind) {
                const Ranges marks = clipped(form.alignedView().marks(*pane, MarkKind(kind)), view);
                seen[kind] += marks.size();
                QCOMPARE(drawnOnScreen(pane, MarkKind(kind), view), marks);
            }
        }
    }
    for (const qsizetype count : seen)
        QVERIFY(count > 0); // every kind came on screen somewhere
}

// Here k counts the differences from 0. Both file panes, the report's highlighted line and the
// status must all agree on that one difference, so this runs right after the step that shows it,
// before a caret or selection is moved again.
void TestAligned::checkShown(const NcComparison &expected, qsizetype k)
{
    Form1 &form = *w->form;
    const NcDifference &d = expected.differences[k];
    for (const int side : {1, 2}) {
        Pane *pane = side == 1 ? form.f1 : form.f2;
        const qint32 block = side == 1 ? d.block1 : d.block2;
        const ByteRange selected = selectionOf(pane);
        if (block >= 0) {
            const QByteArrayView blockText
                    = side == 1 ? expected.blockText1(block) : expected.blockText2(block);
            // The engine's block text leaves out the closing EOB, while the selection includes it.
            // It is checked for and cut off first, and blanks and line ends around the block are
            // trimmed from both sides before they are compared.
            QByteArray shown
                    = pane->textRange(selected.start, selected.end - selected.start).toByteArray();
            QVERIFY2(shown.endsWith("EOB"), shown.constData());
            shown.chop(3);
            QCOMPARE(shown.trimmed(), blockText.toByteArray().trimmed());
        } else {
            // The block that a missing one would follow; a negative number means it would come
            // before them all, and then the first line is expected. The selection has to be empty
            // and stand at the very start of its line.
            const qint32 after = side == 1 ? d.after1 : d.after2;
            const QList<NcBlock> &blocks = side == 1 ? expected.blocks1 : expected.blocks2;
            QCOMPARE(selected.start, selected.end);
            const long line = pane->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION,
                                                  static_cast<unsigned long>(selected.start));
            QCOMPARE(line, after < 0 ? 0 : blocks[after].line);
            QCOMPARE(selected.start,
                     pane->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE,
                                         static_cast<unsigned long>(line)));
        }
        // A selection can be right and still be out of sight, so the caret's line must also be
        // among those the window shows.
        const long line = caretLine(pane);
        QVERIFY(line >= firstLine(pane));
        QVERIFY(line < firstLine(pane) + pane->SendScintilla(QsciScintilla::SCI_LINESONSCREEN));
    }
    // Row 0 of the report is the summary, so difference k stands on row k + 1.
    QCOMPARE(caretLine(form.rr), k + 1);
    QCOMPARE(form.rr->selectedText().toUtf8(), lineOf(form.rr, long(k + 1)));
    // The first four words only, since more may follow: the second of four differences reads
    // "Aligned: 2 of 4".
    QCOMPARE(form.findChild<QLabel *>("comparison")->text().section(' ', 0, 3),
             QStringLiteral("Aligned: %1 of %2").arg(k + 1).arg(expected.differences.size()));
}

void TestAligned::nextAndPreviousVisitEveryDifferenceInOrder()
{
    w->loadPair(longProgram(), longProgramEdited());
    Form1 &form = *w->form;
    action(form, "mnuCompareAligned")->trigger();
    const NcComparison expected = w->engine();
    const qsizetype n = expected.differences.size();
    QCOMPARE(n, 4);
    form.f1->setFocus();
    // The first step starts from the caret, so it is put before every difference.
    form.f1->SendScintilla(QsciScintilla::SCI_GOTOPOS, 0UL);

    for (qsizetype k = 0; k < n; ++k) {
        QTest::keyClick(form.f1, Qt::Key_Down, Qt::AltModifier);
        checkShown(expected, k);
    }
    // At the last difference a further step must not wrap round to the first: the selection stays
    // as it was and only the status line says why.
    const ByteRange last1 = selectionOf(form.f1);
    action(form, "mnuNextDifference")->trigger();
    QVERIFY2(form.statusLine().message().startsWith("Last difference"),
             qPrintable(form.statusLine().message()));
    QCOMPARE(selectionOf(form.f1), last1);
    checkShown(expected, n - 1);

    // The last difference is already shown, so the way back starts with the one before it: from 3
    // to 2, 1 and 0.
    for (qsizetype k = n - 2; k >= 0; --k) {
        QTest::keyClick(form.f1, Qt::Key_Up, Qt::AltModifier);
        checkShown(expected, k);
    }
    action(form, "mnuPreviousDifference")->trigger();
    QVERIFY2(form.statusLine().message().startsWith("First difference"),
             qPrintable(form.statusLine().message()));
    checkShown(expected, 0);
}

void TestAligned::nextAndPreviousStartFromTheCaret()
{
    w->loadPair(longProgram(), longProgramEdited());
    Form1 &form = *w->form;
    action(form, "mnuCompareAligned")->trigger();
    const NcComparison expected = w->engine();

    // In file 2, on the line between the second and third differences.
    form.f2->setFocus();
    form.f2->SendScintilla(QsciScintilla::SCI_GOTOLINE, 60UL);
    action(form, "mnuNextDifference")->trigger();
    checkShown(expected, 2);
    // Showing a difference moved the caret, so it is put back on the same line before trying the
    // other direction.
    form.f2->SendScintilla(QsciScintilla::SCI_GOTOLINE, 60UL);
    action(form, "mnuPreviousDifference")->trigger();
    checkShown(expected, 1);

    // Past the last one in file 1.
    form.f1->setFocus();
    form.f1->SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    action(form, "mnuNextDifference")->trigger();
    QVERIFY2(form.statusLine().message().startsWith("No difference after the caret"),
             qPrintable(form.statusLine().message()));
    // Finding nothing leaves the current difference alone: it is still 1, from the step made in
    // file 2.
    QCOMPARE(form.alignedView().currentDifference(), 1);

    // In the report, from the line the caret is on; the summary line comes before the first.
    form.rr->setFocus();
    // Row 3 of the report holds difference 2, so the next one is 3. From row 0, the summary, the
    // next is difference 0.
    form.rr->SendScintilla(QsciScintilla::SCI_GOTOLINE, 3UL);
    action(form, "mnuNextDifference")->trigger();
    checkShown(expected, 3);
    form.rr->SendScintilla(QsciScintilla::SCI_GOTOLINE, 0UL);
    action(form, "mnuNextDifference")->trigger();
    checkShown(expected, 0);
}

void TestAligned::doubleClickOnAReportLineShowsItsDifference_data()
{
    // An index into the differences of the long program pair, whose order the row names rely on: 0
    // is changed, 1 is missing from file 1 and 3 from file 2.
    QTest::addColumn<int>("difference");
    QTest::newRow("a changed block") << 0;
    QTest::newRow("a block file 1 lacks") << 1;
    QTest::newRow("a block file 2 lacks") << 3;
}

void TestAligned::doubleClickOnAReportLineShowsItsDifference()
{
    QFETCH(int, difference);
    w->loadPair(longProgram(), longProgramEdited());
    Form1 &form = *w->form;
    action(form, "mnuCompareAligned")->trigger();
    const NcComparison expected = w->engine();

    const auto line = static_cast<unsigned long>(difference + 1);
    // Scrolled into view first, as the click is sent to a point of the viewport and would miss a
    // line outside it.
    form.rr->SendScintilla(QsciScintilla::SCI_SETFIRSTVISIBLELINE, line);
    const long pos = form.rr->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line);
    // Three pixels in from the corner of the line's first character, to land inside the line and
    // not on its border.
    const QPoint at(
            int(form.rr->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, pos)) + 3,
            int(form.rr->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, pos)) + 3);
    QTest::mouseClick(form.rr->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(form.rr->viewport(), Qt::LeftButton, {}, at);
    checkShown(expected, difference);
}

// With the motion compared a hunk's path deviation has a line of its own in the report, unless
// it rounds to nothing: each difference's line still leads to that difference.
void TestAligned::aReportLineLeadsToItsDifferenceWithTheMotion()
{
    const QByteArray a = "G21 G90 EOB\r\nG0 X0 Y0 EOB\r\nG1 X10 Y0 F100 EOB\r\nG1 X10 Y10 EOB\r\n"
                         "G1 X0 Y10 EOB\r\nG1 X0 Y20 EOB\r\nG1 Z-1 EOB\r\nG1 X20 Y20 EOB\r\n"
                         "M30 EOB\r\n";
    QByteArray b = a;
    // A move's end 0.0001 mm away, which its path deviation rounds to nothing; then a deeper cut.
    b.replace("G1 X10 Y0 F100", "G1 X10.0001 Y0 F100").replace("G1 Z-1", "G1 Z-1.5");
    w->loadPair(a, b);
    Form1 &form = *w->form;
    form.compareOptions.compareMotion = true;
    AlignedView &view = form.alignedView();
    action(form, "mnuCompareAligned")->trigger();
    // The next line dereferences the comparison, so wait until the view holds one.
    QTRY_VERIFY(view.comparison());
    // Taken from the view itself, since this test is about where report lines lead and not about
    // what the engine finds. It is a copy, so it stays the same while the view moves from one
    // difference to another.
    const NcComparison expected = *view.comparison();
    const QList<QByteArray> report = form.rr->utf8Text().toByteArray().split('\n');
    QVERIFY2(report.join('\n').contains("path moves at most 0.500 mm"), report.join('\n'));
    qsizetype k = 0;
    for (qsizetype line = 0; line < report.size(); ++line) {
        // Only the lines that open a difference are tried; the summary and the path lines begin
        // otherwise and must not advance k.
        if (!report[line].startsWith("Line "))
            continue;
        QVERIFY(view.reportLineChosen(int(line)));
        // The check expects difference k on row k + 1, so a pair in which an earlier difference is
        // followed by a path line would not fit it. Here the first one's deviation rounds to
        // nothing and adds no such line.
        checkShown(expected, k++);
    }
    // Every difference had its line and no line was left over; at least two are needed for both
    // edits to have been visited.
    QCOMPARE(k, expected.differences.size());
    QVERIFY(k >= 2);
}

void TestAligned::sidesNotLoadedGetTheCompareMessages_data()
{
    QTest::addColumn<bool>("load1");
    QTest::addColumn<bool>("load2");
    QTest::addColumn<QString>("text");
    QTest::newRow("neither") << false << false << "Select TWO files.";
    QTest::newRow("only file 1") << true << false << "Select file 2.";
    QTest::newRow("only file 2") << false << true << "Select file 1.";
}

void TestAligned::sidesNotLoadedGetTheCompareMessages()
{
    QFETCH(bool, load1);
    QFETCH(bool, load2);
    QFETCH(QString, text);
    Form1 &form = *w->form;
    if (load1)
        w->load(action(form, "mnuOpen1"), "a.nc", "A1 EOB\r\n");
    if (load2)
        w->load(action(form, "mnuOpen2"), "b.nc", "B1 EOB\r\n");
    // Known text in the report pane shows afterwards that the refused command neither cleared nor
    // replaced it.
    form.rr->setUtf8Text("kept\r\n");
    QTest::keySequence(form.f1, QKeySequence("Ctrl+Shift+R"));
    // Exactly one message, checked before the first is read, as the list could otherwise be empty.
    QCOMPARE(w->messages.shown.size(), 1);
    QCOMPARE(w->messages.shown[0].text, text);
    QCOMPARE(w->messages.shown[0].icon, MessageBoxes::Warning);
    QCOMPARE(w->messages.shown[0].title, Form1::caption);
    QCOMPARE(form.rr->utf8Text(), QByteArrayView("kept\r\n"));
    // A refusal leaves no comparison behind for the next and previous commands to move through.
    QVERIFY(!form.alignedView().comparison());
}

QTEST_MAIN(TestAligned)
#include "tst_aligned.moc"
