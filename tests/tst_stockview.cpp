// The toolpath window's Stock view through the real main window: key 5, the depths and lines
// under the pointer, a click selecting the blocks, the summary's figures as velkor-diff gives
// them, zoom, Cancel, and following an edit.
#include "commandrun.h"
#include "fakewindows.h"
#include "toolpathwindow.h"

#include <QClipboard>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QWheelEvent>

#include <cmath>

namespace {

// Two slots of a flat 6 mm end mill along X from 10 to 60: at Y10 down to Z-2 (lines 5 and
// 6) and at Y30 down to Z-1 (lines 9 and 10).
QByteArray twoSlots(const QByteArray &secondDepth, int commentLines)
{
    QByteArray text;
    for (int i = 0; i < commentLines; ++i)
        text += "(setup note)\n";
    text += "G21 G90 G17\n"
            "(T1 D=6 CR=0 - ZMIN=-2)\n"
            "T1 M6\n"
            "G0 X10 Y10 Z5\n"
            "G1 Z-2 F100\n"
            "G1 X60 Y10\n"
            "G0 Z5\n"
            "G0 X10 Y30\n"
            "G1 Z"
            + secondDepth
            + "\n"
              "G1 X60 Y30\n"
              "G0 Z5\n"
              "M30\n";
    return text;
}

// File 2 cuts the second slot 0.4 deeper, and its lines stand 30 further down.
const QByteArray kFirst = twoSlots("-1", 0);
const QByteArray kSecond = twoSlots("-1.4", 30);

// Many passes of a wide cutter over the whole stock: long enough to sweep that a Cancel comes
// while it runs.
QByteArray longSweep()
{
    QByteArray text = "G21 G90 G17\n(T1 D=40 CR=0 - ZMIN=-1)\nT1 M6\nG0 X0 Y0 Z5\nG1 Z-1 F100\n";
    // Each pass a little apart from the others, so that none repeats one before it.
    for (int i = 0; i < 4000; ++i)
        text += QStringLiteral("G1 X%1 Y%2\n").arg(i % 2 ? 0 : 100).arg(i * 0.01).toUtf8();
    return text + "M30\n";
}

} // namespace

class TestStockView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void key5ShowsTheStock();
    void summaryHasVelkorDiffsFigures();
    void hoverNamesDepthsAndLines_data();
    void hoverNamesDepthsAndLines();
    void clickSelectsBothBlocks();
    void zoomKeepsThePlaceUnderThePointer();
    void pictureCanBeKept();
    void cancelStopsTheReading();
    void anEditIsFollowed();
    void key5AfterAnEditShowsTheEditedText();
    void aCancelAfterAnEditShowsNoStaleStock();

private:
    void openStock();
    QPoint screenOf(double x, double y) const;
    void hoverAt(QPoint at) const;
    QString summaryText() const;

    std::unique_ptr<WindowFixture> w;
    ToolpathWindow *window = nullptr;
    StockView *stock = nullptr;
};

void TestStockView::init()
{
    w = std::make_unique<WindowFixture>();
    QSettings(QStringLiteral("Velkor"), QStringLiteral("Velkor"))
            .remove(QStringLiteral("toolpath"));
    QVERIFY(QTest::qWaitForWindowActive(w->form.get()));
}

void TestStockView::cleanup()
{
    w.reset();
    window = nullptr;
    stock = nullptr;
    QVERIFY(noWindowsLeft());
}

// Ctrl+T, then key 5 with the focus in the picture, as the user opens it.
void TestStockView::openStock()
{
    action(*w->form, "mnuToolpath")->trigger();
    window = w->form->toolpathWindow();
    QVERIFY(window);
    window->resize(900, 600);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    window->canvas()->setFocus();
    QTest::keyClick(window->canvas(), Qt::Key_5);
    stock = window->stockView();
    QVERIFY(window->isStockShown());
    QVERIFY(stock->isVisible());
}

