// Times the toolpath window in the real main window on a large pair of NC programs: from
// Ctrl+T to the first complete picture of both paths with the marks of a Compare Aligned on
// them, frames while zooming and panning, and a click on a segment until its block is selected
// in its pane; then key 5 until the Stock view's first picture, set against the paths' own.
// Set against GNU diff -i on the same files in the same run.
//
//   velkortoolpathbench [--reps N] A B
#include "benchtools.h"
#include "benchwindow.h"
#include "form1.h"
#include "memorysettings.h"
#include "pane.h"
#include "toolpathwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cstdio>

namespace {

using BenchTools::print;

using BenchTools::median;
using BenchTools::Unasked;

struct Window : BenchTools::BenchWindow
{
    void compareAligned()
    {
        form.findChild<QAction *>(QStringLiteral("mnuCompareAligned"))->trigger();
        while (form.alignedView().isRunning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!form.alignedView().comparison())
            Unasked::fail("no comparison");
    }

    // Ctrl+T until the window has drawn both paths with the marks on them.
    double firstPicture()
    {
        if (ToolpathWindow *old = form.toolpathWindow()) {
            delete old;
            QCoreApplication::processEvents();
        }
        QElapsedTimer timer;
        timer.start();
        form.findChild<QAction *>(QStringLiteral("mnuToolpath"))->trigger();
        ToolpathWindow *window = form.toolpathWindow();
        QCoreApplication::processEvents();
        window->canvas()->repaint();
        const double ms = timer.nsecsElapsed() / 1e6;
        const ToolpathScene &scene = window->scene();
        if (!scene.program(Side::File1) || !scene.program(Side::File2)
            || scene.marks(Side::File1).isEmpty())
            Unasked::fail("the picture lacks a path or the marks");
        return ms;
    }

    // Key 5 in the window just opened until the stock of both programs is drawn.
    double firstStockPicture()
    {
        ToolpathWindow *window = form.toolpathWindow();
        QElapsedTimer timer;
        timer.start();
        window->stockViewAction()->trigger();
        while (window->stockView()->isReading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        window->stockView()->repaint();
        const double ms = timer.nsecsElapsed() / 1e6;
        const StockReading *stock = window->stockView()->reading();
        if (!stock || stock->cancelled || !stock->difference)
            Unasked::fail("the Stock view lacks a stock");
        return ms;
    }
};

// Zooming in and out about points across the picture, and dragging it, one frame each.
QList<double> frameMs(ToolpathCanvas *canvas)
{
    QList<double> times;
    const QPointF middle(canvas->width() / 2.0, canvas->height() / 2.0);
    auto wheel = [&](QPointF at, int notches) {
        QWheelEvent event(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &event);
    };
    QPointF dragFrom;
    auto mouse = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, canvas->mapToGlobal(at), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    };
    auto frame = [&](const std::function<void()> &step) {
        QElapsedTimer timer;
        timer.start();
        step();
        canvas->repaint();
        times.append(timer.nsecsElapsed() / 1e6);
    };
    const QPointF spots[]
            = {middle, middle * 0.5, middle * 1.5, {middle.x() * 0.4, middle.y() * 1.6}};
    for (int i = 0; i < 12; ++i)
        frame([&] { wheel(spots[i % 4], 1); });
    mouse(QEvent::MouseButtonPress, middle, Qt::LeftButton);
    dragFrom = middle;
    for (int i = 0; i < 13; ++i) {
        frame([&] {
            dragFrom += QPointF(23, -17);
            mouse(QEvent::MouseMove, dragFrom, Qt::LeftButton);
        });
    }
    mouse(QEvent::MouseButtonRelease, dragFrom, Qt::NoButton);
    for (int i = 0; i < 15; ++i)
        frame([&] { wheel(spots[(i + 1) % 4], -1); });
    mouse(QEvent::MouseButtonPress, middle, Qt::LeftButton);
    dragFrom = middle;
    for (int i = 0; i < 10; ++i) {
        frame([&] {
            dragFrom += QPointF(-31, 19);
            mouse(QEvent::MouseMove, dragFrom, Qt::LeftButton);
        });
    }
    mouse(QEvent::MouseButtonRelease, dragFrom, Qt::NoButton);
    return times;
}

// A click on points of the path spread over both programs, each until the block is selected
// in its pane and the pane and the picture are painted.
QList<double> clickMs(Window &w, ToolpathWindow *window)
{
    ToolpathCanvas *canvas = window->canvas();
    canvas->fit();
    canvas->repaint();
    const ToolpathScene &scene = window->scene();
    QList<double> times;
    for (int i = 0; i < 20; ++i) {
        const Side side = i % 2 ? Side::File2 : Side::File1;
        const ToolpathProgram &p = *scene.program(side);
        const auto point = qint32((p.points.size() - 1) * (i + 1) / 22);
        const QPointF at = scene.screenPoint(side, point, canvas->size(), canvas->camera());
        Pane *pane = side == Side::File1 ? w.form.f1 : w.form.f2;
        const long before = pane->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
        QElapsedTimer timer;
        timer.start();
        QMouseEvent press(QEvent::MouseButtonPress, at, canvas->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, canvas->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &press);
        QApplication::sendEvent(canvas, &release);
        w.form.f1->repaint();
        w.form.f2->repaint();
        canvas->repaint();
        times.append(timer.nsecsElapsed() / 1e6);
        if (pane->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART) == before
            && scene.caret(side) < 0)
            Unasked::fail("a click selected nothing");
    }
    return times;
}

} // namespace

