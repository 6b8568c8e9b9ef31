// Times what a user waits for on large NC programs: opening both files and comparing them in the
// real main window, CompareNC's own work, typing into a loaded pane, and peak memory. Each
// figure is set against GNU diff -i and wc -l run on the same files in the same run.
//
//   velkorbench [--reps N] [--rounds N] A B A_TENTH B_TENTH [SHIFTED A_5M B_5M]
//       full report (A_TENTH: a tenth as many lines; SHIFTED: A with one block put in at the top,
//       so that every block differs; A_5M: five times as many lines as A); medians over
//       rounds x reps runs per pair
//   velkorbench --peak-rss A B
//       one open, open, compare in a fresh process; prints peak RSS bytes, the first open's
//       milliseconds and the whole open, open, compare's
#include "benchtools.h"
#include "comparenc.h"
#include "form1.h"
#include "memorysettings.h"
#include "pane.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProcess>

#include <algorithm>
#include <cstdio>

namespace {

using BenchTools::print;

class PathChooser : public FileChooser
{
public:
    void setDialogTitle(const QString &) override { }
    void setFilter(const QString &) override { }
    void setFilterIndex(int) override { }
    void setInitDir(const QString &) override { }
    void showOpen() override { name = next; }
    QString fileName() const override { return name; }

    QString next;
    QString name;
};

class NoSave : public SaveChooser
{
public:
    QString askSaveFileName(const QString &, const QString &, const QString &,
                            const QString &) override
    {
        return {};
    }
};

class FailOnMessage : public MessageBoxes
{
public:
    void show(QWidget *, const QString &text, Icon, const QString &) override
    {
        std::fprintf(stderr, "velkorbench: unexpected message: %s\n", qPrintable(text));
        std::exit(1);
    }
};

class NoEnd : public ProgramEnd
{
public:
    void end() override { }
};

struct Window
{
    PathChooser chooser;
    NoSave save;
    FailOnMessage messages;
    NoEnd end;
    Form1 form {WindowServices {chooser, save, messages, end, UnattendedQuestions::instance()},
                QString()};

    Window() { form.showForm(); }

