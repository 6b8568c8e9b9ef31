/*
 * Pairs the words of two changed blocks and appends the result to steps, where -1 stands for a
 * missing partner. Both ways prefer words of equal form and only then pair the leftovers by key.
 * ncPairWordsUnordered does so by hash lookup wherever the words stand, while ncPairWordsInOrder
 * aligns the two sequences and fills the gaps between matches.
 */
#include "ncwordpairs.h"

#include "ncalign.h"
#include "nccanonical.h"

#include <deque>
#include <unordered_map>

namespace {

// Words of file 2 by a hash of what they pair on, each list in order.
class FreeWords
{
public:
    // Only indexes that keep accepts are entered, and it is asked here, once, so its answers must
    // be final by now. Rising y keeps each list in file order.
    template<typename Keep>
    FreeWords(const std::vector<QByteArrayView> &words, Keep &&keep)
    {
        for (qint32 y = 0; y < qint32(words.size()); ++y) {
            if (keep(y))
                byHash[ncHash(words[size_t(y)])].push_back(y);
        }
    }

    // The first free word equal to word, taken; -1 for none.
    qint32 take(QByteArrayView word, const std::vector<QByteArrayView> &words)
    {
        auto at = byHash.find(ncHash(word));
        if (at == byHash.end())
            return -1;
        std::deque<qint32> &free = at->second;
        for (auto y = free.begin(); y != free.end(); ++y) {
            // Different words can share a hash, so the words themselves are compared before one is
            // taken.
            if (words[size_t(*y)] == word) {
                const qint32 found = *y;
                free.erase(y);
                return found;
            }
        }
        return -1;
    }

private:
    std::unordered_map<quint64, std::deque<qint32>> byHash;
};

// Aligns [x0, x1) with [y0, y1) on the hashes of forms or of addresses.
QList<NcMatch> aligned(const std::vector<quint64> &h1, const std::vector<quint64> &h2, qint32 x0,
                       qint32 x1, qint32 y0, qint32 y1)
{
    NcAlignInput input;
    input.exact1 = input.candidate1 = h1.data() + x0;
    input.exact2 = input.candidate2 = h2.data() + y0;
    input.size1 = x1 - x0;
    input.size2 = y1 - y0;
    QList<NcMatch> matches;
    ncAlign(input, matches);
    for (NcMatch &m : matches) {
        // The alignment counts from the start of the given ranges: with x0 = 3, a match at 1 is
        // word 4 of the block.
        m.i += x0;
        m.j += y0;
    }
    return matches;
}

// Between two pairs of the same form: the words of the same address paired in order, the rest
// of file 1 before the rest of file 2.
void pairGap(const NcWordHashes &w, qint32 x0, qint32 x1, qint32 y0, qint32 y1, NcWordSteps &steps)
{
    qint32 x = x0;
    qint32 y = y0;
    // Moves x and y on to the given ends, so that words passed over before a match are still
    // reported.
    auto unpairedUpTo = [&](qint32 xEnd, qint32 yEnd) {
        for (; x < xEnd; ++x)
            steps.push_back({x, -1});
        for (; y < yEnd; ++y)
            steps.push_back({-1, y});
    };
    if (x0 < x1 && y0 < y1) {
        for (const NcMatch &m : aligned(w.keys1, w.keys2, x0, x1, y0, y1)) {
            unpairedUpTo(m.i, m.j);
            steps.push_back({m.i, m.j});
            x = m.i + 1;
            y = m.j + 1;
        }
    }
    unpairedUpTo(x1, y1);
}

} // namespace

void ncPairWordsUnordered(const NcWordForms &w, NcWordSteps &steps)
{
    const qint32 n = qint32(w.forms1.size());
    std::vector<qint32> partner(size_t(n), -1);
    std::vector<bool> used(w.forms2.size(), false);
    FreeWords sameForm(w.forms2, [](qint32) { return true; });
    // All equal forms are paired before any address is tried. With G0 G1 against G1, a single pass
    // would give G1 to G0; this way G1 finds its equal and G0 stays alone.
    for (qint32 x = 0; x < n; ++x) {
        partner[size_t(x)] = sameForm.take(w.forms1[size_t(x)], w.forms2);
        if (partner[size_t(x)] >= 0)
            used[size_t(partner[size_t(x)])] = true;
    }
    // Must be built after the first pass, when used is complete, or words already paired could be
    // taken twice.
    FreeWords sameAddress(w.keys2, [&](qint32 y) { return !used[size_t(y)]; });
    for (qint32 x = 0; x < n; ++x) {
        if (partner[size_t(x)] < 0) {
            partner[size_t(x)] = sameAddress.take(w.keys1[size_t(x)], w.keys2);
            if (partner[size_t(x)] >= 0)
                used[size_t(partner[size_t(x)])] = true;
        }
    }
    // Steps follow file 1's order, then come the unused words of file 2, so each word appears in
    // exactly one step.
    for (qint32 x = 0; x < n; ++x)
        steps.push_back({x, partner[size_t(x)]});
    for (qint32 y = 0; y < qint32(w.forms2.size()); ++y) {
        if (!used[size_t(y)])
            steps.push_back({-1, y});
    }
}

void ncPairWordsInOrder(const NcWordHashes &w, NcWordSteps &steps)
{
    const qint32 n = qint32(w.forms1.size());
    const qint32 m = qint32(w.forms2.size());
    qint32 x = 0;
    qint32 y = 0;
    for (const NcMatch &match : aligned(w.forms1, w.forms2, 0, n, 0, m)) {
        // The gap goes before its match to keep the steps in order. For G1 X1 Y2 against G1 X5 Y2,
        // with G1 and Y2 matched, the gap between them holds X1 and X5, which pair by address.
        pairGap(w, x, match.i, y, match.j, steps);
        steps.push_back({match.i, match.j});
        x = match.i + 1;
        y = match.j + 1;
    }
    // Words after the last match, or all of them when no forms match.
    pairGap(w, x, n, y, m, steps);
}
