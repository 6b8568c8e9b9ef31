// The toolpath window through the real main window: opening it, the views, clicks and the
// caret linked to the panes, and the marks of Compare Aligned.
#include "fakewindows.h"
#include "toolpathplacement.h"
#include "toolpathwindow.h"

#include <QClipboard>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QStatusBar>

namespace {

// A rectangle cut at Z-1: X 0 to 100 along the bottom (line 4), up the right side to Y50
// (line 5), back along the top (line 6) and down the left side (line 7).
const QByteArray kRectangle = "G21 G90\r\n"
                              "G0 X0 Y0 Z5\r\n"
                              "G1 Z-1 F100\r\n"
                              "G1 X100 Y0\r\n"
                              "G1 X100 Y50\r\n"
                              "G1 X0 Y50\r\n"
                              "G1 X0 Y0\r\n"
                              "G0 Z5\r\n"
                              "M30\r\n";
// The same with the right side going on to Y60, so that the top runs from (100, 60) to (0, 50).
const QByteArray kRectangleEdited = QByteArray(kRectangle).replace("X100 Y50", "X100 Y60");

// The block of a line of the rectangle (lines count from 1).
qint32 blockOfLine(const ToolpathProgram &program, qint32 line)
{
    for (qint32 b = 0; b < program.blocks.size(); ++b) {
        if (program.blocks[b].line == line)
            return b;
    }
    return -1;
}

} // namespace

class TestToolpath : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void ctrlTOpensTheWindowBeside();
    void oneProgramAlone();
    void aNarrowWindowFitsThePathBelowTheLegend();
    void viewsMapTheExtents_data();
    void viewsMapTheExtents();
    void clickSelectsTheBlockInItsPane_data();
    void clickSelectsTheBlockInItsPane();
    void caretBlockIsMarked();
    void hoverNamesTheBlock();
    void marksComeWithCompareAlignedAndGoWithAnEdit();
    void nextDifferenceMovesTheMark();
    void summaryLinesGoToTheirBlocks();
    void summaryIsTheCommandsSummary_data();
    void summaryIsTheCommandsSummary();
    void placement_data();
    void placement();
    void placementIsRememberedPerScreen_data();
    void placementIsRememberedPerScreen();
    void newFileIsFitted_data();
    void newFileIsFitted();
    void summaryLineShowsEachPaneAtItsLine();
    void holeIsDrawnInTheTopView();
    void pictureCanBeKept();
    void keysInTheWindow_data();
    void keysInTheWindow();

private:
    ToolpathWindow *open();
    QPoint screenOf(double x, double y, double z) const;
    // The pointer moved over the canvas, sent to the toolpath window itself: the windows
    // overlap on a small test screen, and the pointer's own position would reach the top one.
    void hoverAt(QPoint at) const;
    QColor pixelAt(QPoint at) const;

    std::unique_ptr<WindowFixture> w;
    ToolpathWindow *window = nullptr;
};

void TestToolpath::init()
{
    w = std::make_unique<WindowFixture>();
    // Each test opens the window afresh, not where the test before left it.
    QSettings(QStringLiteral("Velkor"), QStringLiteral("Velkor"))
            .remove(QStringLiteral("toolpath"));
    QVERIFY(QTest::qWaitForWindowActive(w->form.get()));
}

void TestToolpath::cleanup()
{
    w.reset();
    window = nullptr;
    QVERIFY(noWindowsLeft());
}

ToolpathWindow *TestToolpath::open()
{
    action(*w->form, "mnuToolpath")->trigger();
    window = w->form->toolpathWindow();
    if (window) {
        window->resize(800, 600);
        if (!QTest::qWaitForWindowExposed(window))
            qWarning("the toolpath window was not exposed");
        window->canvas()->fit();
        QCoreApplication::processEvents();
    }
    return window;
}

// Where a point of the programs lands on the canvas, as the window shows it now.
QPoint TestToolpath::screenOf(double x, double y, double z) const
{
    const ToolpathCanvas *canvas = window->canvas();
    const ToolpathPoint2 p
            = toolpathProject(canvas->camera().view, {float(x), float(y), float(z), 0});
    return canvas->camera().toScreen(canvas->size()).map(QPointF(p.u, p.v)).toPoint();
}

void TestToolpath::hoverAt(QPoint at) const
{
    QTest::mouseMove(window->windowHandle(), window->canvas()->mapTo(window, at));
}

QColor TestToolpath::pixelAt(QPoint at) const
{
    return window->canvas()->grab().toImage().pixelColor(at);
}

void TestToolpath::ctrlTOpensTheWindowBeside()
{
    w->loadBoth(kRectangle, kRectangleEdited);
    const QRect pane = w->form->f1->geometry();
    w->form->f1->setFocus();
    QTest::keyClick(w->form->f1, Qt::Key_T, Qt::ControlModifier);
    window = w->form->toolpathWindow();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->windowTitle(), QStringLiteral("Toolpath"));
    QVERIFY(window->isWindow());
    QVERIFY(!window->isModal());
    QVERIFY(window->scene().program(Side::File1));
    QVERIFY(window->scene().program(Side::File2));
    // The main window keeps its layout and takes keys while the toolpath window is open.
    QCOMPARE(w->form->f1->geometry(), pane);
    QVERIFY(w->form->isEnabled());
    // A second Ctrl+T brings the same window forward.
    action(*w->form, "mnuToolpath")->trigger();
    QCOMPARE(w->form->toolpathWindow(), window);
}

