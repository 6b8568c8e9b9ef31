#include "aligned/alignedview.h"

#include "aligned/alignedreport.h"
#include "aligned/alignedresult.h"
#include "backgroundwork.h"
#include "memorysettings.h"
#include "ncmotionreport.h"
#include "ncreport.h"
#include "pane.h"

#include <algorithm>
#include <future>

void AlignedView::Result::countLines()
{
    lines.clear();
    if (run.mode != NcRequest::Mode::Motion || run.motion.deviations.isEmpty())
        return;
    const QList<NcDifference> &differences = run.motion.comparison.differences;
    lines.reserve(size_t(differences.size()));
    auto deviation = run.motion.deviations.cbegin();
    qsizetype extra = 0;
    for (qsizetype k = 0; k < differences.size(); ++k) {
        lines.push_back(k + extra);
        const qint32 hunk = differences[k].hunk;
        if (k + 1 < differences.size() && differences[k + 1].hunk == hunk)
            continue;
        while (deviation != run.motion.deviations.cend() && deviation->hunk < hunk)
            ++deviation;
        // The report gives the hunk's deviation a line of its own only where it has words.
        if (deviation != run.motion.deviations.cend() && deviation->hunk == hunk
            && !NcMotionReport::deviationText(run.motion, *deviation).isEmpty())
            ++extra;
    }
}

qsizetype AlignedView::Result::differenceOn(qsizetype line) const
{
    if (lines.empty())
        return line;
    return qsizetype(std::upper_bound(lines.begin(), lines.end(), line) - lines.begin()) - 1;
}

AlignedView::AlignedView(QWidget *window, QStatusBar *bar, Pane &f1, Pane &f2, Pane &rr)
    : f1(f1),
      f2(f2),
      rr(rr),
      source(&f1),
      filePane(&f1),
      runProgress(window, bar),
      scroll(f1, f2),
      outdated(rr),
      kindMarks {KindMarks(&f1), KindMarks(&f2)}
{
    f1.addMarkLayer(&kindMarks[Side::File1]);
    f2.addMarkLayer(&kindMarks[Side::File2]);
    for (Pane *pane : {&f1, &f2, &rr}) {
        connect(pane, &Pane::focused, this, [this, pane] {
            source = pane;
            if (pane != &this->rr)
                filePane = pane;
        });
    }
    connect(&runProgress, &RunProgress::cancelled, this, [this] { cancelRequested = true; });
    connect(&worker, &QFutureWatcher<void>::finished, this, &AlignedView::workerDone);
}

AlignedView::~AlignedView()
{
    cancelRequested = true;
    worker.waitForFinished();
    // The panes may outlive the result their marks are read from, and the marks themselves.
    clearMarks(f1);
    clearMarks(f2);
    f1.removeMarkLayer(&kindMarks[Side::File1]);
    f2.removeMarkLayer(&kindMarks[Side::File2]);
}

std::optional<Side> AlignedView::fileSideOf(const Pane &pane) const
{
    if (&pane == &f1)
        return Side::File1;
    if (&pane == &f2)
        return Side::File2;
    return std::nullopt;
}

void AlignedView::clearMarks(Pane &pane)
{
    pane.marksCleared();
    if (const std::optional<Side> side = fileSideOf(pane))
        kindMarks[*side].clear();
}

QList<ByteRange> AlignedView::marks(const Pane &pane, MarkKind kind) const
{
    const std::optional<Side> side = fileSideOf(pane);
    return side ? kindMarks[*side].ranges(kind) : QList<ByteRange>();
}

const NcComparison *AlignedView::comparison() const
{
    return shown ? &shown->comparison() : nullptr;
}

// Everything but putting it on screen, so that it can run on the worker thread.
std::unique_ptr<AlignedView::Result> AlignedView::work(std::unique_ptr<Result> result,
                                                       QByteArrayView text1, QByteArrayView text2,
                                                       const NcOptions &options,
                                                       const NcProgress &progress)
{
    auto goOn = [&](int permille) { return !progress || progress(permille); };
    try {
        // As velkor-diff runs it, in the mode the options choose.
        NcRequest request = NcRequest::forOptions(options);
        request.progress = [&](int howFar) { return goOn(howFar * kEngineShare / NcStage::Done); };
        request.limits = limits;
        result->options = options;
        result->run = ncRun(text1, text2, request);
        if (result->run.cancelled())
            return cancelledResult();
        if (result->run.mode == NcRequest::Mode::Motion)
            result->countLines();
        // Stopped at the memory bound: the differences found are shown, under a line that
        // says they are not all.
        if (const qint64 bound = result->run.boundedAt())
            result->heading += NcRunReport::boundMessage(result->run) + "; the first "
                    + QByteArray::number(bound) + " are listed\r\n";
        if (!lay(*result, goOn))
            return cancelledResult();
    } catch (const std::bad_alloc &) {
        result = std::make_unique<Result>();
        result->outOfMemory = true;
    }
    return result;
}