    double open(QAction *action, const QString &path)
    {
        chooser.next = path;
        QElapsedTimer timer;
        timer.start();
        action->trigger();
        return timer.nsecsElapsed() / 1e6;
    }
};

struct EndToEnd
{
    double open1, open2, compare;
    double total() const { return open1 + open2 + compare; }
};

EndToEnd openAndCompare(Window &w, const QString &a, const QString &b)
{
    EndToEnd t;
    t.open1 = w.open(w.form.findChild<QAction *>(QStringLiteral("mnuOpen1")), a);
    t.open2 = w.open(w.form.findChild<QAction *>(QStringLiteral("mnuOpen2")), b);
    QElapsedTimer timer;
    timer.start();
    w.form.findChild<QAction *>(QStringLiteral("mnuCompare"))->trigger();
    w.form.repaint(); // what the user then sees, marks included
    t.compare = timer.nsecsElapsed() / 1e6;
    if (w.form.rr->utf8Text().isEmpty()) {
        std::fprintf(stderr, "velkorbench: the report is empty\n");
        std::exit(1);
    }
    return t;
}

using BenchTools::median;
using BenchTools::peakRssBytes;
using BenchTools::runMs;

bool sendKey(Pane *pane, Qt::Key key, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(pane, &press);
    QApplication::sendEvent(pane, &release);
    return press.isAccepted();
}

double keystrokeMs(Pane *pane)
{
    pane->setFocus();
    const auto middle = pane->SendScintilla(QsciScintilla::SCI_GETLENGTH) / 2;
    pane->SendScintilla(QsciScintilla::SCI_GOTOPOS, static_cast<unsigned long>(middle));
    QCoreApplication::processEvents();
    QList<double> times;
    for (int i = 0; i < 21; ++i) {
        QElapsedTimer part;
        // The length, not the text: fetching the text would move the editor's gap each time.
        const long before = pane->SendScintilla(QsciScintilla::SCI_GETLENGTH);
        QElapsedTimer timer;
        timer.start();
        part.start();
        sendKey(pane, Qt::Key_X, QStringLiteral("x"));
        if (qEnvironmentVariableIsSet("VELKOR_BENCH_DEBUG"))
            std::fprintf(stderr, "key %.3f ms\n", part.nsecsElapsed() / 1e6);
        part.start();
        pane->repaint();
        if (qEnvironmentVariableIsSet("VELKOR_BENCH_DEBUG"))
            std::fprintf(stderr, "paint %.3f ms\n", part.nsecsElapsed() / 1e6);
        times.append(timer.nsecsElapsed() / 1e6);
        if (pane->SendScintilla(QsciScintilla::SCI_GETLENGTH) != before + 1) {
            std::fprintf(stderr, "velkorbench: the keystroke did not reach the pane\n");
            std::exit(1);
        }
    }
    return median(times);
}

// The first key typed into a marked pane, mid-file, after each of a few Compares: the edit, the
// marks going from both panes and the repaint.
double firstKeyAfterCompareMs(Window &w)
{
    Pane *pane = w.form.f1;
    QList<double> times;
    for (int i = 0; i < 5; ++i) {
        w.form.findChild<QAction *>(QStringLiteral("mnuCompare"))->trigger();
        if (pane->differenceMarks().isEmpty()) {
            std::fprintf(stderr, "velkorbench: the compare marked nothing\n");
            std::exit(1);
        }
        pane->setFocus();
        const auto middle = pane->SendScintilla(QsciScintilla::SCI_GETLENGTH) / 2;
        pane->SendScintilla(QsciScintilla::SCI_GOTOPOS, static_cast<unsigned long>(middle));
        QCoreApplication::processEvents();
        pane->repaint();
        QElapsedTimer timer;
        timer.start();
        sendKey(pane, Qt::Key_X, QStringLiteral("x"));
        QCoreApplication::processEvents(); // the queued clearing of the marks
        w.form.f1->repaint();
        w.form.f2->repaint();
        times.append(timer.nsecsElapsed() / 1e6);
        if (!pane->differenceMarks().isEmpty() || !w.form.f2->differenceMarks().isEmpty()) {
            std::fprintf(stderr, "velkorbench: the marks outlived an edit\n");
            std::exit(1);
        }
    }
    return median(times);
}

// Page Down through a marked pane: each page brings new lines to colour and mark.
double pageDownAfterCompareMs(Window &w)
{
    Pane *pane = w.form.f1;
    w.form.findChild<QAction *>(QStringLiteral("mnuCompare"))->trigger();
    pane->setFocus();
    pane->SendScintilla(QsciScintilla::SCI_GOTOPOS, 0UL);
    QCoreApplication::processEvents();
    pane->repaint();
    QList<double> times;
    for (int i = 0; i < 21; ++i) {
        const long before = pane->SendScintilla(QsciScintilla::SCI_GETFIRSTVISIBLELINE);
        QElapsedTimer timer;
        timer.start();
        sendKey(pane, Qt::Key_PageDown);
        pane->repaint();
        times.append(timer.nsecsElapsed() / 1e6);
        if (pane->SendScintilla(QsciScintilla::SCI_GETFIRSTVISIBLELINE) <= before) {
            std::fprintf(stderr, "velkorbench: Page Down did not scroll\n");
            std::exit(1);
        }
    }
    return median(times);
}

double compareWorkMs(Window &w)
{
    const qint32 n = std::min(w.form.workspace().nLines1(), w.form.workspace().nLines2());
    const CaseRule rule = CaseRule::forSystemLocale();
    QElapsedTimer timer;
    timer.start();
    const QByteArray report = compareReport(w.form.f1->utf8Text(), w.form.f2->utf8Text(), n, rule);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (report.isEmpty()) {
        std::fprintf(stderr, "velkorbench: the report is empty\n");
        std::exit(1);
    }
    return ms;
}

// A fresh process's peak memory, and its first open, which no earlier load has left memory for.
struct FreshRun
{
    double peakRss;
    double firstOpenMs;
    double endToEndMs;
};

FreshRun freshRun(const QString &a, const QString &b)
{
    QProcess run;
    run.start(QCoreApplication::applicationFilePath(), {"--peak-rss", a, b});
    run.waitForFinished(-1);
    const QList<QByteArray> figures = run.readAllStandardOutput().simplified().split(' ');
    return {figures.value(0).toDouble(), figures.value(1).toDouble(), figures.value(2).toDouble()};
}

double inputBytesOf(const QString &a, const QString &b)
{
    return double(QFileInfo(a).size() + QFileInfo(b).size());
}

// Each step's times over the runs at one size.
struct Steps
{
    QList<double> open1, open2, compare, total;