void TestToolpath::oneProgramAlone()
{
    w->load(action(*w->form, "mnuOpen1"), QStringLiteral("a.nc"), kRectangle);
    QVERIFY(open());
    QVERIFY(window->scene().program(Side::File1));
    QVERIFY(!window->scene().program(Side::File2));
    // Drawn in file 1's colour along the bottom side.
    QCOMPARE(pixelAt(screenOf(50, 0, -1)), ToolpathScene::fileColours[Side::File1]);
}

// Right of a long file name's legend, a narrow window would leave the path a sliver: it goes
// below the legend instead, across the window's width, with none of it covered.
void TestToolpath::aNarrowWindowFitsThePathBelowTheLegend()
{
    w->load(action(*w->form, "mnuOpen1"),
            QStringLiteral("a-program-with-a-long-name-as-cam-writes-them.nc"), kRectangle);
    QVERIFY(open());
    window->resize(520, 700);
    QTRY_VERIFY(window->canvas()->width() < 520);
    window->canvas()->fit();
    const QRect canvas = window->canvas()->rect();
    const QPoint bottomLeft = screenOf(0, 0, -1);
    const QPoint topRight = screenOf(100, 50, -1);
    QVERIFY(canvas.contains(bottomLeft) && canvas.contains(topRight));
    QVERIFY2(topRight.x() - bottomLeft.x() > canvas.width() / 2,
             qPrintable(QStringLiteral("%1 of %2 pixels wide")
                                .arg(topRight.x() - bottomLeft.x())
                                .arg(canvas.width())));
    for (const QPoint at : {screenOf(10, 50, -1), screenOf(50, 50, -1), screenOf(0, 40, -1)})
        QCOMPARE(pixelAt(at), ToolpathScene::fileColours[Side::File1]);
}

void TestToolpath::viewsMapTheExtents_data()
{
    // The way a step along +X, +Y and +Z goes on screen: -1 left or up, 1 right or down.
    QTest::addColumn<int>("key");
    QTest::addColumn<QPoint>("alongX");
    QTest::addColumn<QPoint>("alongY");
    QTest::addColumn<QPoint>("alongZ");
    QTest::newRow("1: top, X right and Y up")
            << int(Qt::Key_1) << QPoint(1, 0) << QPoint(0, -1) << QPoint(0, 0);
    QTest::newRow("2: front, X right and Z up")
            << int(Qt::Key_2) << QPoint(1, 0) << QPoint(0, 0) << QPoint(0, -1);
    QTest::newRow("3: side, Y right and Z up")
            << int(Qt::Key_3) << QPoint(0, 0) << QPoint(1, 0) << QPoint(0, -1);
    QTest::newRow("4: isometric, X down right, Y up right, Z up")
            << int(Qt::Key_4) << QPoint(1, 1) << QPoint(1, -1) << QPoint(0, -1);
}

void TestToolpath::viewsMapTheExtents()
{
    QFETCH(int, key);
    QFETCH(QPoint, alongX);
    QFETCH(QPoint, alongY);
    QFETCH(QPoint, alongZ);
    w->loadBoth(kRectangle, kRectangle);
    QVERIFY(open());
    window->activateWindow();
    QTest::keyClick(window, Qt::Key(key));
    QVERIFY(window->viewAction(ToolpathView(key - Qt::Key_1))->isChecked());
    auto sign = [](int v) { return v > 2 ? 1 : v < -2 ? -1 : 0; };
    auto direction = [&](QPoint from, QPoint to) {
        return QPoint(sign(to.x() - from.x()), sign(to.y() - from.y()));
    };
    const QPoint origin = screenOf(0, 0, -1);
    QCOMPARE(direction(origin, screenOf(100, 0, -1)), alongX);
    QCOMPARE(direction(origin, screenOf(0, 50, -1)), alongY);
    QCOMPARE(direction(origin, screenOf(0, 0, 5)), alongZ);
    // The program's extents fill the window and stay inside it.
    const QRect canvas = window->canvas()->rect();
    QRect box;
    for (const double x : {0.0, 100.0})
        for (const double y : {0.0, 50.0})
            for (const double z : {-1.0, 5.0})
                box |= QRect(screenOf(x, y, z), QSize(1, 1));
    QVERIFY2(canvas.contains(box),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(box.x())
                                .arg(box.y())
                                .arg(box.width())
                                .arg(box.height())));
    QVERIFY(box.width() > canvas.width() / 2 || box.height() > canvas.height() / 2);
}