QPoint TestStockView::screenOf(double x, double y) const
{
    const NcStockGrid &g = stock->reading()->stocks[Side::File1].grid;
    const QRectF &map = stock->map();
    const double scale = map.width() / (g.box.max[0] - g.box.min[0]);
    return QPointF(map.left() + (x - g.box.min[0]) * scale,
                   map.bottom() - (y - g.box.min[1]) * scale)
            .toPoint();
}

void TestStockView::hoverAt(QPoint at) const
{
    QTest::mouseMove(window->windowHandle(), stock->mapTo(window, at));
}

QString TestStockView::summaryText() const
{
    QStringList lines;
    for (int i = 0; i < window->summaryList()->count(); ++i)
        lines << window->summaryList()->item(i)->text();
    return lines.join('\n');
}

void TestStockView::key5ShowsTheStock()
{
    w->loadBoth(kFirst, kSecond);
    openStock();
    QVERIFY(window->stockViewAction()->isChecked());
    QTRY_VERIFY(!stock->isReading());
    const StockReading *r = stock->reading();
    QVERIFY(r && !r->cancelled);
    QVERIFY(r->difference && r->difference->differs());
    // 0.4 deeper, at a place that the same block of each program cut last.
    QCOMPARE(QString::number(r->difference->deeper.depth, 'f', 3), QStringLiteral("0.400"));
    QVERIFY(r->difference->deeper.line1 == 9 || r->difference->deeper.line1 == 10);
    QCOMPARE(r->difference->deeper.line2, r->difference->deeper.line1 + 30);
    // The deeper slot in the colour of "cuts deeper", the slot both cut alike in grey.
    const QImage shot = stock->grab().toImage();
    const QColor deeper = shot.pixelColor(screenOf(35, 30));
    QVERIFY2(deeper.red() > deeper.blue() + 60, qPrintable(deeper.name()));
    const QColor same = shot.pixelColor(screenOf(35, 10));
    QVERIFY2(std::abs(same.red() - same.blue()) < 10, qPrintable(same.name()));
    // Back to the paths with key 1.
    QTest::keyClick(stock, Qt::Key_1);
    QVERIFY(!window->isStockShown());
    QVERIFY(window->canvas()->isVisible());
}

// The window and velkor-diff say the same of the same pair, in the same words.
void TestStockView::summaryHasVelkorDiffsFigures()
{
    w->loadBoth(kFirst, kSecond);
    openStock();
    QTRY_VERIFY(!stock->isReading());
    const CommandRun run = runCommand(
            QStringLiteral(VELKOR_DIFF),
            {QStringLiteral("--stock"), QStringLiteral("a.nc"), QStringLiteral("b.nc")},
            w->dir.path());
    QCOMPARE(run.status, 1);
    QVERIFY(run.err.isEmpty());
    const QString summary = summaryText();
    const QList<QByteArray> lines = run.out.trimmed().split('\n');
    QVERIFY(lines.size() >= 3);
    QVERIFY2(summary.contains(QString::fromUtf8(run.out.trimmed())), qPrintable(summary));
    // The place where File 2 cuts deeper goes to its blocks, each pane at its own line.
    QListWidgetItem *deeper = nullptr;
    for (int i = 0; i < window->summaryList()->count() && !deeper; ++i) {
        if (window->summaryList()->item(i)->text().startsWith("b.nc cuts deeper"))
            deeper = window->summaryList()->item(i);
    }
    QVERIFY(deeper);
    window->summaryList()->scrollToItem(deeper);
    QTest::mouseClick(window->summaryList()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      window->summaryList()->visualItemRect(deeper).center());
    const qint32 line1 = stock->reading()->difference->deeper.line1;
    for (const auto &[pane, line] :
         {std::pair {w->form->f1, line1}, std::pair {w->form->f2, line1 + 30}}) {
        const long start = pane->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
        QCOMPARE(pane->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION,
                                     static_cast<unsigned long>(start)),
                 long(line - 1));
    }
}

