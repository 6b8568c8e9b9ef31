// The toolpath window through the real main window: opening it, the views, clicks and the
// caret linked to the panes, and the marks of Compare Aligned.
#include "fakewindows.h"
#include "toolpathwindow.h"

#include <QListWidget>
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
    void placedBesideTheMainWindow_data();
    void placedBesideTheMainWindow();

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
    w->form->mnuToolpath->trigger();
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
    QVERIFY(window->scene().program(0));
    QVERIFY(window->scene().program(1));
    // The main window keeps its layout and takes keys while the toolpath window is open.
    QCOMPARE(w->form->f1->geometry(), pane);
    QVERIFY(w->form->isEnabled());
    // A second Ctrl+T brings the same window forward.
    w->form->mnuToolpath->trigger();
    QCOMPARE(w->form->toolpathWindow(), window);
}

void TestToolpath::oneProgramAlone()
{
    w->load(w->form->mnuOpen1, QStringLiteral("a.nc"), kRectangle);
    QVERIFY(open());
    QVERIFY(window->scene().program(0));
    QVERIFY(!window->scene().program(1));
    // Drawn in file 1's colour along the bottom side.
    QCOMPARE(pixelAt(screenOf(50, 0, -1)), ToolpathScene::fileColours[0]);
}

// Right of a long file name's legend, a narrow window would leave the path a sliver: it goes
// below the legend instead, across the window's width, with none of it covered.
void TestToolpath::aNarrowWindowFitsThePathBelowTheLegend()
{
    w->load(w->form->mnuOpen1, QStringLiteral("a-program-with-a-long-name-as-cam-writes-them.nc"),
            kRectangle);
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
        QCOMPARE(pixelAt(at), ToolpathScene::fileColours[0]);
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
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("line");
    QTest::newRow("both files cut there: file 2, drawn on top")
            << QPointF(50, 0) << QPoint() << 1 << 4;
    QTest::newRow("file 1 alone") << QPointF(50, 50) << QPoint() << 0 << 6;
    QTest::newRow("file 2 alone") << QPointF(50, 55) << QPoint() << 1 << 6;
    QTest::newRow("a few pixels beside file 2's segment")
            << QPointF(100, 55) << QPoint(3, 0) << 1 << 5;
}

void TestToolpath::clickSelectsTheBlockInItsPane()
{
    QFETCH(QPointF, at);
    QFETCH(QPoint, nudge);
    QFETCH(int, side);
    QFETCH(int, line);
    w->loadBoth(kRectangle, kRectangleEdited);
    QVERIFY(open());
    QTest::mouseClick(window->canvas(), Qt::LeftButton, Qt::NoModifier,
                      screenOf(at.x(), at.y(), -1) + nudge);
    Pane *pane = side == 0 ? w->form->f1 : w->form->f2;
    Pane *other = side == 0 ? w->form->f2 : w->form->f1;
    const QByteArray text = side == 0 ? kRectangle : kRectangleEdited;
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
    QTRY_COMPARE(window->scene().caret(0), blockOfLine(*window->scene().program(0), 6));
    QTRY_COMPARE(pixelAt(screenOf(50, 50, -1)), caret);
    QCOMPARE(pixelAt(screenOf(0, 50, -1)), ToolpathScene::fileColours[0]); // the dot's middle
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
    const QColor changed = ToolpathScene::markColour(ToolpathMark::Changed, 0);
    QVERIFY(window->scene().marks(0).isEmpty());
    QVERIFY(pixelAt(beside) != changed);

    w->form->mnuCompareAligned->trigger();
    for (int side = 0; side < 2; ++side) {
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
    QVERIFY(window->scene().marks(0).isEmpty());
    QVERIFY(window->scene().marks(1).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!window->isOutOfDate(), 3 * ToolpathWindow::quietMs);
    QVERIFY(window->scene().marks(0).isEmpty());
    QCOMPARE(window->scene().bounds(ToolpathView::Top).right(), 300.0);
    QTRY_VERIFY(pixelAt(beside) != changed);
}

void TestToolpath::nextDifferenceMovesTheMark()
{
    w->loadBoth(kRectangle, kRectangleEdited);
    QVERIFY(open());
    w->form->mnuCompareAligned->trigger();
    w->form->f1->setFocus();
    w->form->f1->SendScintilla(QsciScintilla::SCI_GOTOPOS, 0UL);
    w->form->mnuNextDifference->trigger();
    for (int side = 0; side < 2; ++side)
        QTRY_COMPARE(window->scene().caret(side), blockOfLine(*window->scene().program(side), 5));
}

void TestToolpath::summaryLinesGoToTheirBlocks()
{
    w->loadBoth(kRectangle, kRectangleEdited);
    QVERIFY(open());
    const QListWidget *list = window->summaryList();
    QVERIFY(list->count() > 3);
    // The figures that differ, in words first, then each program's figures under its name.
    QCOMPARE(list->item(0)->text(), QStringLiteral("5 figures differ:"));
    QListWidgetItem *deeper = list->item(1);
    QCOMPARE(deeper->text(),
             QStringLiteral("  cuts 10 mm further out in Y (Y max 50.000 → 60.000, line 5 / 5)"));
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
    QCOMPARE(window->scene().caret(1), blockOfLine(*window->scene().program(1), 5));
    // A line that names no block goes nowhere.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(0)).center());
    QCOMPARE(window->scene().caret(1), blockOfLine(*window->scene().program(1), 5));
}

void TestToolpath::placedBesideTheMainWindow_data()
{
    QTest::addColumn<QRect>("owner");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("expected");
    const QRect screen(0, 0, 1920, 1080);
    QTest::newRow("room on the right") << QRect(100, 50, 800, 600) << QSize(900, 700)
                                       << QRect(908, 50, 900, 700);
    QTest::newRow("room only on the left") << QRect(1000, 100, 800, 600) << QSize(900, 700)
                                           << QRect(92, 100, 900, 700);
    QTest::newRow("room for half its width on the right: narrower beside it")
            << QRect(700, 380, 500, 300) << QSize(1200, 700) << QRect(1208, 380, 712, 700);
    QTest::newRow("more room on the left: narrower there")
            << QRect(1100, 0, 500, 300) << QSize(1200, 700) << QRect(0, 0, 1092, 700);
    QTest::newRow("no room on either side: as far right as it goes")
            << QRect(300, 0, 1300, 900) << QSize(900, 700) << QRect(1020, 0, 900, 700);
    QTest::newRow("lower than the screen allows: moved up")
            << QRect(0, 800, 800, 200) << QSize(900, 700) << QRect(808, 380, 900, 700);
    QTest::newRow("larger than the screen: made to fit, beside it")
            << QRect(0, 0, 800, 600) << QSize(2500, 1500) << QRect(808, 0, 1112, 1080);
    QTest::newRow("larger than the screen, no room beside: the whole screen")
            << QRect(0, 0, 1900, 1000) << QSize(2500, 1500) << QRect(0, 0, 1920, 1080);
    QVERIFY(screen.isValid());
}

void TestToolpath::placedBesideTheMainWindow()
{
    QFETCH(QRect, owner);
    QFETCH(QSize, size);
    QFETCH(QRect, expected);
    const QRect screen(0, 0, 1920, 1080);
    const QRect at = ToolpathWindow::besideRect(owner, size, screen);
    QCOMPARE(at, expected);
    QVERIFY(screen.contains(at));
}

QTEST_MAIN(TestToolpath)
#include "tst_toolpath.moc"