void TestToolpath::clickSelectsTheBlockInItsPane_data()
{
    QTest::addColumn<QPointF>("at"); // on the path, in the program's unit (Z-1)
    QTest::addColumn<QPoint>("nudge"); // pixels away from it
    QTest::addColumn<Side>("side");
    QTest::addColumn<int>("line");
    QTest::newRow("both files cut there: file 2, drawn on top")
            << QPointF(50, 0) << QPoint() << Side::File2 << 4;
    QTest::newRow("file 1 alone") << QPointF(50, 50) << QPoint() << Side::File1 << 6;
    QTest::newRow("file 2 alone") << QPointF(50, 55) << QPoint() << Side::File2 << 6;
    QTest::newRow("a few pixels beside file 2's segment")
            << QPointF(100, 55) << QPoint(3, 0) << Side::File2 << 5;
}

void TestToolpath::clickSelectsTheBlockInItsPane()
{
    QFETCH(QPointF, at);
    QFETCH(QPoint, nudge);
    QFETCH(Side, side);
    QFETCH(int, line);
    w->loadBoth(kRectangle, kRectangleEdited);
    QVERIFY(open());
    QTest::mouseClick(window->canvas(), Qt::LeftButton, Qt::NoModifier,
                      screenOf(at.x(), at.y(), -1) + nudge);
    Pane *pane = side == Side::File1 ? w->form->f1 : w->form->f2;
    Pane *other = side == Side::File1 ? w->form->f2 : w->form->f1;
    const QByteArray text = side == Side::File1 ? kRectangle : kRectangleEdited;
    const long selectionStart = pane->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
    const long selectionEnd = pane->SendScintilla(QsciScintilla::SCI_GETSELECTIONEND);
    QCOMPARE(pane->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION,
                                 static_cast<unsigned long>(selectionStart)),
             long(line - 1));
    // The whole block, without its line end.
    const QList<QByteArray> lines = text.split('\n');
    QCOMPARE(selectionEnd - selectionStart, long(lines[line - 1].size() - 1));
    QCOMPARE(other->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART),
             other->SendScintilla(QsciScintilla::SCI_GETSELECTIONEND));
    QCOMPARE(window->scene().caret(side), blockOfLine(*window->scene().program(side), line));
}

void TestToolpath::caretBlockIsMarked()
{
    w->loadBoth(kRectangle, kRectangleEdited);
    QVERIFY(open());
    const QColor caret(Qt::black);
    QVERIFY(pixelAt(screenOf(50, 50, -1)) != caret);
    // The caret on line 6 of file 1: its top side is marked, and the dot where it ends.
    Pane *f1 = w->form->f1;
    f1->SendScintilla(QsciScintilla::SCI_GOTOLINE, 5UL);
    QTRY_COMPARE(window->scene().caret(Side::File1),
                 blockOfLine(*window->scene().program(Side::File1), 6));
    QTRY_COMPARE(pixelAt(screenOf(50, 50, -1)), caret);
    QCOMPARE(pixelAt(screenOf(0, 50, -1)),
             ToolpathScene::fileColours[Side::File1]); // the dot's middle
    // On to line 4: the bottom side instead.
    f1->SendScintilla(QsciScintilla::SCI_GOTOLINE, 3UL);
    QTRY_COMPARE(pixelAt(screenOf(50, 0, -1)), caret);
    QVERIFY(pixelAt(screenOf(50, 50, -1)) != caret);
}

void TestToolpath::hoverNamesTheBlock()
{
    w->loadBoth(kRectangle, kRectangleEdited);
    QVERIFY(open());
    hoverAt(screenOf(100, 30, -1));
    QTRY_COMPARE(window->statusBar()->currentMessage(),
                 QStringLiteral("File 2, line 5: G1 X100 Y60"));
    hoverAt(screenOf(50, 50, -1));
    QTRY_COMPARE(window->statusBar()->currentMessage(),
                 QStringLiteral("File 1, line 6: G1 X0 Y50"));
}

