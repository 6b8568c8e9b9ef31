#pragma once

#include "aligned/alignedlayout.h"
#include "aligned/kindmarks.h"
#include "aligned/outdatedmark.h"
#include "aligned/runprogress.h"
#include "aligned/scrolltogether.h"
#include "memorysettings.h"
#include "ncdiff.h"
#include "side.h"

#include <QFutureWatcher>
#include <QObject>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class Pane;
class QStatusBar;

// The aligned comparison in the window: runs the engine on the two file panes (beside the
// window when the texts are large, with progress and Cancel), writes its report into the report
// pane, marks the panes by kind, moves from one difference to the next, and keeps the panes
// scrolling together. It also knows which report the report pane holds, and says when a change
// of a file pane has put it out of date.
class AlignedView : public QObject
{
    Q_OBJECT

public:
    AlignedView(QWidget *window, QStatusBar *bar, Pane &f1, Pane &f2, Pane &rr);
    ~AlignedView() override;

    void compare(const NcOptions &options);
    // The pane's text against the same file's text as saved (savedText, as a load puts it into
    // the pane), under the same options: the report headed with the file's name, the marks in
    // that pane only.
    void compareWithSaved(const NcOptions &options, Pane &pane, const QString &fileName,
                          QByteArray savedText);
    // Brings the chosen differences into file `target` (1 or 2) as one edit, to undo as one, and
    // updates the report, the marks and the counts from that edit. The chosen differences: the
    // report lines selected, else the difference last gone to, else the one at the caret.
    void copyTo(Side target);
    void next();
    void previous();
    // A report line was double-clicked: false unless the report pane holds the aligned report.
    bool reportLineChosen(int line);

    // The designed Compare is about to write its report and marks: a run stops, the aligned
    // marks and result go.
    void designedCompare();
    // Loads and edits of a file pane after a comparison put its report out of date.
    void paneChanged(Side side);
    // Whether a change in this side makes the report shown out of date: a comparison with a
    // saved file is about its own pane only.
    bool isAbout(Side side) const;
    // Stops a run, waiting for it; the panes, the report and the marks stay as they were.
    void stop();

    bool isRunning() const { return running; }
    // The report pane holds an aligned report (up to date or not); savedComparison() says
    // whether it compares a pane with its saved file.
    bool showsAlignedReport() const { return report == Report::Aligned; }
    bool showsSavedComparison() const { return showsAlignedReport() && savedPane; }
    Pane *savedComparisonPane() const { return savedPane; }
    Pane &lastFilePane() const { return *filePane; } // f1 or f2, whichever had the focus last
    bool isCancelling() const { return cancelRequested; } // asked to stop, not stopped yet
    // The comparison the marks and the report show; nullptr when none does.
    const NcComparison *comparison() const;
    qsizetype currentDifference() const { return current; }
    ScrollTogether &scrollTogether() { return scroll; }
    const OutdatedMark &outdatedMark() const { return outdated; }
    RunProgress &progress() { return runProgress; }
    // The marks of one kind the comparison laid over a pane; none over the report pane.
    QList<ByteRange> marks(const Pane &pane, MarkKind kind) const;

    // Texts larger than this together are compared on a worker thread.
    qsizetype backgroundBytes = 1 << 20;
    // After a copy into texts up to this size together, they are compared afresh, which is as
    // quick as the update; larger ones have the comparison updated from the copy's edit. The
    // two agree but where a run of differences pairs up anew once one is gone.
    qsizetype recompareBytes = 1 << 20;
    // A report up to this size is made whole beside the layout; a larger one is written
    // straight into the report pane, so that it is never held twice at once. Set before a run.
    qsizetype heldReportBytes = qsizetype(16) << 20;
    // What a comparison may take; set before a run starts.
    NcLimits limits = NcLimits::forMemory(machineMemoryBytes());
    // Called on the worker thread with each progress report, before it is looked at.
    std::function<void(int)> workerHook;
    // How far a run has come, as the progress bar shows it: the engine's stages (NcStage)
    // scaled into the first part, then the window's own, each of which asks whether to go on.
    static constexpr int kEngineShare = 850;
    static constexpr int kLayoutAt = 860;
    static constexpr int kReportAt = 870;
    static constexpr int kMarksAt = 980;
    static constexpr int kReadyAt = 990;
    static constexpr int kProgressMs = 50; // how often the report's progress is told

signals:
    void status(const QString &text, const QString &toolTip); // the comparison field
    void message(const QString &text); // a passing status message
    void marked(); // new marks are in the panes
    void failed(const QString &text); // a run could not complete

private:
    struct Result;
    enum class Report { None, Designed, Aligned };

    std::unique_ptr<Result> work(std::unique_ptr<Result> result, QByteArrayView text1,
                                 QByteArrayView text2, const NcOptions &options,
                                 const NcProgress &progress);
    // The layout, report and marks of its comparison; false when progress said stop.
    bool lay(Result &result, const NcProgress &progress = {}) const;
    static std::unique_ptr<Result> cancelledResult();
    void workerDone();
    void endRun();
    void finished(std::unique_ptr<Result> result);
    void startRun(QByteArrayView text1, QByteArrayView text2, const NcOptions &options,
                  std::unique_ptr<Result> result);
    void show(std::unique_ptr<Result> result);
    void clearAligned();
    void step(int direction);
    void select(qsizetype difference);
    bool usable();
    Pane *paneOf(Side side) const; // the file pane showing that side, if any
    qsizetype reportLine(qsizetype difference) const;
    qsizetype differenceOn(qsizetype line) const; // the report line's, or the one before it
    QString toolTip() const;
    QList<qsizetype> chosenDifferences();
    qsizetype differenceAt(Side side, qsizetype pos) const;
    void showStatus();
    void markOutdated(); // the report, after a change of changedSides
    std::optional<Side> fileSideOf(const Pane &pane) const; // f1's or f2's, none for rr
    void clearMarks(Pane &pane);

    Pane &f1;
    Pane &f2;
    Pane &rr;
    Pane *source; // where Next and Previous start: the pane that last had the focus
    Pane *filePane; // the file pane that last had the focus
    RunProgress runProgress;
    ScrollTogether scroll;
    OutdatedMark outdated;
    PerSide<KindMarks> kindMarks; // laid over f1 and f2
    std::unique_ptr<Result> shown;
    qsizetype current = -1;
    Report report = Report::None;
    PerSide<bool> changedSides {}; // since the report was written
    Pane *savedPane = nullptr; // the pane a comparison with its saved file is about

    QFutureWatcher<void> worker;
    std::unique_ptr<Result> pending; // the worker's result, read once it has finished
    bool running = false;
    std::atomic<bool> cancelRequested = false;
    std::atomic<int> permille = 0;
    PerSide<bool> readOnly {}; // the file panes' before a run
};