std::unique_ptr<AlignedView::Result> AlignedView::cancelledResult()
{
    auto result = std::make_unique<Result>();
    result->run.written.cancelled = true;
    return result;
}

bool AlignedView::lay(Result &result, const NcProgress &progress) const
{
    // Once a step is told to stop, the report's thread stops at its next piece.
    std::atomic<bool> stop = false;
    auto goOn = [&](int permille) {
        if (progress && !stop && !progress(permille))
            stop = true;
        return !stop;
    };
    if (!goOn(kLayoutAt))
        return false;
    // The report on a thread of its own while the layout is worked out here: counted, and kept
    // when it is small enough to be held beside the pane's copy. The marks are worked out from
    // the layout for the lines on screen only, as they come to be shown. The lines written so
    // far tell the progress bar how far the report has come, which is most of this stage.
    const qint64 lines = std::max<qint64>(1, result.comparison().differences.size());
    std::atomic<qint64> written = 0;
    std::future<bool> report
            = BackgroundWork::start([&result, &stop, &written, held = heldReportBytes] {
                  QByteArray text = result.heading;
                  qsizetype bytes = text.size();
                  const bool whole = writeAlignedReport(result.run, [&](QByteArrayView piece) {
                      bytes += piece.size();
                      if (bytes <= held)
                          text.append(piece);
                      else if (!text.isNull())
                          text = QByteArray();
                      written += piece.count('\n');
                      return !stop;
                  });
                  if (whole) {
                      result.report = std::move(text);
                      result.reportBytes = bytes;
                  }
                  return whole;
              });
    auto reportAt = [&] {
        return kLayoutAt + int((kMarksAt - kLayoutAt) * std::min(written.load(), lines) / lines);
    };
    // The layout beside it, so that the bar is told how far the report has come meanwhile.
    std::future<void> layout
            = BackgroundWork::start([&result] { result.layout.emplace(result.comparison()); });
    while (layout.wait_for(std::chrono::milliseconds(kProgressMs)) != std::future_status::ready)
        goOn(std::min(reportAt(), kReportAt - 1));
    try {
        layout.get();
        goOn(kReportAt);
    } catch (...) {
        stop = true;
        report.wait();
        throw;
    }
    while (report.wait_for(std::chrono::milliseconds(kProgressMs)) != std::future_status::ready)
        goOn(std::max(kReportAt, reportAt()));
    const bool whole = report.get();
    return whole && goOn(kMarksAt) && goOn(kReadyAt);
}

void AlignedView::compare(const NcOptions &options)
{
    if (running) {
        emit message(QStringLiteral("A comparison is running: Escape or Cancel stops it"));
        return;
    }
    // The engine reads the panes' own text: it stays where it is while nothing edits it.
    startRun(f1.utf8Text(), f2.utf8Text(), options, std::make_unique<Result>());
}

void AlignedView::compareWithSaved(const NcOptions &options, Pane &pane, const QString &fileName,
                                   QByteArray savedText)
{
    if (running) {
        emit message(QStringLiteral("A comparison is running: Escape or Cancel stops it"));
        return;
    }
    auto result = std::make_unique<Result>();
    result->saved = std::move(savedText);
    result->savedPane = &pane;
    const Side side = &pane == &f1 ? Side::File1 : Side::File2;
    result->heading = QStringLiteral("%1 (saved) is file 1; %2 as it stands is file 2\r\n")
                              .arg(fileName, sideLabel(side))
                              .toUtf8();
    const QByteArrayView saved = result->saved;
    startRun(saved, pane.utf8Text(), options, std::move(result));
}

void AlignedView::startRun(QByteArrayView text1, QByteArrayView text2, const NcOptions &options,
                           std::unique_ptr<Result> result)
{
    if (text1.size() + text2.size() <= backgroundBytes) {
        finished(work(std::move(result), text1, text2, options, {}));
        return;
    }
    // Until the worker is done the panes take no edit, and a load first stops it (stop()).
    readOnly = {f1.isReadOnly(), f2.isReadOnly()};
    f1.setReadOnly(true);
    f2.setReadOnly(true);
    running = true;
    cancelRequested = false;
    permille = 0;
    runProgress.start([this] { return permille.load(); });
    worker.setFuture(BackgroundWork::run(
            [this, text1, text2, options, result = std::move(result)]() mutable {
                pending = work(std::move(result), text1, text2, options, [this](int howFar) {
                    if (workerHook)
                        workerHook(howFar);
                    permille = howFar;
                    return !cancelRequested;
                });
            }));
}

void AlignedView::workerDone()
{
    if (!running)
        return; // stopped and waited for already
    endRun();
    finished(std::move(pending));
}