void TestToolpath::marksComeWithCompareAlignedAndGoWithAnEdit()
{
    w->loadBoth(kRectangle, kRectangleEdited);
    QVERIFY(open());
    // Beside the middle of the right side, inside the mark's width but off the line itself.
    const QPoint beside = screenOf(100, 25, -1) + QPoint(2, 0);
    const QColor changed = ToolpathScene::markColour(ToolpathMark::Changed, Side::File1);
    QVERIFY(window->scene().marks(Side::File1).isEmpty());
    QVERIFY(pixelAt(beside) != changed);

    action(*w->form, "mnuCompareAligned")->trigger();
    for (const Side side : bothSides) {
        const QList<ToolpathMarkedBlock> marks = window->scene().marks(side);
        QCOMPARE(marks.size(), 1);
        QCOMPARE(marks[0].block, blockOfLine(*window->scene().program(side), 5));
        QCOMPARE(marks[0].kind, ToolpathMark::Changed);
    }
    QTRY_COMPARE(pixelAt(beside), changed);
    // Zoomed far out, the change is still a few pixels across.
    ToolpathCamera far = window->canvas()->camera();
    far.scale /= 200;
    window->canvas()->setCamera(far);
    const QImage small = window->canvas()->grab().toImage();
    const QPoint centre = screenOf(100, 25, -1);
    int wide = 0;
    for (int dx = -4; dx <= 4; ++dx)
        wide += small.pixelColor(centre + QPoint(dx, 0)) == changed;
    QVERIFY2(wide >= 3, qPrintable(QString::number(wide)));
    window->canvas()->fit();

    // Typing makes the picture out of date at once, and the marks go with it; it comes up to
    // date once the typing stops, not at each key, with what was typed: a rapid out to X300
    // before the rest.
    w->form->f1->setFocus();
    w->form->f1->SendScintilla(QsciScintilla::SCI_GOTOPOS, 0UL);
    for (const char *key : {"G0", " X", "3", "0", "0 "}) {
        QTest::keyClicks(w->form->f1, QLatin1String(key));
        QTest::qWait(ToolpathWindow::quietMs / 5);
        QVERIFY(window->isOutOfDate());
    }
    QVERIFY(window->scene().marks(Side::File1).isEmpty());
    QVERIFY(window->scene().marks(Side::File2).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!window->isOutOfDate(), 3 * ToolpathWindow::quietMs);
    QVERIFY(window->scene().marks(Side::File1).isEmpty());
    QCOMPARE(window->scene().bounds(ToolpathView::Top).right(), 300.0);
    QTRY_VERIFY(pixelAt(beside) != changed);
}

void TestToolpath::nextDifferenceMovesTheMark()
{
    w->loadBoth(kRectangle, kRectangleEdited);
    QVERIFY(open());
    action(*w->form, "mnuCompareAligned")->trigger();
    w->form->f1->setFocus();
    w->form->f1->SendScintilla(QsciScintilla::SCI_GOTOPOS, 0UL);
    action(*w->form, "mnuNextDifference")->trigger();
    for (const Side side : bothSides)
        QTRY_COMPARE(window->scene().caret(side), blockOfLine(*window->scene().program(side), 5));
}

void TestToolpath::summaryLinesGoToTheirBlocks()
{
    w->loadBoth(kRectangle, kRectangleEdited);
    QVERIFY(open());
    const QListWidget *list = window->summaryList();
    QVERIFY(list->count() > 3);
    // The figures that differ, in words first, then each program's figures under its name.
    QCOMPARE(list->item(0)->text(), QStringLiteral("6 figures differ:"));
    QListWidgetItem *deeper = list->item(1);
    QCOMPARE(deeper->text(),
             QStringLiteral("  cuts 10 mm further out in Y (Y max 50.000 → 60.000, line 5 / 5)"));
    QCOMPARE(list->findItems(QStringLiteral("  path moves at most"), Qt::MatchStartsWith).size(),
             1);
    QCOMPARE(list->findItems(QStringLiteral("a.nc: mm"), Qt::MatchStartsWith).size(), 1);
    QCOMPARE(list->findItems(QStringLiteral("b.nc: mm"), Qt::MatchStartsWith).size(), 1);

    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(deeper).center());
    for (Pane *pane : {w->form->f1, w->form->f2}) {
        const long start = pane->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
        QCOMPARE(pane->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION,
                                     static_cast<unsigned long>(start)),
                 4L);
    }
    QCOMPARE(window->scene().caret(Side::File2),
             blockOfLine(*window->scene().program(Side::File2), 5));
    // A line that names no block goes nowhere.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(0)).center());
    QCOMPARE(window->scene().caret(Side::File2),
             blockOfLine(*window->scene().program(Side::File2), 5));
}