int main(int argc, char *argv[])
{
    applyMemorySettings(argv); // as the program does
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const int reps = BenchTools::takeReps(args, 3);
    if (args.size() != 2 || reps < 1) {
        std::fprintf(stderr, "usage: velkortoolpathbench [--reps N] A B\n");
        return 2;
    }
    const QString a = args[0], b = args[1];

    QList<double> first, stock, diff, frames, clicks;
    Window w;
    w.form.openFile(Side::File1, a);
    w.form.openFile(Side::File2, b);
    w.compareAligned();
    const qint64 beforeToolpath = BenchTools::peakRssBytes();
    for (int i = 0; i < reps; ++i) {
        first.append(w.firstPicture());
        diff.append(BenchTools::diffIMs(a, b));
    }
    ToolpathWindow *window = w.form.toolpathWindow();
    window->resize(1200, 900);
    QCoreApplication::processEvents();
    window->canvas()->fit();
    window->canvas()->repaint();
    frames = frameMs(window->canvas());
    clicks = clickMs(w, window);
    const qint64 input = QFileInfo(a).size() + QFileInfo(b).size();
    const qint64 pathsPeak = BenchTools::peakRssBytes();
    const qsizetype segments = window->scene().program(Side::File1)->points.size()
            + window->scene().program(Side::File2)->points.size();
    // The Stock view last, so that the figures above are of the paths alone.
    for (int i = 0; i < reps; ++i) {
        w.firstPicture();
        stock.append(w.firstStockPicture());
    }

    print("toolpath_points", double(segments));
    print("toolpath_first_picture_ms", median(first));
    print("toolpath_diff_i_ms", median(diff));
    print("toolpath_first_picture_vs_diff_i", median(first) / median(diff));
    print("toolpath_stock_first_picture_ms", median(stock));
    print("toolpath_stock_first_picture_vs_paths", median(stock) / median(first));
    print("toolpath_frame_ms", median(frames));
    print("toolpath_frame_max_ms", *std::max_element(frames.begin(), frames.end()));
    print("toolpath_click_ms", median(clicks));
    print("toolpath_click_max_ms", *std::max_element(clicks.begin(), clicks.end()));
    print("toolpath_peak_rss_before_window_vs_input_bytes", double(beforeToolpath) / double(input));
    print("toolpath_peak_rss_vs_input_bytes", double(pathsPeak) / double(input));
    print("toolpath_stock_peak_rss_vs_input_bytes",
          double(BenchTools::peakRssBytes()) / double(input));
    return 0;
}
