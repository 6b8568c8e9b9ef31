#include "ncalign.h"

#include "nccores.h"

#include <QtAlgorithms>

#include <algorithm>
#include <vector>

namespace {

// Unique elements anchor the alignment; inside the gaps between anchors, uniqueness is counted
// again, this many times at the most.
constexpr int kMaxAnchorDepth = 6;
// The edit distance searched exactly in a range before the search settles for the furthest
// point it has reached and goes on from there; later rounds search less, so that two unrelated
// programs cost time in proportion to their length, not its square.
constexpr qint32 kFirstBudget = 1024;
constexpr qint32 kLaterBudget = 64;
constexpr qint64 kWorkBetweenChecks = qint64(1) << 18;

// Counts of keys on each side of a range, in a table sized to the range, so that it stays in
// the processor's caches.
class RangeCounts
{
public:
    struct Slot
    {
        quint64 key;
        qint32 count1;
        qint32 count2;
        qint32 position2; // the last element of the second side with the key
        bool used;
    };

    explicit RangeCounts(qint64 elements = 0) { reset(elements); }

    // Empty again, for as many elements; the memory is kept for the next use.
    void reset(qint64 elements)
    {
        size_t capacity = 16;
        while (capacity < size_t(2 * elements))
            capacity *= 2;
        if (slots_.size() < capacity)
            slots_.resize(capacity);
        mask = capacity - 1;
        std::fill(slots_.begin(), slots_.begin() + qsizetype(capacity), Slot {0, 0, 0, 0, false});
    }

    Slot &operator[](quint64 key)
    {
        size_t at = size_t(key) & mask;
        while (slots_[at].used && slots_[at].key != key)
            at = (at + 1) & mask;
        slots_[at].used = true;
        slots_[at].key = key;
        return slots_[at];
    }

private:
    std::vector<Slot> slots_;
    size_t mask = 0;
};

// The matches found, appended to the caller's list with the caller's offset.
class Matches
{
public:
    Matches(QList<NcMatch> &out, qint32 offset) : out(out), offset(offset) { }
    void reserve(qsizetype more) { out.reserve(out.size() + more); }
    void append(NcMatch m) { out.append({m.i + offset, m.j + offset}); }

private:
    QList<NcMatch> &out;
    qint32 offset;
};

class Aligner
{
public:
    Aligner(const NcAlignInput &in, QList<NcMatch> &out, qint32 offset)
        : in(in), matches(out, offset)
    { }

    void run()
    {
        matches.reserve(std::min(in.size1, in.size2));
        align(0, in.size1, 0, in.size2, 0);
    }

    bool stopped = false;

private:
    bool same(qint32 i, qint32 j) const
    {
        if (in.exact1[i] == in.exact2[j])
            return true;
        return in.same && in.candidate1[i] == in.candidate2[j] && in.same(i, j);
    }

    bool stop(qint64 work)
    {
        sinceCheck += work;
        if (sinceCheck >= kWorkBetweenChecks) {
            sinceCheck = 0;
            if (in.keepGoing && !in.keepGoing())
                stopped = true;
        }
        return stopped;
    }

    void align(qint32 a0, qint32 a1, qint32 b0, qint32 b1, int depth);
    bool anchored(qint32 a0, qint32 a1, qint32 b0, qint32 b1, int depth);
    void search(qint32 a0, qint32 a1, qint32 b0, qint32 b1);
    void shortestPath(const std::vector<qint32> &a, const std::vector<qint32> &b, qint32 x0,
                      qint32 y0, qint32 budget, qint32 &endX, qint32 &endY);