void TestToolpath::summaryIsTheCommandsSummary_data()
{
    QTest::addColumn<QByteArray>("text1");
    QTest::addColumn<QByteArray>("text2");
    QTest::addColumn<QStringList>("shown"); // lines the summary must show
    // A pocket wall with a notch; the notch moved 2 mm along the wall changes no figure but the
    // path.
    const QByteArray wall = "G21 G90 G17\r\nT1 M6\r\nS5000 M3\r\nG0 X0 Y0 Z5\r\n"
                            "G1 Z-2 F300\r\nG1 X20\r\nG1 X20 Y-1\r\nG1 X24 Y-1\r\n"
                            "G1 X24 Y0\r\nG1 X60\r\nG1 Y30\r\nG1 X0\r\nG1 Y0\r\nG0 Z5\r\nM30\r\n";
    QTest::newRow("a notch moved 2 mm along the wall: the path deviation alone")
            << wall << QByteArray(wall).replace("X20", "X22").replace("X24", "X26")
            << QStringList {QStringLiteral("  path moves at most 1.000 mm (lines 6–9 / 6–9)")};
    QTest::newRow("a cut 0.5 deeper, fed slower")
            << wall << QByteArray(wall).replace("Z-2 F300", "Z-2.5 F250")
            << QStringList {
                       QStringLiteral("  cuts 0.5 mm deeper (Z min -2.000 → -2.500, line 5 / 5)"),
                       QStringLiteral("  Z min -2.000 → -2.500 mm (line 5 / 5)"),
                       QStringLiteral("  cutting time 37.8 s → 45.5 s"),
                       QStringLiteral("  lowest feed 300 → 250 mm/min (line 5 / 5)"),
                       QStringLiteral("  T1 cuts 189.000 → 189.500 mm long (line 2 / 2)"),
                       QStringLiteral("  T1 cuts for 37.8 s → 45.5 s (line 2 / 2)")};
    const QByteArray arcs = "G20 G90 G17\r\nG0 X0 Y0 Z0.2\r\nG1 Z-0.05 F20\r\n"
                            "G2 X1 Y0 I0.5 J0\r\nG3 X0 Y0 I-0.5 J0\r\nG0 Z0.2\r\nM30\r\n";
    QByteArray arcsInMm = "G21 G90 G17\r\nG0 X0 Y0 Z5.08\r\nG1 Z-1.27 F508\r\n"
                          "G2 X25.4 Y0 I12.7 J0\r\nG3 X0 Y0 I-12.7 J0\r\nG0 Z5.08\r\nM30\r\n";
    QTest::newRow("file 2 in mm: its figures converted")
            << arcs << arcsInMm.replace("Z-1.27", "Z-2.54")
            << QStringList {
                       QStringLiteral("  (file 2 is in mm: its figures are converted to inch)"),
                       QStringLiteral("  rapid length 0.4500 → 0.5000 inch")};
    QTest::newRow("the same programs")
            << wall << wall << QStringList {QStringLiteral("No figure differs")};
}

// The summary beside the picture is velkor-diff --summary's text, line for line.
void TestToolpath::summaryIsTheCommandsSummary()
{
    QFETCH(QByteArray, text1);
    QFETCH(QByteArray, text2);
    QFETCH(QStringList, shown);
    w->loadBoth(text1, text2);
    QVERIFY(open());
    QStringList lines;
    for (int k = 0; k < window->summaryList()->count(); ++k)
        lines.append(window->summaryList()->item(k)->text());
    for (const QString &line : shown)
        QVERIFY2(lines.contains(line),
                 qPrintable(line + QStringLiteral(" in:\n") + lines.join(QLatin1Char('\n'))));
    // The figures that differ read in words: no line starts with a name from the JSON
    // ("length.rapid", "tools.T1.time_s").
    static const QRegularExpression dataName(QStringLiteral("^  [a-z_]+\\.[A-Za-z0-9_.]+ "));
    for (const QString &line : lines) {
        if (line.isEmpty())
            break;
        QVERIFY2(!dataName.match(line).hasMatch(), qPrintable(line));
    }

    QProcess command;
    command.setWorkingDirectory(w->dir.path());
    command.start(QStringLiteral(VELKOR_DIFF),
                  {QStringLiteral("--summary"), QStringLiteral("a.nc"), QStringLiteral("b.nc")});
    QVERIFY(command.waitForFinished(30000));
    QString expected = QString::fromUtf8(command.readAllStandardOutput());
    QVERIFY(expected.endsWith(QLatin1Char('\n')));
    expected.chop(1);
    QCOMPARE(lines.join(QLatin1Char('\n')), expected);
}

void TestToolpath::placement_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("owner"); // the main window's frame
    QTest::addColumn<QRect>("pane"); // the pane of the last selection
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QRect>("expected");
    const QRect screen(0, 0, 1600, 1000);
    // The main window at its starting size, centred: room on either side, the window as
    // wide as the room on the right.
    QTest::newRow("starting size, centred: on the right, as wide as the room")
            << screen << QRect(534, 340, 532, 320) << QRect(800, 400, 260, 120) << QSize(1200, 700)
            << QRect(1074, 300, 526, 700);
    QTest::newRow("room for all of it on the right")
            << QRect(0, 0, 1920, 1080) << QRect(100, 50, 800, 600) << QRect(500, 100, 400, 300)
            << QSize(900, 700) << QRect(908, 50, 900, 700);
    QTest::newRow("more room on the left")
            << screen << QRect(900, 0, 600, 500) << QRect(1200, 50, 300, 200) << QSize(1200, 700)
            << QRect(0, 0, 892, 700);
    QTest::newRow("room only below")
            << screen << QRect(100, 0, 1400, 500) << QRect(800, 50, 700, 200) << QSize(1200, 700)
            << QRect(100, 508, 1200, 492);
    QTest::newRow("room beside under 480 wide: below instead")
            << screen << QRect(150, 0, 1000, 560) << QRect(650, 50, 500, 250) << QSize(1200, 700)
            << QRect(150, 568, 1200, 432);
    QTest::newRow("lower than the screen allows: moved up, still beside")
            << screen << QRect(0, 800, 800, 200) << QRect(400, 850, 400, 100) << QSize(700, 700)
            << QRect(808, 300, 700, 700);
    // No room of 480 x 360 beside it: over it, beside the selection's pane.
    QTest::newRow("no room, the pane on the right: over the left, as wide as it leaves")
            << screen << QRect(0, 0, 1600, 1000) << QRect(800, 60, 790, 500) << QSize(1200, 700)
            << QRect(0, 60, 792, 700);
    QTest::newRow("no room, the pane on the left: over the right")
            << screen << QRect(0, 0, 1600, 1000) << QRect(10, 60, 790, 500) << QSize(700, 700)
            << QRect(808, 60, 700, 700);
    QTest::newRow("no room beside the pane either: below it, covering the least of it")
            << screen << QRect(0, 0, 1600, 1000) << QRect(0, 0, 1600, 700) << QSize(1200, 700)
            << QRect(0, 640, 480, 360);
    QTest::newRow("larger than the screen: no larger than the room")
            << QRect(0, 0, 1920, 1080) << QRect(0, 0, 800, 600) << QRect(400, 0, 400, 300)
            << QSize(2500, 1500) << QRect(808, 0, 1112, 1080);
}

