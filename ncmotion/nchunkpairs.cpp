#include "nchunkpairs.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

struct Score
{
    qint32 pairs = 0;
    qint32 otherKind = 0;
    double distance = 0;

    bool operator<(const Score &o) const // worse than o
    {
        if (pairs != o.pairs)
            return pairs < o.pairs;
        if (otherKind != o.otherKind)
            return otherKind > o.otherKind;
        return distance > o.distance;
    }
};

enum Step : quint8 { Pair, Skip1, Skip2 };

// A distance that is not a number counts as the furthest, so that scores stay ordered.
double distance(const NcPoint &a, const NcPoint &b)
{
    const double d = ncDistance(a, b);
    return std::isnan(d) ? std::numeric_limits<double>::infinity() : d;
}

} // namespace

std::vector<std::pair<qint32, qint32>> ncPairHunk(const std::vector<NcPairingBlock> &blocks1,
                                                  const std::vector<NcPairingBlock> &blocks2,
                                                  qint64 maxCells)
{
    const qint32 n = qint32(blocks1.size());
    const qint32 m = qint32(blocks2.size());
    std::vector<std::pair<qint32, qint32>> out;
    if (n == 0 || m == 0)
        return out;
    if (ncPairedByPosition(n, m, maxCells)) {
        for (qint32 k = 0; k < std::min(n, m); ++k)
            out.push_back({k, k});
        return out;
    }
    // best[i][j]: the best pairing of the first i blocks of side 1 with the first j of side 2,
    // two rows kept; steps: how each cell was reached, for the way back.
    std::vector<Step> steps(size_t(n + 1) * size_t(m + 1), Skip1);
    std::vector<Score> before(size_t(m + 1)), row(size_t(m + 1));
    auto step = [&](qint32 i, qint32 j) -> Step & { return steps[size_t(i) * size_t(m + 1) + j]; };
    for (qint32 j = 1; j <= m; ++j)
        step(0, j) = Skip2;
    for (qint32 i = 1; i <= n; ++i) {
        const NcPairingBlock &a = blocks1[size_t(i - 1)];
        row[0] = before[0];
        step(i, 0) = Skip1;
        for (qint32 j = 1; j <= m; ++j) {
            const NcPairingBlock &b = blocks2[size_t(j - 1)];
            // A pair first, so that among equals the blocks stay with their like in place.
            Score best = before[size_t(j)];
            Step how = Skip1;
            if (a.moves == b.moves) {
                Score paired = before[size_t(j - 1)];
                ++paired.pairs;
                paired.otherKind += a.kind != b.kind;
                if (a.moves)
                    paired.distance += distance(a.end, b.end);
                if (!(paired < best)) {
                    best = paired;
                    how = Pair;
                }
            }
            if (best < row[size_t(j - 1)]) {
                best = row[size_t(j - 1)];
                how = Skip2;
            }
            row[size_t(j)] = best;
            step(i, j) = how;
        }
        std::swap(before, row);
    }
    for (qint32 i = n, j = m; i > 0 && j > 0;) {
        switch (step(i, j)) {
        case Pair:
            out.push_back({--i, --j});
            break;
        case Skip1:
            --i;
            break;
        case Skip2:
            --j;
            break;
        }
    }
    std::reverse(out.begin(), out.end());
    return out;
}