    const NcAlignInput &in;
    Matches matches;
    std::vector<qint32> trace;
    std::vector<NcMatch> path;
    qint64 sinceCheck = 0;
};

void Aligner::align(qint32 a0, qint32 a1, qint32 b0, qint32 b1, int depth)
{
    if (stop(a1 - a0 + b1 - b0))
        return;
    while (a0 < a1 && b0 < b1 && same(a0, b0))
        matches.append({a0++, b0++});
    qint32 tail = 0;
    while (a0 < a1 - tail && b0 < b1 - tail && same(a1 - 1 - tail, b1 - 1 - tail))
        ++tail;
    a1 -= tail;
    b1 -= tail;
    if (a0 < a1 && b0 < b1) {
        // A range the first search covers whole gets the fewest edits there are, which are as
        // many whichever sequence comes first; anchors only speed up the larger ones.
        const bool small = qint64(a1 - a0) + (b1 - b0) <= kFirstBudget;
        if (small || depth >= kMaxAnchorDepth || !anchored(a0, a1, b0, b1, depth))
            search(a0, a1, b0, b1);
    }
    for (qint32 k = 0; k < tail; ++k)
        matches.append({a1 + k, b1 + k});
}

// Elements that occur once on each side are taken as matched, as many of them as keep their
// order on both sides (the longest increasing run), and the gaps between them aligned the same
// way.
bool Aligner::anchored(qint32 a0, qint32 a1, qint32 b0, qint32 b1, int depth)
{
    std::vector<NcMatch> anchors;
    if (depth == 0 && in.partner1) {
        auto inRange = [&](qint32 j) { return j >= b0 && j < b1; };
        // Mostly the unique blocks stand in the same order on both sides: then they are the
        // run as they are, and need not be gathered first.
        bool any = false;
        bool inOrder = true;
        for (qint32 i = a0, last = -1; i < a1 && inOrder; ++i) {
            const qint32 j = in.partner1[i];
            if (inRange(j)) {
                any = true;
                inOrder = j > last;
                last = j;
            }
        }
        if (!any)
            return false;
        if (inOrder) {
            qint32 i0 = a0;
            qint32 j0 = b0;
            for (qint32 i = a0; i < a1; ++i) {
                const qint32 j = in.partner1[i];
                if (!inRange(j))
                    continue;
                align(i0, i, j0, j, depth + 1);
                if (stopped)
                    return true;
                matches.append({i, j});
                i0 = i + 1;
                j0 = j + 1;
            }
            align(i0, a1, j0, b1, depth + 1);
            return true;
        }
        for (qint32 i = a0; i < a1; ++i) {
            if (inRange(in.partner1[i]))
                anchors.push_back({i, in.partner1[i]});
        }
    } else {
        RangeCounts counts(qint64(a1 - a0) + (b1 - b0));
        for (qint32 i = a0; i < a1; ++i)
            ++counts[in.exact1[i]].count1;
        for (qint32 j = b0; j < b1; ++j) {
            RangeCounts::Slot &slot = counts[in.exact2[j]];
            ++slot.count2;
            slot.position2 = j;
        }
        for (qint32 i = a0; i < a1; ++i) {
            const RangeCounts::Slot &slot = counts[in.exact1[i]];
            if (slot.count1 == 1 && slot.count2 == 1)
                anchors.push_back({i, slot.position2});
        }
    }
    if (anchors.empty())
        return false;

    // Longest run increasing in j, by patience sorting.
    std::vector<qint32> tops; // index into anchors of the smallest end of each run length
    std::vector<qint32> previous(anchors.size(), -1);
    for (qint32 k = 0; k < qint32(anchors.size()); ++k) {
        // Mostly the anchors come in order on both sides: each one then just extends the run.
        if (tops.empty() || anchors[tops.back()].j < anchors[k].j) {
            previous[k] = tops.empty() ? -1 : tops.back();
            tops.push_back(k);
            continue;
        }
        const auto at = std::lower_bound(tops.begin(), tops.end(), anchors[k].j,
                                         [&](qint32 top, qint32 j) { return anchors[top].j < j; });
        if (at != tops.begin())
            previous[k] = *(at - 1);
        if (at == tops.end())
            tops.push_back(k);
        else
            *at = k;
    }
    std::vector<NcMatch> chain;
    for (qint32 k = tops.back(); k >= 0; k = previous[k])
        chain.push_back(anchors[k]);
    std::reverse(chain.begin(), chain.end());
    anchors.clear();
    anchors.shrink_to_fit();

    qint32 i = a0;
    qint32 j = b0;
    for (const NcMatch &anchor : chain) {
        align(i, anchor.i, j, anchor.j, depth + 1);
        if (stopped)
            return true;
        matches.append(anchor);
        i = anchor.i + 1;
        j = anchor.j + 1;
    }
    align(i, a1, j, b1, depth + 1);
    return true;
}

// The shortest edit path over the elements that can match something on the other side; the
// others are left unmatched at once.
void Aligner::search(qint32 a0, qint32 a1, qint32 b0, qint32 b1)
{
    std::vector<qint32> a;
    std::vector<qint32> b;
    {
        RangeCounts counts(qint64(a1 - a0) + (b1 - b0));
        for (qint32 i = a0; i < a1; ++i)
            ++counts[in.candidate1[i]].count1;
        for (qint32 j = b0; j < b1; ++j)
            ++counts[in.candidate2[j]].count2;
        for (qint32 i = a0; i < a1; ++i) {
            if (counts[in.candidate1[i]].count2)
                a.push_back(i);
        }
        for (qint32 j = b0; j < b1; ++j) {
            if (counts[in.candidate2[j]].count1)
                b.push_back(j);
        }
    }

    qint32 x = 0;
    qint32 y = 0;
    qint32 budget = kFirstBudget;
    while (x < qint32(a.size()) && y < qint32(b.size()) && !stopped) {
        qint32 endX = 0;
        qint32 endY = 0;
        shortestPath(a, b, x, y, budget, endX, endY);
        for (const NcMatch &m : path)
            matches.append({a[m.i], b[m.j]});
        x = endX;
        y = endY;
        budget = kLaterBudget;
    }
}

// Myers' greedy search from (x0, y0) for at most `budget` edits. Leaves the matches of the path
// found in `path` and where it ended in endX, endY: the far corner when the budget sufficed,
// else the point furthest along.
void Aligner::shortestPath(const std::vector<qint32> &a, const std::vector<qint32> &b, qint32 x0,
                           qint32 y0, qint32 budget, qint32 &endX, qint32 &endY)
{
    const qint32 n = qint32(a.size()) - x0;
    const qint32 m = qint32(b.size()) - y0;
    const qint32 maxD = std::min<qint64>(budget, qint64(n) + m);
    // v[k + offset]: the furthest x on diagonal k = x - y, or -1 where none is reachable.
    const qint32 offset = maxD + 1;
    std::vector<qint32> v(2 * size_t(maxD) + 3, -1);
    trace.clear();
    auto snake = [&](qint32 x, qint32 y) {
        qint32 steps = 0;
        while (x < n && y < m && same(a[x0 + x], b[y0 + y])) {
            ++x;
            ++y;
            ++steps;
        }
        return steps;
    };
    // Where diagonal k is entered at step d, from the furthest points of step d - 1 (prev).
    auto enter = [&](const qint32 *prev, qint32 d, qint32 k, bool &down) {
        qint32 fromAbove = -1; // a move down from diagonal k + 1
        qint32 fromLeft = -1; // a move right from diagonal k - 1
        if (k + 1 <= d - 1 && prev[k + 1] >= 0 && prev[k + 1] - (k + 1) < m)
            fromAbove = prev[k + 1];
        if (k - 1 >= -(d - 1) && prev[k - 1] >= 0 && prev[k - 1] < n)
            fromLeft = prev[k - 1] + 1;
        down = fromAbove >= fromLeft;
        return std::max(fromAbove, fromLeft);
    };
    qint32 endD = -1;
    qint32 endK = 0;
    qint64 work = 0;
    for (qint32 d = 0; d <= maxD && endD < 0; ++d) {
        for (qint32 k = -d; k <= d; k += 2) {
            qint32 x = 0;
            if (d > 0) {
                bool down = false;
                x = enter(v.data() + offset, d, k, down);
                if (x < 0) {
                    v[k + offset] = -1;
                    continue;
                }
            }
            const qint32 steps = snake(x, x - k);
            work += steps + 1;
            x += steps;
            v[k + offset] = x;
            if (x == n && x - k == m) {
                endD = d;
                endK = k;
                break;
            }
        }
        // Only the entries of this step are kept: the diagonals -d..d.
        trace.insert(trace.end(), v.begin() + offset - d, v.begin() + offset + d + 1);
        if (stop(work))
            break;
        work = 0;
    }
    if (stopped) {
        path.clear();
        endX = qint32(a.size());
        endY = qint32(b.size());
        return;
    }
    if (endD < 0) {
        // Settle for the point furthest along at the last step searched.
        endD = maxD;
        qint32 best = -1;
        for (qint32 k = -maxD; k <= maxD; k += 2) {
            const qint32 x = v[k + offset];
            if (x >= 0 && 2 * x - k > best) {
                best = 2 * x - k;
                endK = k;
            }
        }
    }
    const auto row = [&](qint32 d) { return trace.data() + qint64(d) * d + d; }; // k = 0 of step d
    qint32 k = endK;
    qint32 x = row(endD)[k];
    endX = x0 + x;
    endY = y0 + x - k;
    path.clear();
    for (qint32 d = endD; d > 0; --d) {
        bool down = false;
        const qint32 entered = enter(row(d - 1), d, k, down);
        for (qint32 t = x; t > entered; --t)
            path.push_back({x0 + t - 1, y0 + t - 1 - k});
        k = down ? k + 1 : k - 1;
        x = row(d - 1)[k];
    }
    for (qint32 t = x; t > 0; --t)
        path.push_back({x0 + t - 1, y0 + t - 1 - k});
    std::reverse(path.begin(), path.end());
}

} // namespace