void AlignedView::endRun()
{
    worker.waitForFinished();
    running = false;
    runProgress.finish();
    f1.setReadOnly(readOnly[Side::File1]);
    f2.setReadOnly(readOnly[Side::File2]);
}

void AlignedView::stop()
{
    if (!running)
        return;
    cancelRequested = true;
    endRun();
    pending.reset();
    emit message(QStringLiteral("Compare Aligned cancelled: nothing was changed"));
}

void AlignedView::finished(std::unique_ptr<Result> result)
{
    if (result->outOfMemory)
        emit failed(QStringLiteral("Not enough memory to compare the two files."));
    else if (result->run.cancelled())
        emit message(QStringLiteral("Compare Aligned cancelled: nothing was changed"));
    else if (result->run.boundedAt()) {
        const QString bound = QString::fromUtf8(NcRunReport::boundMessage(result->run));
        show(std::move(result));
        emit failed(bound);
    } else {
        show(std::move(result));
    }
}

void AlignedView::show(std::unique_ptr<Result> result)
{
    scroll.setLayout(nullptr);
    // The panes' marks are read from the result that goes now.
    for (Pane *pane : {&f1, &f2}) {
        pane->clearDifferenceMarks();
        clearMarks(*pane);
    }
    shown.reset();
    outdated.clear();
    try {
        // The old report goes first, so that it is never held beside the new one.
        rr.clear();
        if (result->report.size() == result->reportBytes) {
            rr.setUtf8Text(result->report);
        } else {
            // What the engine and the old result freed goes back first: the report's pages
            // come on top of what is still held, not of what was held at the engine's peak.
            releaseFreedMemory();
            rr.beginText(result->reportBytes);
            rr.appendText(result->heading);
            writeAlignedReport(result->run, [this](QByteArrayView piece) {
                rr.appendText(piece);
                return true;
            });
            rr.endText();
        }
    } catch (const std::bad_alloc &) {
        // No report, so no marks that would seem to belong to one.
        rr.clear();
        clearAligned();
        f1.clearDifferenceMarks();
        f2.clearDifferenceMarks();
        report = Report::None;
        savedPane = nullptr;
        emit status(QString(), QString());
        emit failed(QStringLiteral("Not enough memory for the report of the comparison."));
        return;
    }
    result->report = {};
    savedPane = result->savedPane;
    shown = std::move(result);
    for (const Side side : bothSides) {
        Pane *pane = paneOf(side);
        for (int kind = 0; pane && kind < KindMarks::kinds; ++kind) {
            KindMarks &marks = kindMarks[*fileSideOf(*pane)];
            marks.set(MarkKind(kind), &shown->layout->marks(side, MarkKind(kind)));
            pane->marksSet(marks);
        }
    }
    current = -1;
    report = Report::Aligned;
    changedSides = {};
    // The saved text is in no pane, so there is nothing to scroll along with.
    if (!savedPane)
        scroll.setLayout(&*shown->layout);
    // What the comparison before held (its result, its report) is gone now.
    releaseFreedMemory();
    showStatus();
    emit marked();
}

void AlignedView::showStatus()
{
    const NcSummary &s = shown->comparison().summary;
    const QString kinds
            = NcReport::kindsPhrase({s.changed, s.onlyIn1, s.onlyIn2, s.withinTolerance},
                                    sideLabel(Side::File1), sideLabel(Side::File2));
    QString text;
    if (s.total() == 0)
        text = QStringLiteral("Aligned: no differences");
    else if (current >= 0)
        text = QStringLiteral("Aligned: %1 of %2").arg(current + 1).arg(s.total());
    else
        text = QStringLiteral("Aligned: %1 difference%2")
                       .arg(s.total())
                       .arg(s.total() == 1 ? "" : "s");
    if (!kinds.isEmpty())
        text += QStringLiteral(" (%1)").arg(kinds);
    emit status(text, toolTip());
}

// The report's summary line, as velkor-diff writes it.
QString AlignedView::toolTip() const
{
    QByteArray line;
    writeAlignedReport(shown->run, [&line](QByteArrayView piece) {
        line = piece.first(std::max<qsizetype>(0, piece.indexOf('\r'))).toByteArray();
        return false;
    });
    return QString::fromUtf8(line);
}

void AlignedView::clearAligned()
{
    scroll.setLayout(nullptr);
    // The marks are read from the result.
    clearMarks(f1);
    clearMarks(f2);
    if (shown) {
        shown.reset();
        releaseFreedMemory();
    }
    current = -1;
}

void AlignedView::designedCompare()
{
    stop();
    clearAligned();
    savedPane = nullptr;
    report = Report::Designed;
    changedSides = {};
    outdated.clear();
    emit status(QString(), QString());
}