void TestToolpath::placement()
{
    QFETCH(QRect, screen);
    QFETCH(QRect, owner);
    QFETCH(QRect, pane);
    QFETCH(QSize, wanted);
    QFETCH(QRect, expected);
    const QRect at = toolpathPlacement(screen, owner, wanted, pane);
    QCOMPARE(at, expected);
    QVERIFY(screen.contains(at));
}

// The window opens beside the main window, and where it was last moved to the next time.
void TestToolpath::placementIsRememberedPerScreen_data()
{
    QTest::addColumn<bool>("overPane"); // the place left covers File 1's pane
    QTest::addColumn<bool>("kept"); // the window opens there again
    QTest::newRow("a place clear of both panes is kept") << false << true;
    QTest::newRow("a place over a pane is not: the main window has grown since") << true << false;
}

void TestToolpath::placementIsRememberedPerScreen()
{
    QFETCH(bool, overPane);
    QFETCH(bool, kept);
    w->loadBoth(kRectangle, kRectangleEdited);
    // The main window in the screen's corner, so the opposite corner is clear of it.
    const QPoint corner = w->form->screen()->availableGeometry().topLeft();
    w->form->move(corner);
    QTRY_COMPARE(w->form->frameGeometry().topLeft(), corner);
    QVERIFY(open());
    auto onScreen = [](const QWidget *p) { return QRect(p->mapToGlobal(QPoint(0, 0)), p->size()); };
    const QRect pane1 = onScreen(w->form->f1);
    const QRect panes = pane1.united(onScreen(w->form->f2));
    const QRect screen = window->screen()->availableGeometry();
    QRect moved;
    if (overPane) {
        moved = QRect(pane1.topLeft(), toolpathSmallest());
    } else {
        // A corner of the screen that neither pane reaches.
        const QSize size = toolpathSmallest();
        // A little in from the edges, where the frame has room.
        const int left = screen.left() + 30, top = screen.top() + 30;
        const int right = screen.right() - size.width() - 30;
        const int bottom = screen.bottom() - size.height() - 30;
        for (const QPoint at :
             {QPoint(left, top), QPoint(right, top), QPoint(left, bottom), QPoint(right, bottom)}) {
            if (!QRect(at, size).intersects(panes)) {
                moved = QRect(at, size);
                break;
            }
        }
        if (moved.isNull())
            QSKIP("the screen has no corner clear of the panes");
    }
    window->setGeometry(moved);
    QVERIFY(QTest::qWaitFor([&] { return window->geometry() == moved; }));
    window->close();
    QTRY_VERIFY(!w->form->toolpathWindow());
    action(*w->form, "mnuToolpath")->trigger();
    window = w->form->toolpathWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    if (kept) {
        QCOMPARE(window->geometry(), moved);
    } else {
        QVERIFY(window->geometry() != moved);
        const QRect over = window->frameGeometry().intersected(pane1);
        const QRect before = moved.intersected(pane1);
        QVERIFY(qint64(over.width()) * over.height() < qint64(before.width()) * before.height());
    }
}

void TestToolpath::newFileIsFitted_data()
{
    QTest::addColumn<int>("side"); // the pane given another text
    QTest::addColumn<bool>("opened"); // opened as a file, else typed over as an edit
    QTest::addColumn<bool>("fitted"); // the view fitted afresh, else the zoom kept
    QTest::newRow("a new file in File 1") << 0 << true << true;
    QTest::newRow("a new file in File 2") << 1 << true << true;
    QTest::newRow("an edit of File 2: the zoom kept, the part brought into view")
            << 1 << false << false;
}