// The keys are parted by their top bits into parts small enough for the processor's caches,
// and each part is counted on its own: one table of all of them would miss the caches on
// nearly every look-up.
void ncUniquePartners(const quint64 *keys1, qint32 n1, const quint64 *keys2, qint32 n2,
                      qint32 *partner1)
{
    std::fill(partner1, partner1 + n1, -1);
    const qint64 n = qint64(n1) + n2;
    // Parts of some ten thousand keys: their counts stay in the processor's second-level cache.
    int bits = 0;
    while (bits < 12 && (qint64(8192) << bits) < n)
        ++bits;
    const size_t parts = size_t(1) << bits;
    auto keyAt = [&](qint64 k) { return k < n1 ? keys1[k] : keys2[k - n1]; };
    auto partOf = [&](quint64 key) { return bits ? size_t(key >> (64 - bits)) : 0; };
    std::vector<qint64> start(parts + 1, 0);
    for (qint64 k = 0; k < n; ++k)
        ++start[partOf(keyAt(k)) + 1];
    for (size_t p = 0; p < parts; ++p)
        start[p + 1] += start[p];
#pragma pack(push, 4)
    struct Entry
    {
        quint64 key;
        quint32 from; // below n1: the element of the first sequence; else n1 + the second's
    };
#pragma pack(pop)
    // All the parts gathered at once, in one pass over the keys.
    std::vector<Entry> entries(static_cast<size_t>(n));
    {
        std::vector<qint64> filled(start.begin(), start.end() - 1);
        for (qint64 k = 0; k < n; ++k) {
            const quint64 key = keyAt(k);
            entries[size_t(filled[partOf(key)]++)] = {key, quint32(k)};
        }
    }
    // Each part on its own: a key is in one part only, so the parts write different partners.
    std::vector<RangeCounts> counting(NcCores::count());
    NcCores::forEach(parts, [&](size_t p, unsigned worker) {
        RangeCounts &counts = counting[worker];
        counts.reset(start[p + 1] - start[p]);
        for (qint64 at = start[p]; at < start[p + 1]; ++at) {
            const Entry &entry = entries[size_t(at)];
            RangeCounts::Slot &slot = counts[entry.key];
            if (entry.from < quint32(n1)) {
                ++slot.count1;
                slot.position2 = qint32(entry.from); // here: the element of the first sequence
            } else {
                ++slot.count2;
            }
        }
        for (qint64 at = start[p]; at < start[p + 1]; ++at) {
            const Entry &entry = entries[size_t(at)];
            if (entry.from < quint32(n1))
                continue;
            const RangeCounts::Slot &slot = counts[entry.key];
            if (slot.count1 == 1 && slot.count2 == 1)
                partner1[slot.position2] = qint32(entry.from - quint32(n1));
        }
        return true;
    });
}

bool ncAlign(const NcAlignInput &input, QList<NcMatch> &matches, qint32 offset)
{
    Aligner aligner(input, matches, offset);
    const qsizetype before = matches.size();
    aligner.run();
    if (aligner.stopped)
        matches.resize(before);
    return !aligner.stopped;
}