Pane *AlignedView::paneOf(Side side) const
{
    if (savedPane)
        return side == Side::File2 ? savedPane : nullptr;
    return side == Side::File1 ? &f1 : &f2;
}

qsizetype AlignedView::reportLine(qsizetype difference) const
{
    // The summary, after the heading (of a comparison with a saved file, or one stopped at its
    // bound), then a line each, and with the motion each hunk's path deviation after it.
    return (shown ? shown->lineOf(difference) + shown->heading.count('\n') : difference) + 1;
}

bool AlignedView::isAbout(Side side) const
{
    return !savedPane || !shown || side == (savedPane == &f1 ? Side::File1 : Side::File2);
}

void AlignedView::paneChanged(Side side)
{
    if (!isAbout(side))
        return;
    clearAligned();
    if (report == Report::None)
        return;
    changedSides[side] = true;
    emit status(
            QStringLiteral("Report out of date: %1 changed").arg(changedSidesPhrase(changedSides)),
            QStringLiteral("The files changed after the comparison; compare them again"));
    markOutdated();
}

void AlignedView::markOutdated()
{
    const QString command = report == Report::Designed ? QStringLiteral("Compare (Ctrl+R)")
            : savedPane                                ? QStringLiteral("Compare with Saved")
                        : QStringLiteral("Compare Aligned (Ctrl+Shift+R)");
    outdated.show(changedSides, command);
}

// Next and Previous need a comparison that still fits the panes.
bool AlignedView::usable()
{
    if (shown)
        return true;
    emit message(report == Report::Aligned
                         ? QStringLiteral("Report out of date: run Compare Aligned again")
                         : QStringLiteral("No aligned comparison: run Compare Aligned first"));
    return false;
}

void AlignedView::next()
{
    step(1);
}

void AlignedView::previous()
{
    step(-1);
}

namespace {

ByteRange selectionOf(Pane &pane)
{
    return {pane.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART),
            pane.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND)};
}

} // namespace

void AlignedView::step(int direction)
{
    if (!usable())
        return;
    const AlignedLayout &layout = *shown->layout;
    const qsizetype n = layout.count();
    if (n == 0) {
        emit message(QStringLiteral("No differences"));
        return;
    }
    qsizetype target;
    bool fromCurrent = false;
    Pane *from = source;
    if (savedPane && from != &rr)
        from = savedPane;
    if (from == &rr) {
        const long line = rr.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                           rr.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
        const qsizetype at = std::min<qsizetype>(differenceOn(line), n);
        target = at + direction;
        fromCurrent = at == current;
    } else {
        const auto side = from == &f1 && !savedPane ? Side::File1 : Side::File2;
        if (current >= 0 && selectionOf(*from) == layout.place(side, current)) {
            target = current + direction;
            fromCurrent = true;
        } else {
            const long caret = from->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
            target = direction > 0 ? layout.firstFrom(side, caret) : layout.lastBefore(side, caret);
        }
    }
    if (target < 0 || target >= n) {
        const bool forward = direction > 0;
        const QString all = QString::number(n);
        if (fromCurrent)
            emit message(
                    forward ? QStringLiteral("Last difference: none after it (%1 in all)").arg(all)
                            : QStringLiteral("First difference: none before it (%1 in all)")
                                      .arg(all));
        else
            emit message(
                    forward ? QStringLiteral("No difference after the caret (%1 in all)").arg(all)
                            : QStringLiteral("No difference before the caret (%1 in all)")
                                      .arg(all));
        return;
    }
    select(target);
}

void AlignedView::select(qsizetype difference)
{
    const AlignedLayout &layout = *shown->layout;
    current = difference;
    for (const Side side : bothSides) {
        Pane *shownIn = paneOf(side);
        if (!shownIn)
            continue;
        Pane &pane = *shownIn;
        const ByteRange place = layout.place(side, difference);
        const auto line = qint32(pane.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                                    static_cast<unsigned long>(place.start)));
        scroll.bringToLine(pane, line);
        // The caret at the start keeps the beginning of a long line in view.
        pane.SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(place.end),
                           long(place.start));
    }
    const auto line = static_cast<unsigned long>(reportLine(difference));
    rr.SendScintilla(QsciScintillaBase::SCI_SETSEL,
                     static_cast<unsigned long>(
                             rr.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line)),
                     rr.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line));
    showStatus();
}

qsizetype AlignedView::differenceOn(qsizetype line) const
{
    const qsizetype first = reportLine(0);
    if (line < first)
        return line - first;
    return shown->differenceOn(line - first);
}

bool AlignedView::reportLineChosen(int line)
{
    if (report != Report::Aligned)
        return false;
    if (usable() && line >= reportLine(0) && line <= reportLine(shown->layout->count() - 1) + 1) {
        const qsizetype k = differenceOn(line);
        if (k >= 0 && k < shown->layout->count())
            select(k);
    }
    return true;
}