    void add(const EndToEnd &t)
    {
        open1.append(t.open1);
        open2.append(t.open2);
        compare.append(t.compare);
        total.append(t.total());
    }

    void print(const char *suffix) const
    {
        const auto line = [suffix](const char *name, const QList<double> &times) {
            ::print(qPrintable(QString::fromLatin1(name).arg(QString::fromLatin1(suffix))),
                    median(times));
        };
        line("open_file_1%1_ms", open1);
        line("open_file_2%1_ms", open2);
        line("compare_command%1_ms", compare);
        line("end_to_end%1_ms", total);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    applyMemorySettings(argv); // as the program does
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);

    if (args.value(0) == "--peak-rss" && args.size() == 3) {
        Window w;
        if (qEnvironmentVariableIsSet("VELKOR_BENCH_DEBUG"))
            std::fprintf(stderr, "idle window: %lld\n", static_cast<long long>(peakRssBytes()));
        const EndToEnd t = openAndCompare(w, args[1], args[2]);
        std::printf("%lld %.3f %.3f\n", static_cast<long long>(peakRssBytes()), t.open1, t.total());
        return 0;
    }

    // Rounds of repetitions, each round timing both sizes: a slow spell of the machine then
    // falls on both sizes alike instead of on one, which would skew the growth figure.
    int reps = 3;
    int rounds = 3;
    for (;;) {
        if (args.value(0) == "--reps")
            reps = args.value(1).toInt();
        else if (args.value(0) == "--rounds")
            rounds = args.value(1).toInt();
        else
            break;
        args = args.mid(2);
    }
    if ((args.size() != 4 && args.size() != 7) || reps < 1 || rounds < 1) {
        std::fprintf(stderr,
                     "usage: velkorbench [--reps N] [--rounds N] A B A_TENTH B_TENTH"
                     " [SHIFTED A_5M B_5M]\n"
                     "       velkorbench --peak-rss A B\n");
        return 2;
    }
    const QString a = args[0], b = args[1], aTenth = args[2], bTenth = args[3];
    const bool large = args.size() == 7;
    const QString shifted = args.value(4), a5 = args.value(5), b5 = args.value(6);