void TestStockView::hoverNamesDepthsAndLines_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QString>("says");
    QTest::newRow("the slot cut 0.4 deeper")
            << 35.0 << 30.0 << "File 1 depth 1.000 (line 10), File 2 depth 1.400 (line 40)";
    QTest::newRow("the slot both cut alike")
            << 35.0 << 10.0 << "File 1 depth 2.000 (line 6), File 2 depth 2.000 (line 36)";
    QTest::newRow("between the slots")
            << 35.0 << 20.0 << "File 1 depth 0.000 (not cut), File 2 depth 0.000 (not cut)";
}

void TestStockView::hoverNamesDepthsAndLines()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QString, says);
    w->loadBoth(kFirst, kSecond);
    openStock();
    QTRY_VERIFY(!stock->isReading());
    const QPoint at = screenOf(x, y);
    hoverAt(at);
    // The place is named by the centre of the cell under the pointer: the one at (x, y), or
    // one beside it where the pointer's whole pixel stands over several cells.
    const NcStockGrid &g = stock->reading()->stocks[Side::File1].grid;
    QTRY_VERIFY(window->statusBar()->currentMessage().endsWith(QStringLiteral(": ") + says));
    static const QRegularExpression named(QStringLiteral("^X(-?[0-9.]+) Y(-?[0-9.]+): "));
    const QRegularExpressionMatch m = named.match(window->statusBar()->currentMessage());
    QVERIFY2(m.hasMatch(), qPrintable(window->statusBar()->currentMessage()));
    const double namedX = m.captured(1).toDouble(), namedY = m.captured(2).toDouble();
    const qint64 cell = g.cellAt(namedX, namedY);
    QVERIFY(cell >= 0);
    QCOMPARE(m.captured(1), QString::number(g.x(qint32(cell % g.nx)), 'f', 3));
    QCOMPARE(m.captured(2), QString::number(g.y(qint32(cell / g.nx)), 'f', 3));
    // Within a pixel and a cell of the place pointed at.
    const double pixel = (g.box.max[0] - g.box.min[0]) / stock->map().width();
    const double near = pixel + g.cell;
    QVERIFY2(std::abs(namedX - x) <= near && std::abs(namedY - y) <= near,
             qPrintable(window->statusBar()->currentMessage()));
    // Off the stock, nothing is named.
    hoverAt(QPoint(2, stock->height() / 2));
    QTRY_COMPARE(window->statusBar()->currentMessage(), QString());
}

void TestStockView::clickSelectsBothBlocks()
{
    w->loadBoth(kFirst, kSecond);
    openStock();
    QTRY_VERIFY(!stock->isReading());
    QTest::mouseClick(stock, Qt::LeftButton, Qt::NoModifier, screenOf(35, 30));
    for (const auto &[pane, text] :
         {std::pair {w->form->f1, "G1 X60 Y30"}, std::pair {w->form->f2, "G1 X60 Y30"}}) {
        QCOMPARE(pane->selectedText(), QString::fromLatin1(text));
    }
    const long start = w->form->f2->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
    QCOMPARE(w->form->f2->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION,
                                        static_cast<unsigned long>(start)),
             39L);
}

