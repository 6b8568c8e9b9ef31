// Times the Edit commands on a 1,000,000-line program in the real main window, each set against
// the command-line tool that does the same job on the same file in the same run:
//   find_last_vs_grep     Find Next from the top to the only match, in the last line, against
//                         grep -n WORD FILE
//   replace_all_vs_sed    Replace All of a word found 100,000 times, against sed s/WORD/OTHER/g
//   keystroke_after_replace_ms   one typed character, painted, in the pane Replace All changed
//
//   velkoreditbench [--reps N] PROGRAM     PROGRAM as the generator writes it
#include "benchtools.h"
#include "benchwindow.h"
#include "editing/findbar.h"
#include "form1.h"
#include "memorysettings.h"
#include "pane.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>

#include <cstdio>

namespace {

using BenchTools::print;

constexpr qsizetype kReplaced = 100000;
const QByteArray kLastWord = "M99";
const QByteArray kLastLine = "N99999990 M99 (PROBE CHECK)\r\n";

using BenchTools::Unasked;

double toolMs(const QString &program, const QStringList &args)
{
    const double ms = BenchTools::runMs(program, args);
    if (ms < 0)
        Unasked::fail(qPrintable(program + QStringLiteral(" failed")));
    return ms;
}

void save(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        Unasked::fail("cannot write the inputs");
}

// Every ninth G01 turns into a G02 until there are kReplaced of them.
QByteArray withArcs(QByteArray text)
{
    qsizetype seen = 0, made = 0;
    for (qsizetype at = text.indexOf(" G01 "); at >= 0 && made < kReplaced;
         at = text.indexOf(" G01 ", at + 5)) {
        if (seen++ % 9 == 0) {
            text[at + 3] = '2';
            ++made;
        }
    }
    if (made != kReplaced)
        Unasked::fail("the program is too short for the replace input");
    return text;
}

struct Window : BenchTools::BenchWindow
{
    void load(const QString &path)
    {
        if (form.workspace().loadFile(Side::File1, path).kind != LoadResult::Loaded)
            Unasked::fail("the program did not load");
        form.f1->setFocus();
        QCoreApplication::processEvents();
    }

    // The command as the user gives it, through to the pane painted with its result.
    double timed(const std::function<void()> &command)
    {
        QElapsedTimer timer;
        timer.start();
        command();
        form.f1->repaint();
        return timer.nsecsElapsed() / 1e6;
    }

    void ask(const QString &find, const QString &with, bool expression)
    {
        form.findChild<QAction *>(QStringLiteral("mnuReplace"))->trigger();
        form.findBar->findField->setText(find);
        form.findBar->replaceField->setText(with);
        form.findBar->regularExpression->setChecked(expression);
    }

    // Find Next from the top, to the one match in the last line.
    QList<double> findLast(const QString &path, const QString &word, bool expression, int reps)
    {
        load(path);
        ask(word, QString(), expression);
        const long expected = form.f1->SendScintilla(QsciScintilla::SCI_GETLENGTH)
                - kLastLine.size() + kLastLine.indexOf(kLastWord);
        QList<double> times;
        for (int i = 0; i < reps; ++i) {
            form.f1->SendScintilla(QsciScintilla::SCI_GOTOPOS, 0UL);
            times.append(timed(
                    [&] { form.findChild<QAction *>(QStringLiteral("mnuFindNext"))->trigger(); }));
            if (form.f1->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART) != expected)
                Unasked::fail("Find Next did not select the match in the last line");
        }
        return times;
    }

    // Replace All on a fresh load each time, the result checked and the whole of it undone in
    // one step. The pane is left as the last Replace All made it.
    QList<double> replaceAll(const QString &path, const QString &find, const QString &with,
                             bool expression, int reps)
    {
        ask(find, with, expression);
        QList<double> times;
        for (int i = 0; i < reps; ++i) {
            load(path);
            times.append(timed([&] { form.findBar->replaceAllButton->click(); }));
            const QString said = form.statusBar()->currentMessage();
            if (said != QStringLiteral("Replaced %1 occurrences.").arg(kReplaced)
                || form.f1->utf8Text().contains("G02"))
                Unasked::fail(qPrintable(QStringLiteral("Replace All went wrong: ") + said));
        }
        form.findChild<QAction *>(QStringLiteral("mnuUndo"))->trigger();
        const bool undone = !form.f1->utf8Text().contains("G03");
        form.findChild<QAction *>(QStringLiteral("mnuRedo"))->trigger();
        if (!undone || form.f1->SendScintilla(QsciScintilla::SCI_CANUNDO) != 1)
            Unasked::fail("Replace All was not one undo step");
        return times;
    }
};

double keystrokeMs(Pane *pane)
{
    pane->setFocus();
    pane->SendScintilla(
            QsciScintilla::SCI_GOTOPOS,
            static_cast<unsigned long>(pane->SendScintilla(QsciScintilla::SCI_GETLENGTH) / 2));
    QCoreApplication::processEvents();
    QList<double> times;
    for (int i = 0; i < 21; ++i)
        times.append(BenchTools::typeKeyMs(pane));
    return BenchTools::median(times);
}

} // namespace

int main(int argc, char *argv[])
{
    applyMemorySettings(argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const int reps = BenchTools::takeReps(args, 5);
    QFile program(args.value(0));
    if (args.size() != 1 || reps < 1 || !program.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "usage: velkoreditbench [--reps N] PROGRAM\n");
        return 2;
    }
    const QByteArray text = program.readAll();
    if (text.contains(kLastWord))
        Unasked::fail("the program already holds the word looked for");
    QTemporaryDir dir;
    const QString findInput = dir.filePath(QStringLiteral("find.nc"));
    const QString replaceInput = dir.filePath(QStringLiteral("replace.nc"));
    save(findInput, text + kLastLine);
    save(replaceInput, withArcs(text));

    Window w;
    QList<double> grep, sed;
    for (int i = 0; i < reps; ++i) {
        grep.append(toolMs(QStringLiteral("grep"),
                           {QStringLiteral("-n"), QString::fromLatin1(kLastWord), findInput}));
        sed.append(toolMs(QStringLiteral("sed"), {QStringLiteral("s/G02/G03/g"), replaceInput}));
    }
    const QList<double> find = w.findLast(findInput, QString::fromLatin1(kLastWord), false, reps);
    const QList<double> findExpression
            = w.findLast(findInput, QStringLiteral("M9+\\b"), true, reps);
    const QList<double> replace = w.replaceAll(replaceInput, "G02", "G03", false, reps);
    const double keystroke = keystrokeMs(w.form.f1);
    const QList<double> replaceExpression = w.replaceAll(replaceInput, "(G0)2", "\\13", true, reps);

    print("find_last_ms", BenchTools::median(find));
    print("grep_n_ms", BenchTools::median(grep));
    print("replace_all_ms", BenchTools::median(replace));
    print("sed_ms", BenchTools::median(sed));
    print("peak_rss_mb", BenchTools::peakRssBytes() / (1024.0 * 1024.0));
    print("find_last_vs_grep", BenchTools::median(find) / BenchTools::median(grep));
    print("replace_all_vs_sed", BenchTools::median(replace) / BenchTools::median(sed));
    print("keystroke_after_replace_ms", keystroke);
    print("find_last_expression_vs_grep",
          BenchTools::median(findExpression) / BenchTools::median(grep));
    print("replace_all_expression_vs_sed",
          BenchTools::median(replaceExpression) / BenchTools::median(sed));
    return 0;
}
