// Times Compare Aligned in the real main window on large NC programs: the command until the
// report pane is filled and the marks are set, Next Difference, and typing into a marked pane.
// The comparisons are set against GNU diff -i run on the same files in the same run.
//
//   velkoralignedbench [--reps N] A B SHIFTED [UNRELATED]
//       A and B: a pair with about 10,000 differences; SHIFTED: A with one block put in at the
//       top. Medians over N runs. UNRELATED: a program of A's size that shares nothing with it,
//       compared in a fresh process for its peak memory.
//   velkoralignedbench --peak-rss A B
//       one Compare Aligned in a fresh process; prints peak RSS bytes and the command's ms
//   velkoralignedbench --progress A B
//       one Compare Aligned; prints how long its progress bar stood still at most, and where,
//       against the whole run, in the engine and after it: a bar that moves with the work
//       stands still for short stretches
#include "aligned/alignedview.h"
#include "benchtools.h"
#include "benchwindow.h"
#include "form1.h"
#include "memorysettings.h"
#include "pane.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace {

using BenchTools::print;

using BenchTools::Unasked;

struct Window : BenchTools::BenchWindow
{
    // A file that does not load is told in a message, which ends the run.
    void open(Side side, const QString &path) { form.openFile(side, path); }

    // Compare Aligned until its report and marks are in, as the user waits for it.
    double compareAligned()
    {
        QElapsedTimer timer;
        timer.start();
        form.findChild<QAction *>(QStringLiteral("mnuCompareAligned"))->trigger();
        while (form.alignedView().isRunning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double ms = timer.nsecsElapsed() / 1e6;
        if (!form.alignedView().comparison() || form.rr->utf8Text().isEmpty())
            Unasked::fail("no report");
        return ms;
    }

    void repaintPanes()
    {
        for (Pane *pane : {form.f1, form.f2, form.rr})
            pane->repaint();
    }
};

using BenchTools::median;

// Next Difference from the top of file 1, the panes painted after each.
QList<double> nextDifferenceMs(Window &w, int count)
{
    Form1 &form = w.form;
    form.f1->setFocus();
    form.f1->SendScintilla(QsciScintilla::SCI_GOTOPOS, 0UL);
    QCoreApplication::processEvents();
    QList<double> times;
    for (int i = 0; i < count; ++i) {
        QElapsedTimer timer;
        timer.start();
        form.findChild<QAction *>(QStringLiteral("mnuNextDifference"))->trigger();
        w.repaintPanes();
        times.append(timer.nsecsElapsed() / 1e6);
    }
    if (form.alignedView().currentDifference() != count - 1)
        Unasked::fail("Next Difference did not move");
    return times;
}

// One keystroke in the middle of file 1 while it carries the marks of a comparison: the key,
// taking the marks away, and painting the pane.
double markedKeystrokeMs(Window &w)
{
    Pane *pane = w.form.f1;
    pane->setFocus();
    const auto middle = pane->SendScintilla(QsciScintilla::SCI_GETLENGTH) / 2;
    pane->SendScintilla(QsciScintilla::SCI_GOTOPOS, static_cast<unsigned long>(middle));
    QCoreApplication::processEvents();
    const double ms = BenchTools::typeKeyMs(pane, true);
    if (!w.form.alignedView().marks(*pane, MarkKind::Changed).isEmpty())
        Unasked::fail("the keystroke left the marks");
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    applyMemorySettings(argv); // as the program does
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.value(0) == "--peak-rss" && args.size() == 3) {
        Window w;
        w.open(Side::File1, args[1]);
        w.open(Side::File2, args[2]);
        const double ms = w.compareAligned();
        std::printf("%lld %.3f\n", static_cast<long long>(BenchTools::peakRssBytes()), ms);
        return 0;
    }
    if (args.value(0) == "--progress" && args.size() == 3) {
        Window w;
        w.open(Side::File1, args[1]);
        w.open(Side::File2, args[2]);
        QElapsedTimer clock;
        std::mutex hold;
        QList<std::pair<qint64, int>> told; // ms, permille
        w.form.alignedView().workerHook = [&](int permille) {
            const std::lock_guard lock(hold);
            if (told.isEmpty() || told.last().second != permille)
                told.append({clock.elapsed(), permille});
        };
        clock.start();
        const double ms = w.compareAligned();
        told.append({qint64(ms), 1000});
        // The longest stretch overall, and after the engine: the window's own stages.
        qint64 longest = 0;
        qint64 longestAfter = 0;
        qint64 longestEngine = 0;
        int engineAt = 0;
        int at = 0;
        for (qsizetype k = 1; k < told.size(); ++k) {
            const qint64 still = told[k].first - told[k - 1].first;
            if (still > longest) {
                longest = still;
                at = told[k - 1].second;
            }
            if (told[k - 1].second >= AlignedView::kEngineShare) {
                longestAfter = std::max(longestAfter, still);
            } else if (still > longestEngine) {
                longestEngine = still;
                engineAt = told[k - 1].second;
            }
        }
        print("compare aligned ms", ms);
        print("progress bar still at most ms", double(longest));
        print("progress bar still at permille", double(at));
        print("progress bar still in the engine at most ms", double(longestEngine));
        print("progress bar still in the engine at permille", double(engineAt));
        print("progress bar still after the engine at most ms", double(longestAfter));
        return 0;
    }
    int reps = 3;
    if (args.value(0) == "--reps") {
        reps = args.value(1).toInt();
        args = args.mid(2);
    }
    if (args.size() < 3 || args.size() > 4 || reps < 1) {
        std::fprintf(stderr,
                     "usage: velkoralignedbench [--reps N] A B SHIFTED [UNRELATED]\n"
                     "       velkoralignedbench --peak-rss A B\n");
        return 2;
    }
    const QString a = args[0], b = args[1], shifted = args[2], unrelated = args.value(3);

