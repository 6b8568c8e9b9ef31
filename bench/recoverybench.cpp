// Typing into a large program while recovery copies are taken, in the real main window.
//
//   velkorrecoverybench [--reps N] PROGRAM
//
//   keystroke_with_recovery_ms        a keystroke mid-file that arrives just as a recovery copy
//                                     is due: it waits for the copy, then is typed and painted
//                                     (median over the rounds; the text is then written on a
//                                     thread of its own)
//   keystroke_with_first_recovery_ms  the same for the first copy, whose memory is new
//   recovery_write_ms                 the write that follows on the other thread, not waited for
//   keystroke_ms                      a keystroke with no copy due, for comparison
#include "benchtools.h"
#include "benchwindow.h"
#include "files/recoverycopies.h"
#include "memorysettings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QThread>

namespace {

using BenchTools::print;

using BenchTools::Unasked;

} // namespace

int main(int argc, char *argv[])
{
    applyMemorySettings(argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const int reps = BenchTools::takeReps(args, 21);
    if (args.size() != 1 || reps < 1) {
        std::fprintf(stderr, "usage: velkorrecoverybench [--reps N] PROGRAM\n");
        return 2;
    }
    BenchTools::BenchWindow w;
    Form1 &form = w.form;
    if (!form.openFile(Side::File1, args[0]) || !form.workspace().bLoaded1())
        Unasked::fail("the program did not load");
    Pane *pane = form.f1;
    pane->setFocus();
    const auto middle = pane->SendScintilla(QsciScintilla::SCI_GETLENGTH) / 2;
    pane->SendScintilla(QsciScintilla::SCI_GOTOPOS, static_cast<unsigned long>(middle));
    QCoreApplication::processEvents();

    RecoveryCopies &recovery = form.recoveryCopies();
    QSignalSpy copied(&recovery, &RecoveryCopies::copied);
    QSignalSpy written(&recovery, &RecoveryCopies::written);
    QList<double> plain;
    for (int i = 0; i < reps; ++i)
        plain.append(BenchTools::typeKeyMs(pane));

    // A copy comes due the moment typing pauses; the keystroke that comes then waits for it.
    recovery.setDelays(0, 10000);
    QList<double> withCopy;
    QList<double> writes;
    for (int i = 0; i < reps; ++i) {
        BenchTools::typeKeyMs(pane);
        QElapsedTimer timer;
        timer.start();
        const qsizetype before = copied.size();
        while (copied.size() == before)
            QCoreApplication::processEvents();
        const double copyMs = timer.nsecsElapsed() / 1e6;
        withCopy.append(copyMs + BenchTools::typeKeyMs(pane));
        QElapsedTimer write;
        write.start();
        recovery.waitForWrites();
        writes.append(write.nsecsElapsed() / 1e6);
        // The key typed after the copy made another one due: let it go by unmeasured.
        const qsizetype writtenBefore = written.size();
        while (written.size() == writtenBefore)
            QCoreApplication::processEvents();
        recovery.waitForWrites();
    }
    print("keystroke_with_recovery_ms", BenchTools::median(withCopy));
    print("keystroke_with_first_recovery_ms", withCopy.first());
    print("recovery_write_ms", BenchTools::median(writes));
    print("keystroke_ms", BenchTools::median(plain));
    // The copies are of edits nobody wants: they go with the window.
    pane->setModified(false);
    return 0;
}