// A notch of the wheel keeps the place under the pointer there, as in the other views.
void TestStockView::zoomKeepsThePlaceUnderThePointer()
{
    w->loadBoth(kFirst, kSecond);
    openStock();
    QTRY_VERIFY(!stock->isReading());
    const QPoint at = screenOf(20, 30);
    const QString before = stock->describe(at);
    const double width = stock->map().width();
    for (const int notches : {2, -1}) {
        QWheelEvent wheel(at, stock->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(stock, &wheel);
        QCOMPARE(stock->describe(at), before);
    }
    QCOMPARE(stock->map().width(), width * 1.25);
    action(*window, "fit")->trigger();
    QCOMPARE(stock->map().width(), width);
}

// Save Picture and Copy Picture keep the stock as the view shows it, not the paths.
void TestStockView::pictureCanBeKept()
{
    w->loadBoth(kFirst, kSecond);
    openStock();
    QTRY_VERIFY(!stock->isReading());
    const QImage shown = stock->grab().toImage();
    const QString path = w->dir.filePath(QStringLiteral("kept.png"));
    w->saveChooser.answers = {path};
    window->savePictureAction()->trigger();
    QVERIFY(w->saveChooser.start.endsWith(QStringLiteral("b-stock.png")));
    const QImage saved(path);
    QCOMPARE(saved.size(), stock->size());
    window->copyPictureAction()->trigger();
    const QImage copied = QGuiApplication::clipboard()->image();
    for (const QPoint at : {screenOf(35, 30), screenOf(35, 10), screenOf(35, 20)}) {
        QCOMPARE(saved.pixelColor(at), shown.pixelColor(at));
        QCOMPARE(copied.pixelColor(at), shown.pixelColor(at));
    }
}

void TestStockView::cancelStopsTheReading()
{
    w->loadBoth(longSweep(), longSweep());
    openStock();
    QVERIFY(stock->isReading());
    auto *cancel = window->statusBar()->findChild<QPushButton *>(QStringLiteral("cancel"));
    QVERIFY(cancel);
    QTRY_VERIFY(cancel->isVisible());
    QTest::mouseClick(cancel, Qt::LeftButton);
    // Stopped within a moment, not at the end of the sweep.
    QTRY_VERIFY_WITH_TIMEOUT(!stock->isReading(), 3000);
    QVERIFY(!cancel->isVisible());
    QVERIFY(stock->reading()->cancelled);
    QVERIFY(summaryText().contains(QStringLiteral("Stock: not read (cancelled)")));
    QVERIFY(!summaryText().contains(QStringLiteral("removed:")));
    QVERIFY(stock->describe(QPoint(stock->width() / 2, stock->height() / 2)).isEmpty());
    // Chosen again, both programs are swept again (not a stock of nothing, done at once).
    window->stockViewAction()->trigger();
    QTest::qWait(200);
    QVERIFY(stock->isReading());
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!stock->isReading(), 3000);
    QVERIFY(stock->reading()->cancelled);
}

// Half a second after the typing stops, the stock is read again from the panes as they are.
void TestStockView::anEditIsFollowed()
{
    w->loadBoth(kFirst, kSecond);
    openStock();
    QTRY_VERIFY(!stock->isReading());
    Pane *pane = w->form->f2;
    const qsizetype at = pane->text().indexOf(QStringLiteral("Z-1.4"));
    QVERIFY(at > 0);
    pane->setFocus();
    pane->SendScintilla(QsciScintilla::SCI_SETSEL, static_cast<unsigned long>(at + 4),
                        long(at + 5));
    pane->SendScintilla(QsciScintilla::SCI_REPLACESEL, uintptr_t(0), "8");
    QVERIFY(stock->isOutOfDate());
    QVERIFY(stock->describe(screenOf(35, 30)).endsWith(QStringLiteral("(before the edit)")));
    QTRY_VERIFY(!stock->isOutOfDate() && !stock->isReading());
    QVERIFY2(stock->describe(screenOf(35, 30))
                     .endsWith(QStringLiteral("File 2 depth 1.800 (line 40)")),
             qPrintable(stock->describe(screenOf(35, 30))));
    QVERIFY(summaryText().contains(QStringLiteral("at most 0.800 mm")));
}

