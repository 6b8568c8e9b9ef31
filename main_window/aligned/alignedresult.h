#pragma once

#include "aligned/alignedview.h"
#include "ncrun.h"

#include <optional>
#include <vector>

// What a comparison shows, kept while its report is up.
struct AlignedView::Result
{
    NcOptions options; // as asked, the motion's choice included
    NcRunResult run;
    // Motion compared: the report's line of each difference after the summary, as the path
    // deviations stand between the hunks; empty for a report of one line a difference.
    std::vector<qsizetype> lines;
    std::optional<AlignedLayout> layout; // reads comparison(), so the result never moves
    // The report, heading and all, when it is small; a larger one is written into the report
    // pane as it is shown. reportBytes is its size either way.
    QByteArray report;
    qsizetype reportBytes = 0;
    bool outOfMemory = false;
    // A comparison with a saved file: that file's text, compared as file 1, the pane it is
    // about, and the report's heading.
    QByteArray saved;
    Pane *savedPane = nullptr;
    QByteArray heading;

    const NcComparison &comparison() const { return run.comparison(); }
    // The report's line of difference k, counted from the first after the summary.
    qsizetype lineOf(qsizetype k) const { return lines.empty() ? k : lines[size_t(k)]; }
    // The difference on that line, or the one before it (on a path deviation's line); -1 before
    // the first.
    qsizetype differenceOn(qsizetype line) const;
    // The report's lines of the path deviations, which follow their hunks.
    void countLines();
};
