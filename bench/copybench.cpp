// Times bringing differences across in the real main window on large NC programs, after Compare
// Aligned: Copy to File 2 of one difference until the report, the marks and the counts are up
// to date and the panes painted, of 1,000 report lines selected at once, and Compare with Saved
// against GNU diff -i run on the same files in the same run.
//
//   velkorcopybench [--reps N] A B
//       A and B: a pair with more than 1,000 differences. Copies: 20 single ones spread over
//       the file, then N of 1,000; Compare with Saved and diff -i: medians over N runs.
#include "benchtools.h"
#include "benchwindow.h"
#include "form1.h"
#include "memorysettings.h"
#include "pane.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>

namespace {

using BenchTools::print;

using BenchTools::median;
using BenchTools::Unasked;

struct Window : BenchTools::BenchWindow
{
    void open(Side side, const QString &path) { form.openFile(side, path); }

    void compareAligned()
    {
        form.findChild<QAction *>(QStringLiteral("mnuCompareAligned"))->trigger();
        while (form.alignedView().isRunning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!form.alignedView().comparison())
            Unasked::fail("no comparison");
    }

    qsizetype differences() { return form.alignedView().comparison()->differences.size(); }

    void selectReportLines(qsizetype first, qsizetype last)
    {
        Pane *rr = form.rr;
        rr->setFocus();
        const long from = rr->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE,
                                            static_cast<unsigned long>(first));
        const long to = rr->SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION,
                                          static_cast<unsigned long>(last));
        rr->SendScintilla(QsciScintilla::SCI_SETSEL, static_cast<unsigned long>(from), to);
        QCoreApplication::processEvents();
    }

    // The command, then what it leaves on screen.
    double copyToFile2Ms()
    {
        QElapsedTimer timer;
        timer.start();
        form.findChild<QAction *>(QStringLiteral("mnuCopyToFile2"))->trigger();
        QCoreApplication::processEvents();
        for (Pane *pane : {form.f1, form.f2, form.rr})
            pane->repaint();
        return timer.nsecsElapsed() / 1e6;
    }
};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Unasked::fail("cannot read a program");
    return file.readAll();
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
        std::fprintf(stderr, "usage: velkorcopybench [--reps N] A B\n");
        return 2;
    }
    const QString a = args[0], b = args[1];
    Window w;

    // One difference at a time, at twenty places from the top of the files to their end.
    w.open(Side::File1, a);
    w.open(Side::File2, b);
    w.compareAligned();
    const qsizetype differences = w.differences();
    if (differences < 1000)
        Unasked::fail("the pair has fewer than 1,000 differences");
    QList<double> single;
    for (int i = 0; i < 20; ++i) {
        const qsizetype k = i * (differences - 20) / 19;
        w.selectReportLines(k + 1, k + 1);
        single.append(w.copyToFile2Ms());
        if (w.differences() != differences - i - 1)
            Unasked::fail("a copy did not take the difference away");
    }

    QList<double> many;
    for (int i = 0; i < reps; ++i) {
        w.open(Side::File2, b);
        w.compareAligned();
        const qsizetype before = w.differences();
        w.selectReportLines(1, 1000);
        many.append(w.copyToFile2Ms());
        if (w.differences() != before - 1000)
            Unasked::fail("the copy did not take 1,000 differences away");
    }

    // File 1 edited into what file 2 holds, then compared with what is saved of it.
    QList<double> saved, diff;
    const QByteArray edited = readAll(b);
    for (int i = 0; i < reps; ++i) {
        w.open(Side::File1, a);
        Pane *f1 = w.form.f1;
        f1->setFocus();
        f1->SendScintilla(QsciScintilla::SCI_TARGETWHOLEDOCUMENT);
        f1->SendScintilla(QsciScintilla::SCI_REPLACETARGET,
                          static_cast<unsigned long>(edited.size()), edited.constData());
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        w.form.findChild<QAction *>(QStringLiteral("mnuCompareWithSaved"))->trigger();
        while (w.form.alignedView().isRunning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        saved.append(timer.nsecsElapsed() / 1e6);
        if (!w.form.alignedView().showsSavedComparison())
            Unasked::fail("no comparison with the saved file");
        diff.append(BenchTools::diffIMs(a, b));
    }

    print("copy_differences", double(differences));
    print("copy_difference_ms", median(single));
    print("copy_difference_max_ms", *std::max_element(single.begin(), single.end()));
    print("copy_all_selected_ms", median(many));
    print("compare_with_saved_ms", median(saved));
    print("compare_with_saved_diff_i_ms", median(diff));
    print("compare_with_saved_vs_diff_i", median(saved) / median(diff));
    return 0;
}