    Steps full, tenth, shiftedSteps, fiveFold;
    QList<double> compareWork, shiftedWork, diff, wc, shiftedDiff, fiveFoldDiff;
    double keystroke = 0, shiftedKeystroke = 0, shiftedScroll = 0;
    {
        Window w;
        for (int round = 0; round < rounds; ++round) {
            for (int i = 0; i < reps; ++i) {
                full.add(openAndCompare(w, a, b));
                compareWork.append(compareWorkMs(w));
                diff.append(runMs("diff", {"-i", a, b}, {0, 1}));
                wc.append(runMs("wc", {"-l", a, b}));
            }
            if (round == 0)
                keystroke = keystrokeMs(w.form.f1);
            for (int i = 0; i < reps; ++i)
                tenth.add(openAndCompare(w, aTenth, bTenth));
            if (!large)
                continue;
            for (int i = 0; i < reps; ++i) {
                shiftedSteps.add(openAndCompare(w, a, shifted));
                shiftedWork.append(compareWorkMs(w));
                shiftedDiff.append(runMs("diff", {"-i", a, shifted}, {0, 1}));
            }
            if (round == 0) {
                shiftedKeystroke = firstKeyAfterCompareMs(w);
                shiftedScroll = pageDownAfterCompareMs(w);
            }
            for (int i = 0; i < reps; ++i) {
                fiveFold.add(openAndCompare(w, a5, b5));
                fiveFoldDiff.append(runMs("diff", {"-i", a5, b5}, {0, 1}));
            }
        }
    }

    const FreshRun fresh = freshRun(a, b);
    const double peakRss = fresh.peakRss;
    const double inputBytes = inputBytesOf(a, b);

    full.print("");
    tenth.print("_tenth");
    print("first_open_ms", fresh.firstOpenMs);
    print("compare_nc_work_ms", median(compareWork));
    print("diff_i_ms", median(diff));
    print("wc_l_ms", median(wc));
    print("peak_rss_mb", peakRss / (1024 * 1024));
    print("input_mb", inputBytes / (1024 * 1024));
    print("end_to_end_vs_diff_i", median(full.total) / median(diff));
    print("compare_vs_diff_i", median(compareWork) / median(diff));
    print("peak_rss_vs_input_bytes", peakRss / inputBytes);
    print("keystroke_ms", keystroke);
    print("growth_10x", median(full.total) / median(tenth.total));
    if (!large)
        return 0;

    const FreshRun fresh5 = freshRun(a5, b5);
    const double peakRss5 = fresh5.peakRss;
    const double inputBytes5 = inputBytesOf(a5, b5);
    shiftedSteps.print("_shifted");
    print("compare_nc_work_shifted_ms", median(shiftedWork));
    print("diff_i_shifted_ms", median(shiftedDiff));
    print("shifted_end_to_end_vs_diff_i", median(shiftedSteps.total) / median(shiftedDiff));
    print("shifted_end_to_end_vs_end_to_end", median(shiftedSteps.total) / median(full.total));
    print("shifted_compare_vs_compare", median(shiftedSteps.compare) / median(full.compare));
    print("shifted_compare_vs_diff_i", median(shiftedSteps.compare) / median(shiftedDiff));
    print("shifted_keystroke_ms", shiftedKeystroke);
    print("shifted_page_down_ms", shiftedScroll);
    fiveFold.print("_5m");
    print("first_open_5m_ms", fresh5.firstOpenMs);
    print("diff_i_5m_ms", median(fiveFoldDiff));
    print("peak_rss_5m_mb", peakRss5 / (1024 * 1024));
    print("input_5m_mb", inputBytes5 / (1024 * 1024));
    print("end_to_end_5m_vs_diff_i", median(fiveFold.total) / median(fiveFoldDiff));
    print("growth_5m", median(fiveFold.total) / median(full.total));
    print("peak_rss_5m_vs_input_bytes", peakRss5 / inputBytes5);

    // Growth as a user meets it: each size in fresh processes, after one untimed run of that
    // size, so that the machine's memory is warm for it.
    auto warmMs = [&](const QString &x, const QString &y) {
        freshRun(x, y);
        QList<double> times;
        for (int i = 0; i < reps; ++i)
            times.append(freshRun(x, y).endToEndMs);
        return median(times);
    };
    const double warm1 = warmMs(a, b);
    const double warm5 = warmMs(a5, b5);
    print("end_to_end_fresh_ms", warm1);
    print("end_to_end_fresh_5m_ms", warm5);
    print("window_growth_5x", warm5 / warm1);
    return 0;
}
