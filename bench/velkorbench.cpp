// Times what a user waits for on large NC programs: opening both files and comparing them in the
// real main window, CompareNC's own work, typing into a loaded pane, and peak memory. Each
// figure is set against GNU diff -i and wc -l run on the same files in the same run.
//
//   velkorbench [--reps N] [--rounds N] A B A_TENTH B_TENTH
//       full report (A_TENTH: a tenth as many lines); medians over rounds x reps runs per size
//   velkorbench --peak-rss A B
//       one open, open, compare; prints peak RSS bytes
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
    t.open1 = w.open(w.form.mnuOpen1, a);
    t.open2 = w.open(w.form.mnuOpen2, b);
    QElapsedTimer timer;
    timer.start();
    w.form.mnuCompare->trigger();
    t.compare = timer.nsecsElapsed() / 1e6;
    if (w.form.rr->utf8Text().isEmpty()) {
        std::fprintf(stderr, "velkorbench: the report is empty\n");
        std::exit(1);
    }
    return t;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double runMs(const QString &program, const QStringList &args)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, args);
    process.waitForFinished(-1);
    return timer.nsecsElapsed() / 1e6;
}

qint64 peakRssBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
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
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        part.start();
        QApplication::sendEvent(pane, &press);
        QApplication::sendEvent(pane, &release);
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

void print(const char *name, double value)
{
    std::printf("%s: %.3f\n", name, value);
    std::fflush(stdout);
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
        openAndCompare(w, args[1], args[2]);
        std::printf("%lld\n", static_cast<long long>(peakRssBytes()));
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
    if (args.size() != 4 || reps < 1 || rounds < 1) {
        std::fprintf(stderr,
                     "usage: velkorbench [--reps N] [--rounds N] A B A_TENTH B_TENTH\n"
                     "       velkorbench --peak-rss A B\n");
        return 2;
    }
    const QString a = args[0], b = args[1], aTenth = args[2], bTenth = args[3];

    Steps full, tenth;
    QList<double> compareWork, diff, wc;
    double keystroke = 0;
    {
        Window w;
        for (int round = 0; round < rounds; ++round) {
            for (int i = 0; i < reps; ++i) {
                full.add(openAndCompare(w, a, b));
                const qint32 n
                        = std::min(w.form.workspace().nLines1(), w.form.workspace().nLines2());
                const CaseRule rule = CaseRule::forSystemLocale();
                QElapsedTimer timer;
                timer.start();
                const QByteArray report
                        = compareReport(w.form.f1->utf8Text(), w.form.f2->utf8Text(), n, rule);
                compareWork.append(timer.nsecsElapsed() / 1e6);
                if (report.isEmpty())
                    return 1;

                diff.append(runMs("diff", {"-i", a, b}));
                wc.append(runMs("wc", {"-l", a, b}));
            }
            if (round == 0)
                keystroke = keystrokeMs(w.form.f1);
            for (int i = 0; i < reps; ++i)
                tenth.add(openAndCompare(w, aTenth, bTenth));
        }
    }

    QProcess rssRun;
    rssRun.start(QCoreApplication::applicationFilePath(), {"--peak-rss", a, b});
    rssRun.waitForFinished(-1);
    const double peakRss = rssRun.readAllStandardOutput().trimmed().toDouble();
    const double inputBytes = double(QFileInfo(a).size() + QFileInfo(b).size());

    full.print("");
    tenth.print("_tenth");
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
    return 0;
}