// Asked for while the paths still wait for the typing to stop: the stock is of the text as it
// is, not of the paths read before the edit.
void TestStockView::key5AfterAnEditShowsTheEditedText()
{
    w->loadBoth(kFirst, kSecond);
    action(*w->form, "mnuToolpath")->trigger();
    window = w->form->toolpathWindow();
    QVERIFY(window);
    window->resize(900, 600);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    Pane *pane = w->form->f2;
    const qsizetype at = pane->text().indexOf(QStringLiteral("Z-1.4"));
    QVERIFY(at > 0);
    pane->SendScintilla(QsciScintilla::SCI_SETSEL, static_cast<unsigned long>(at + 4),
                        long(at + 5));
    pane->SendScintilla(QsciScintilla::SCI_REPLACESEL, uintptr_t(0), "8");
    QVERIFY(window->isOutOfDate());
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    window->canvas()->setFocus();
    QVERIFY(window->isOutOfDate());
    QTest::keyClick(window->canvas(), Qt::Key_5);
    stock = window->stockView();
    // The paths are read again at once, and the stock swept from them: no stock of the text
    // before the edit is shown as the stock of the text as it is.
    QVERIFY(!window->isOutOfDate());
    QTRY_VERIFY(!stock->isReading());
    QVERIFY(!stock->isOutOfDate());
    QCOMPARE(QString::number(stock->reading()->difference->deeper.depth, 'f', 3),
             QStringLiteral("0.800"));
    QVERIFY2(stock->describe(screenOf(35, 30))
                     .endsWith(QStringLiteral("File 2 depth 1.800 (line 40)")),
             qPrintable(stock->describe(screenOf(35, 30))));
}

// The sweep of the edited texts cancelled: what the summary and the picture show is not the
// stock of the texts before the edit, given as if it were current; an edit after it is swept
// as velkor-diff --stock sweeps the texts.
void TestStockView::aCancelAfterAnEditShowsNoStaleStock()
{
    w->loadBoth(kFirst, kSecond);
    openStock();
    QTRY_VERIFY(!stock->isReading());
    QVERIFY(summaryText().contains(QStringLiteral("at most 0.400 mm")));
    Pane *pane = w->form->f2;
    pane->setFocus();
    pane->SendScintilla(QsciScintilla::SCI_SELECTALL);
    const QByteArray longer = longSweep();
    pane->SendScintilla(QsciScintilla::SCI_REPLACESEL, uintptr_t(0), longer.constData());
    QVERIFY(stock->isOutOfDate());
    QTRY_VERIFY(!window->isOutOfDate() && stock->isReading());
    auto *cancel = window->statusBar()->findChild<QPushButton *>(QStringLiteral("cancel"));
    QVERIFY(cancel);
    QTRY_VERIFY(cancel->isVisible());
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!stock->isReading(), 3000);
    QVERIFY2(!summaryText().contains(QStringLiteral("at most 0.400 mm")),
             qPrintable(summaryText()));
    QVERIFY(summaryText().contains(QStringLiteral("Stock: not read (cancelled)")));
    QVERIFY(stock->describe(screenOf(35, 30)).isEmpty());
    const QByteArray edited = QByteArray(kSecond).replace("Z-1.4", "Z-1.8");
    pane->SendScintilla(QsciScintilla::SCI_SELECTALL);
    pane->SendScintilla(QsciScintilla::SCI_REPLACESEL, uintptr_t(0), edited.constData());
    QTRY_VERIFY(!window->isOutOfDate() && !stock->isOutOfDate() && !stock->isReading());
    QFile b(w->dir.filePath(QStringLiteral("b.nc")));
    QVERIFY(b.open(QIODevice::WriteOnly));
    b.write(edited);
    b.close();
    const CommandRun run = runCommand(
            QStringLiteral(VELKOR_DIFF),
            {QStringLiteral("--stock"), QStringLiteral("a.nc"), QStringLiteral("b.nc")},
            w->dir.path());
    QCOMPARE(QString::fromUtf8(stock->reading()->report), QString::fromUtf8(run.out));
    QVERIFY(summaryText().contains(QStringLiteral("at most 0.800 mm")));
}

QTEST_MAIN(TestStockView)
#include "tst_stockview.moc"