    QList<double> aligned, alignedShifted, diff, diffShifted, next, keystroke;
    qsizetype differences = 0;
    Window w;
    for (int i = 0; i < reps; ++i) {
        w.open(Side::File1, a);
        w.open(Side::File2, b);
        aligned.append(w.compareAligned());
        differences = w.form.alignedView().comparison()->differences.size();
        diff.append(BenchTools::diffIMs(a, b));
        if (i == 0)
            next = nextDifferenceMs(w, int(std::min<qsizetype>(differences, 200)));
        keystroke.append(markedKeystrokeMs(w));

        w.open(Side::File2, shifted);
        w.open(Side::File1, a);
        alignedShifted.append(w.compareAligned());
        diffShifted.append(BenchTools::diffIMs(a, shifted));
    }

    print("aligned_differences", double(differences));
    print("aligned_command_ms", median(aligned));
    print("aligned_diff_i_ms", median(diff));
    print("aligned_vs_diff_i", median(aligned) / median(diff));
    print("aligned_shifted_ms", median(alignedShifted));
    print("aligned_shifted_diff_i_ms", median(diffShifted));
    print("aligned_shifted_vs_diff_i", median(alignedShifted) / median(diffShifted));
    print("next_difference_ms", median(next));
    print("next_difference_max_ms", *std::max_element(next.begin(), next.end()));
    print("keystroke_marked_ms", median(keystroke));
    if (unrelated.isEmpty())
        return 0;
    QProcess fresh;
    fresh.start(QCoreApplication::applicationFilePath(), {"--peak-rss", a, unrelated});
    fresh.waitForFinished(-1);
    const QList<QByteArray> figures = fresh.readAllStandardOutput().simplified().split(' ');
    const double rss = figures.value(0).toDouble();
    if (fresh.exitCode() != 0 || rss <= 0)
        Unasked::fail("the unrelated pair did not run");
    const double inputBytes = double(QFileInfo(a).size() + QFileInfo(unrelated).size());
    print("aligned_unrelated_ms", figures.value(1).toDouble());
    print("aligned_unrelated_peak_rss_mb", rss / (1024 * 1024));
    print("aligned_unrelated_peak_rss_vs_input_bytes", rss / inputBytes);
    return 0;
}