void TestToolpath::newFileIsFitted()
{
    QFETCH(int, side);
    QFETCH(bool, opened);
    QFETCH(bool, fitted);
    w->loadBoth(kRectangle, kRectangle);
    QVERIFY(open());
    // Zoomed in on a corner, as a user leaves it.
    ToolpathCamera zoomed = window->canvas()->camera();
    zoomed.scale *= 8;
    zoomed.centre = QPointF(0, 0);
    window->canvas()->setCamera(zoomed);
    // The same rectangle far away and twenty times as large.
    QByteArray far;
    for (const QByteArray &line : kRectangle.split('\n')) {
        QByteArray moved = line;
        moved.replace("X0", "X5000").replace("X100", "X7000");
        moved.replace("Y0", "Y5000").replace("Y50", "Y6000");
        far += moved + (line.isEmpty() ? "" : "\n");
    }
    const QByteArray other = side == 0 ? QByteArray() : kRectangle;
    if (opened) {
        w->load(side == 0 ? action(*w->form, "mnuOpen1") : action(*w->form, "mnuOpen2"),
                QStringLiteral("far.nc"), far + (side == 0 ? kRectangle : QByteArray()));
    } else {
        (side == 0 ? w->form->f1 : w->form->f2)->replaceAllAsEdit(far);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!window->isOutOfDate() && !window->isReading(),
                             4 * ToolpathWindow::quietMs);
    const ToolpathCamera now = window->canvas()->camera();
    const QRect canvas = window->canvas()->rect();
    if (fitted) {
        const ToolpathCamera expected = window->scene().fit(now.view, canvas.size());
        QCOMPARE(now.scale, expected.scale);
        QCOMPARE(now.centre, expected.centre);
        QVERIFY(canvas.contains(screenOf(5000, 5000, -1)));
        QVERIFY(canvas.contains(screenOf(7000, 6000, -1)));
    } else {
        QCOMPARE(now.scale, zoomed.scale);
        // Too large to show whole at this zoom: some of it in view.
        const QRectF part = window->scene().partBounds(now.view);
        const QRectF shown(now.toView(QPointF(0, canvas.height()), canvas.size()),
                           now.toView(QPointF(canvas.width(), 0), canvas.size()));
        QVERIFY(part.intersects(shown));
    }
}

// A summary line whose blocks stand far apart shows each pane at its own line, though Scroll
// Together would take one to the other's partner.
void TestToolpath::summaryLineShowsEachPaneAtItsLine()
{
    // The same 500 short moves, but for the one that goes furthest out in X: line 400 in
    // file 1, line 86 in file 2. Scroll Together would show line 86 of file 1 beside file 2's.
    QList<QByteArray> lines1 = {"G21 G90", "G0 X0 Y0 Z5", "G1 Z-1 F100"};
    for (int i = 0; i < 500; ++i)
        lines1.append(QByteArray("G1 X%1 Y0").replace("%1", QByteArray::number(i % 7)));
    lines1.append("M30");
    QList<QByteArray> lines2 = lines1;
    const int line1 = 400, line2 = 86;
    lines1[line1 - 1] = "G1 X50 Y0";
    lines2[line2 - 1] = "G1 X60 Y0";
    const QByteArray a = lines1.join('\n') + '\n', b = lines2.join('\n') + '\n';
    w->loadBoth(a, b);
    QVERIFY(action(*w->form, "mnuScrollTogether")->isChecked());
    action(*w->form, "mnuCompareAligned")->trigger();
    QVERIFY(open());
    // Scroll Together follows the comparison once it is made.
    QTRY_VERIFY(!window->scene().marks(Side::File1).isEmpty());
    QListWidgetItem *further = nullptr;
    for (int i = 0; i < window->summaryList()->count() && !further; ++i) {
        QListWidgetItem *item = window->summaryList()->item(i);
        if (item->text().contains(QStringLiteral("line %1 / %2").arg(line1).arg(line2)))
            further = item;
    }
    QVERIFY(further);
    window->summaryList()->scrollToItem(further);
    QTest::mouseClick(window->summaryList()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      window->summaryList()->visualItemRect(further).center());
    QCoreApplication::processEvents();
    const std::array<std::pair<Pane *, int>, 2> shown
            = {{{w->form->f1, line1}, {w->form->f2, line2}}};
    for (const auto &[pane, line] : shown) {
        const long start = pane->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
        QCOMPARE(pane->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION,
                                     static_cast<unsigned long>(start)),
                 long(line - 1));
        // Still on screen once the panes have painted and Scroll Together had its say.
        QTest::qWait(50);
        const long top = pane->SendScintilla(QsciScintilla::SCI_GETFIRSTVISIBLELINE);
        const long lines = pane->SendScintilla(QsciScintilla::SCI_LINESONSCREEN);
        QVERIFY2(top <= line - 1 && line - 1 < top + lines,
                 qPrintable(QStringLiteral("%1: line %2 with lines %3 to %4 on screen")
                                    .arg(pane->objectName())
                                    .arg(line)
                                    .arg(top + 1)
                                    .arg(top + lines)));
    }
}

