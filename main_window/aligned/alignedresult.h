#pragma once

#include "alignedview.h"

#include <optional>

// What a comparison shows, kept while its report is up.
struct AlignedView::Result
{
    NcComparison comparison;
    std::optional<AlignedLayout> layout; // reads `comparison`, so the result never moves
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
};
