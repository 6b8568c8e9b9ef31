#pragma once

#include "benchtools.h"
#include "form1.h"
#include "services.h"

#include <QCoreApplication>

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