// A G81 cycle's hole in the top view: a circle of the tool's diameter about where it is drilled.
void TestToolpath::holeIsDrawnInTheTopView()
{
    const QByteArray drilling = "(T1 D=10 - drill)\nG21 G90\nT1 M6\nG0 X0 Y0 Z5\n"
                                "G1 Z-1 F100\nG1 X100\nG0 Z5\n"
                                "G81 R2 Z-3 X50 Y40 F50\nG80\nM30\n";
    w->loadBoth(drilling, drilling);
    QVERIFY(open());
    QCOMPARE(window->scene().program(Side::File2)->holes.size(), 1);
    const QImage picture = window->canvas()->grab().toImage();
    const QPoint centre = screenOf(50, 40, -3);
    const double radius = 5 * window->canvas()->camera().scale;
    // File 2's colour, smoothed into the white ground at the circle's edge.
    auto isFile2 = [&](QPoint at) {
        const QColor c = picture.pixelColor(at);
        return c != QColor(Qt::white) && c.red() > c.blue() + 40;
    };
    int onCircle = 0;
    for (int degrees = 0; degrees < 360; degrees += 10) {
        const double a = qDegreesToRadians(double(degrees));
        bool found = false;
        for (int d = -1; d <= 1 && !found; ++d)
            found = isFile2(centre
                            + QPoint(qRound((radius + d) * std::cos(a)),
                                     qRound((radius + d) * std::sin(a))));
        onCircle += found;
    }
    QVERIFY2(radius > 10 && onCircle >= 34,
             qPrintable(QStringLiteral("%1 of 36 at radius %2").arg(onCircle).arg(radius)));
    // Inside it, away from the rapid that leads to it, the ground.
    QCOMPARE(picture.pixelColor(centre - QPoint(qRound(radius / 2), qRound(radius / 2))),
             QColor(Qt::white));
}

void TestToolpath::pictureCanBeKept()
{
    w->loadBoth(kRectangle, kRectangleEdited);
    QVERIFY(open());
    // Save Picture offers a name beside file 2 and writes what it is given.
#ifdef VELKOR_HAVE_SVG
    const QString svg = w->dir.filePath("kept.svg");
#else
    const QString svg = w->dir.filePath("kept.png"); // a build without Qt SVG writes PNG only
#endif
    w->saveChooser.answers = {svg};
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(w->saveChooser.asked, 1);
    QCOMPARE(w->saveChooser.title, QStringLiteral("Save Picture"));
    QVERIFY(w->saveChooser.filter.contains("*.svg"));
#ifdef VELKOR_HAVE_SVG
    QVERIFY(w->read(svg).contains("File 2: b.nc"));
#else
    QVERIFY(w->read(svg).startsWith("\x89PNG"));
#endif
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Picture saved to ") + svg);
    // A place that cannot be written: a warning, and nothing else happens.
    w->saveChooser.answers = {w->dir.filePath("none/kept.png")};
    window->savePictureAction()->trigger();
    QCOMPARE(w->messages.shown.size(), 1);
    QVERIFY(w->messages.shown[0].text.contains("none/kept.png"));
    // Copy Picture: the picture as the window shows it, on the clipboard.
    QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
    const QImage copied = QGuiApplication::clipboard()->image();
    QCOMPARE(copied.size(), window->canvas()->size());
    QVERIFY(copied.pixelColor(screenOf(50, 0, -1)) == ToolpathScene::fileColours[Side::File2]);
    // On the picture's own menu too.
    QVERIFY(window->canvas()->actions().contains(window->savePictureAction()));
    QVERIFY(window->canvas()->actions().contains(window->copyPictureAction()));
}

void TestToolpath::keysInTheWindow_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("does");
    QTest::newRow("Esc closes") << int(Qt::Key_Escape) << 0 << "close";
    QTest::newRow("Ctrl+W closes") << int(Qt::Key_W) << int(Qt::ControlModifier) << "close";
    QTest::newRow("Ctrl+R compares") << int(Qt::Key_R) << int(Qt::ControlModifier) << "compare";
    QTest::newRow("Ctrl+Shift+R compares aligned")
            << int(Qt::Key_R) << int(Qt::ControlModifier | Qt::ShiftModifier) << "aligned";
    QTest::newRow("Alt+Down goes to the next difference")
            << int(Qt::Key_Down) << int(Qt::AltModifier) << "next";
    QTest::newRow("Ctrl+T goes back to the main window")
            << int(Qt::Key_T) << int(Qt::ControlModifier) << "main";
}

void TestToolpath::keysInTheWindow()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, does);
    w->loadBoth(kRectangle, kRectangleEdited);
    if (does == "next")
        action(*w->form, "mnuCompareAligned")->trigger();
    QVERIFY(open());
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    window->canvas()->setFocus();
    QTest::keyClick(window->canvas(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    if (does == "close") {
        QTRY_VERIFY(!w->form->toolpathWindow());
    } else if (does == "compare") {
        QVERIFY(!w->form->f1->differenceMarks().isEmpty());
    } else if (does == "aligned") {
        QCOMPARE(window->scene().marks(Side::File2).size(), 1);
    } else if (does == "next") {
        QTRY_COMPARE(window->scene().caret(Side::File2),
                     blockOfLine(*window->scene().program(Side::File2), 5));
    } else {
        QTRY_VERIFY(w->form->isActiveWindow());
    }
}

QTEST_MAIN(TestToolpath)
#include "tst_toolpath.moc"
