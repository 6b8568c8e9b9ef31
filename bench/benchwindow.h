#pragma once

#include "benchtools.h"
#include "form1.h"
#include "services.h"

#include "pane.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <cstdio>
#include <cstdlib>

namespace BenchTools {

// The window's dialogs are never asked for here; a message means the run went wrong.
class Unasked : public FileChooser, public SaveChooser, public MessageBoxes, public ProgramEnd
{
public:
    void setDialogTitle(const QString &) override { }
    void setFilter(const QString &) override { }
    void setFilterIndex(int) override { }
    void setInitDir(const QString &) override { }
    void showOpen() override { }
    QString fileName() const override { return {}; }
    QString askSaveFileName(const QString &, const QString &, const QString &,
                            const QString &) override
    {
        return {};
    }
    void show(QWidget *, const QString &text, Icon, const QString &) override
    {
        fail(qPrintable(QStringLiteral("unexpected message: ") + text));
    }
    void end() override { }

    [[noreturn]] static void fail(const char *why)
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), why);
        std::exit(1);
    }
};

// diff -i on the same files, in the same run as the window's figures; status 1 says that they
// differ.
inline double diffIMs(const QString &a, const QString &b)
{
    const double ms = runMs(QStringLiteral("diff"), {QStringLiteral("-i"), a, b}, {0, 1});
    if (ms < 0)
        Unasked::fail("diff failed");
    return ms;
}

// One "x" typed into the pane, and the pane painted, in milliseconds; with settle, what the key
// set going (the marks taken away) runs before the paint. A key that does not reach the pane
// ends the run.
inline double typeKeyMs(Pane *pane, bool settle = false)
{
    const long before = pane->SendScintilla(QsciScintilla::SCI_GETLENGTH);
    QElapsedTimer timer;
    timer.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(pane, &press);
    QApplication::sendEvent(pane, &release);
    if (settle)
        QCoreApplication::processEvents();
    pane->repaint();
    const double ms = timer.nsecsElapsed() / 1e6;
    if (pane->SendScintilla(QsciScintilla::SCI_GETLENGTH) != before + 1)
        Unasked::fail("the keystroke did not reach the pane");
    return ms;
}

// The real main window on services that nobody answers, shown.
struct BenchWindow
{
    Unasked unasked;
    Form1 form {
            WindowServices {unasked, unasked, unasked, unasked, UnattendedQuestions::instance()},
            QString()};

    BenchWindow() { form.showForm(); }
};

} // namespace BenchTools
