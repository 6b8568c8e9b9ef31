#include "alignedreport.h"

#include "nccores.h"
#include "ncreport.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <vector>

namespace {

constexpr QByteArrayView kLineEnd = "\r\n";
constexpr qsizetype kLinesPerPiece = 4096; // about half a megabyte of report

void makePiece(const NcComparison &comparison, qsizetype start, QByteArray &piece)
{
    piece.resize(0); // its room kept for the next stretch
    const qsizetype end = std::min(comparison.differences.size(), start + kLinesPerPiece);
    for (qsizetype d = start; d < end; ++d) {
        piece += NcReport::differenceLine(comparison, comparison.differences[d]);
        piece += kLineEnd;
    }
}

} // namespace

bool writeAlignedReport(const NcComparison &comparison,
                        const std::function<bool(QByteArrayView piece)> &output)
{
    QByteArray summary = NcReport::summaryLine(comparison);
    summary += kLineEnd;
    if (!output(summary))
        return false;
    const qsizetype n = comparison.differences.size();
    // A piece a core at a time, so what is made ahead of the output stays small.
    std::vector<QByteArray> pieces(size_t(NcCores::count()));
    const qsizetype stretch = kLinesPerPiece * qsizetype(pieces.size());
    for (qsizetype from = 0; from < n; from += stretch) {
        const size_t used
                = size_t((std::min(n - from, stretch) + kLinesPerPiece - 1) / kLinesPerPiece);
        // A thread that runs out of memory stops the others, and the caller hears of it here.
        std::atomic<bool> outOfMemory = false;
        NcCores::forEach(used, [&](size_t k, unsigned) {
            try {
                makePiece(comparison, from + qsizetype(k) * kLinesPerPiece, pieces[k]);
            } catch (const std::bad_alloc &) {
                outOfMemory = true;
                return false;
            }
            return true;
        });
        if (outOfMemory)
            throw std::bad_alloc();
        for (size_t k = 0; k < used; ++k) {
            if (!output(pieces[k]))
                return false;
        }
    }
    return true;
}
