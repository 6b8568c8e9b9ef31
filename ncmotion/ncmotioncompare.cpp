#include "ncmotioncompare.h"

#include "ncalign.h"
#include "nccores.h"
#include "nceffectkey.h"
#include "ncexplain.h"
#include "ncpathdeviation.h"
#include "ncreader.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <memory>
#include <utility>

namespace {

// A saved state every so many blocks lets a hunk be read again from just before it.
constexpr qint32 kCheckpointEvery = 64;
// How far past a hunk to look for the move that leaves it, whose start the hunk decides.
constexpr qint32 kLookPast = 16;
constexpr qint64 kLargestNearestTable = qint64(1) << 20;

struct Side
{
    QByteArrayView text;
    QList<NcBlock> blocks;
    std::vector<qint32> kept; // the blocks that do something, by index
    std::vector<quint64> exact;
    std::vector<quint64> candidate;
    std::vector<double> values; // tolerant only: positions of the kept blocks
    std::vector<qint8> tolerances;
    std::vector<quint32> valueStart; // per kept block, and one past the last
    std::vector<NcModalState> checkpoints; // the state before block k * kCheckpointEvery
    QList<NcTool> tools;
    bool lathe = false;
    NcUnits units = NcUnits::Millimetre;
    double scale = 1;
    NcProgramSummary summary;

    QByteArrayView block(qint32 b) const { return text.sliced(blocks[b].start, blocks[b].length); }
};

void readSide(Side &side, const NcOptions &options, const NcMotionCompareOptions &how)
{
    side.blocks = ncBlocks(side.text);
    NcMotionReader reader(side.text);
    NcSummaryBuilder summary(&reader.tools);
    NcEffectKeys keys {&options, side.scale, !options.tolerances.isEmpty()};
    QList<NcMove> moves;
    QList<NcMotionWarning> warnings;
    NcBlockEffect previous;
    const qint32 n = qint32(side.blocks.size());
    side.kept.reserve(size_t(n));
    side.exact.reserve(size_t(n));
    side.checkpoints.reserve(size_t(n / kCheckpointEvery + 1));
    for (qint32 b = 0; b < n; ++b) {
        if (b % kCheckpointEvery == 0)
            side.checkpoints.push_back(reader.state());
        moves.clear();
        warnings.clear();
        const QByteArrayView text = side.block(b);
        const NcBlockEffect e = reader.read(b, text, moves, warnings);
        if (how.summaries) {
            summary.add(side.blocks[b].line, e, moves.constData(), moves.size());
            for (const NcMotionWarning &w : std::as_const(warnings))
                summary.warn(side.blocks[b].line, w.text);
        }
        const size_t valuesBefore = side.values.size();
        const NcBlockKey key = ncBlockKey(keys, e, previous, moves.constData(), moves.size(), text,
                                          reader.tools, side.values, side.tolerances);
        previous = e;
        if (!key.kept) {
            side.values.resize(valuesBefore);
            side.tolerances.resize(valuesBefore);
            continue;
        }
        side.kept.push_back(b);
        side.exact.push_back(key.exact);
        if (keys.tolerant) {
            side.candidate.push_back(key.candidate);
            side.valueStart.push_back(quint32(valuesBefore));
        }
    }
    if (keys.tolerant)
        side.valueStart.push_back(quint32(side.values.size()));
    side.tools = reader.tools;
    side.lathe = reader.isLathe();
    side.units = reader.units();
    if (how.summaries)
        side.summary = summary.finish(reader.units(), reader.unitsConverted, how.rapidRate);
}

// One block read again: its effect and moves.
struct Reread
{
    NcBlockEffect effect;
    QList<NcMove> moves;
};

// Whether a block's moves draw part of the path.
bool drawsPath(const QList<NcMove> &moves)
{
    return std::any_of(moves.begin(), moves.end(), [](const NcMove &m) {
        return m.kind != NcMove::Machine && (m.isArc() || !(m.start == m.end));
    });
}

// Reads blocks [from, last] of a side again, from the checkpoint before them, and those after
// up to the first that draws part of the path, to `past` at the most.
std::vector<Reread> reread(const Side &side, qint32 from, qint32 last, qint32 past)
{
    NcMotionReader reader = NcMotionReader::again(side.lathe);
    reader.knowTools(side.tools); // so that tool indices come out as before
    const qint32 start = from / kCheckpointEvery * kCheckpointEvery;
    reader.restore(side.checkpoints[size_t(from / kCheckpointEvery)]);
    std::vector<Reread> out;
    QList<NcMove> moves;
    QList<NcMotionWarning> warnings;
    for (qint32 b = start; b <= past && b < side.blocks.size(); ++b) {
        moves.clear();
        const NcBlockEffect e = reader.read(b, side.block(b), moves, warnings);
        if (b < from)
            continue;
        // Handed over, not shared: clearing a shared list would give the next block a buffer
        // as large as this one's, and a cycle of thousands of moves to every block after it.
        out.push_back({e, std::exchange(moves, {})});
        if (b > last && drawsPath(moves))
            break;
    }
    return out;
}

// A stretch of kept blocks that differs: [a0, a1) on side 1 against [b0, b1) on side 2.
struct HunkSpan
{
    qint32 a0, a1, b0, b1;
};

// What one hunk adds to the comparison, made apart from the others and added in order.
struct HunkOutcome
{
    struct Difference
    {
        NcDifference::Kind kind;
        qint32 b1, b2, after1, after2;
        QList<QByteArray> quantities;
    };
    struct Amount
    {
        QByteArray address;
        double difference;
        qint32 line1, line2;
    };
    std::vector<Difference> differences;
    std::vector<Amount> amounts; // in the order they were met
    bool drawn = false; // deviation holds the path's deviation over the hunk
    NcHunkDeviation deviation;
};

class MotionComparer
{
public:
    MotionComparer(const NcOptions &options, const NcMotionCompareOptions &how,
                   NcMotionComparison &result)
        : options(options), how(how), result(result)
    { }

    void run();

private:
    bool same(qint32 i, qint32 j) const;
    HunkOutcome hunk(const HunkSpan &span) const;
    void add(qint32 hunk, HunkOutcome &outcome);

    const NcOptions &options;
    const NcMotionCompareOptions &how;
    NcMotionComparison &result;
    Side side1;
    Side side2;
    NcLargestByAddress largest;
};

bool MotionComparer::same(qint32 i, qint32 j) const
{
    const quint32 s1 = side1.valueStart[size_t(i)], e1 = side1.valueStart[size_t(i) + 1];
    const quint32 s2 = side2.valueStart[size_t(j)], e2 = side2.valueStart[size_t(j) + 1];
    return e1 - s1 == e2 - s2
            && ncSameWithinTolerance(options, side1.values.data() + s1,
                                     side1.tolerances.data() + s1, side2.values.data() + s2,
                                     e1 - s1);
}

void MotionComparer::run()
{
    side1.text = result.text1;
    side2.text = result.text2;
    {
        auto second = std::async(std::launch::async, [this] { readSide(side2, options, how); });
        readSide(side1, options, how);
        second.get();
    }
    if (side1.units != side2.units) {
        // The second program is compared in the first one's unit.
        side2 = Side {};
        side2.text = result.text2;
        side2.scale = side1.units == NcUnits::Inch ? 1 / 25.4 : 25.4;
        readSide(side2, options, how);
    }
    result.units1 = side1.units;
    result.units2 = side2.units;
    const bool tolerant = !options.tolerances.isEmpty();
    const qint32 n1 = qint32(side1.kept.size());
    const qint32 n2 = qint32(side2.kept.size());
    QList<NcMatch> matches;
    qint32 head = 0;
    while (head < n1 && head < n2 && side1.exact[size_t(head)] == side2.exact[size_t(head)])
        ++head;
    qint32 tail = 0;
    while (tail < n1 - head && tail < n2 - head
           && side1.exact[size_t(n1 - 1 - tail)] == side2.exact[size_t(n2 - 1 - tail)])
        ++tail;
    const qint32 middle1 = n1 - head - tail;
    const qint32 middle2 = n2 - head - tail;
    std::vector<qint32> partners(size_t(std::max(middle1, 0)));
    ncUniquePartners(side1.exact.data() + head, middle1, side2.exact.data() + head, middle2,
                     partners.data());
    NcAlignInput input;
    input.partner1 = partners.data();
    input.exact1 = side1.exact.data() + head;
    input.exact2 = side2.exact.data() + head;
    input.candidate1 = (tolerant ? side1.candidate.data() : side1.exact.data()) + head;
    input.candidate2 = (tolerant ? side2.candidate.data() : side2.exact.data()) + head;
    input.size1 = middle1;
    input.size2 = middle2;
    if (tolerant)
        input.same = [this, head](qint32 i, qint32 j) { return same(head + i, head + j); };
    for (qint32 k = 0; k < head; ++k)
        matches.append({k, k});
    ncAlign(input, matches, head);
    for (qint32 k = 0; k < tail; ++k)
        matches.append({head + middle1 + k, head + middle2 + k});

    std::vector<HunkSpan> spans;
    qint32 i = 0;
    qint32 j = 0;
    for (const NcMatch &m : matches) {
        if (m.i > i || m.j > j)
            spans.push_back({i, m.i, j, m.j});
        i = m.i + 1;
        j = m.j + 1;
    }
    if (i < n1 || j < n2)
        spans.push_back({i, n1, j, n2});
    // Each hunk is read again and measured on its own, on as many threads as there are; what
    // they find is added in order.
    std::vector<HunkOutcome> outcomes(spans.size());
    NcCores::forEach(spans.size(), [&](size_t k, unsigned) {
        outcomes[k] = hunk(spans[k]);
        return true;
    });
    for (size_t k = 0; k < outcomes.size(); ++k)
        add(qint32(k), outcomes[k]);
    result.hunks = qint64(spans.size());
    result.largest = largest.values();
    std::sort(result.largest.begin(), result.largest.end(),
              [](const NcLargest &a, const NcLargest &b) { return a.address < b.address; });
    result.blocks1 = std::move(side1.blocks);
    result.blocks2 = std::move(side2.blocks);
    result.summary1 = std::move(side1.summary);
    result.summary2 = std::move(side2.summary);
    if (how.explainWords) {
        // As the written comparison explains its words, on every core.
        QList<NcDifference> written;
        written.reserve(result.differences.size());
        for (const NcMotionDifference &d : std::as_const(result.differences))
            written.append(d.written);
        NcLargestByAddress largestWritten, withinWritten; // the motion's own amounts count
        ncExplainAll({options, result.text1, result.blocks1, result.text2, result.blocks2}, written,
                     result.wordRecords, result.keptWords, largestWritten, withinWritten);
        for (qsizetype k = 0; k < written.size(); ++k)
            result.differences[k].written = written[k];
    }
}

void MotionComparer::add(qint32 hunk, HunkOutcome &outcome)
{
    for (HunkOutcome::Difference &o : outcome.differences) {
        NcMotionDifference d;
        d.written.kind = o.kind;
        d.written.block1 = o.b1;
        d.written.block2 = o.b2;
        d.written.after1 = o.after1;
        d.written.after2 = o.after2;
        d.written.hunk = hunk;
        d.quantities = std::move(o.quantities);
        result.differences.append(std::move(d));
        ++(o.kind == NcDifference::Changed           ? result.changed
                   : o.kind == NcDifference::OnlyIn1 ? result.onlyIn1
                                                     : result.onlyIn2);
    }
    for (const HunkOutcome::Amount &a : outcome.amounts)
        ncNoteLargest(largest, a.address, a.difference, a.line1, a.line2);
    if (!outcome.drawn)
        return;
    NcHunkDeviation &d = outcome.deviation;
    d.hunk = hunk;
    if (result.largestDeviation < 0
        || d.deviation > result.deviations[result.largestDeviation].deviation)
        result.largestDeviation = qint32(result.deviations.size());
    result.deviations.append(d);
}

// Pairs of (i, j), increasing in i, cut down to the longest run increasing in j as well.
std::vector<std::pair<qint32, qint32>>
increasing(const std::vector<std::pair<qint32, qint32>> &pairs)
{
    std::vector<qint32> tails; // index into pairs of the smallest tail of each run length
    std::vector<qint32> before(pairs.size(), -1);
    for (qint32 k = 0; k < qint32(pairs.size()); ++k) {
        const auto at
                = std::lower_bound(tails.begin(), tails.end(), pairs[size_t(k)].second,
                                   [&](qint32 t, qint32 j) { return pairs[size_t(t)].second < j; });
        if (at != tails.begin())
            before[size_t(k)] = *(at - 1);
        if (at == tails.end())
            tails.push_back(k);
        else
            *at = k;
    }
    std::vector<std::pair<qint32, qint32>> out;
    for (qint32 k = tails.empty() ? -1 : tails.back(); k >= 0; k = before[size_t(k)])
        out.push_back(pairs[size_t(k)]);
    std::reverse(out.begin(), out.end());
    return out;
}

HunkOutcome MotionComparer::hunk(const HunkSpan &hunkSpan) const
{
    const auto [a0, a1, b0, b1] = hunkSpan;
    HunkOutcome outcome;
    // The blocks of the hunk on each side, read again with their moves, and the blocks after
    // it up to the first that moves (its start is where the hunk leaves the tool).
    auto span = [](const Side &s, qint32 k0, qint32 k1, qint32 previousKept) {
        const qint32 first = k0 < k1 ? s.kept[size_t(k0)] : previousKept + 1;
        const qint32 last = k0 < k1 ? s.kept[size_t(k1 - 1)] : previousKept;
        return std::pair<qint32, qint32>(std::max(first, 0), last);
    };
    const std::pair<qint32, qint32> span1
            = span(side1, a0, a1, a0 > 0 ? side1.kept[size_t(a0 - 1)] : -1);
    const qint32 f1 = span1.first, l1 = span1.second;
    const std::pair<qint32, qint32> span2
            = span(side2, b0, b1, b0 > 0 ? side2.kept[size_t(b0 - 1)] : -1);
    const qint32 f2 = span2.first, l2 = span2.second;
    const qint32 past1 = std::min(qint32(side1.blocks.size()) - 1, l1 + kLookPast);
    const qint32 past2 = std::min(qint32(side2.blocks.size()) - 1, l2 + kLookPast);
    const std::vector<Reread> r1
            = f1 <= past1 ? reread(side1, f1, l1, past1) : std::vector<Reread>();
    const std::vector<Reread> r2
            = f2 <= past2 ? reread(side2, f2, l2, past2) : std::vector<Reread>();
    auto at1 = [&](qint32 k) -> const Reread & { return r1[size_t(side1.kept[size_t(k)] - f1)]; };
    auto at2 = [&](qint32 k) -> const Reread & { return r2[size_t(side2.kept[size_t(k)] - f2)]; };

    // Blocks that move pair with the block of the other side whose end is nearest; the others
    // in order between those pairs.
    std::vector<std::pair<qint32, qint32>> pairs;
    std::vector<qint32> moving2;
    for (qint32 k = b0; k < b1; ++k)
        if (!at2(k).moves.isEmpty())
            moving2.push_back(k);
    if (!moving2.empty() && qint64(a1 - a0) * qint64(moving2.size()) <= kLargestNearestTable) {
        for (qint32 k = a0; k < a1; ++k) {
            if (at1(k).moves.isEmpty())
                continue;
            const NcPoint &e = at1(k).effect.end;
            double best = 1e300;
            qint32 bestJ = -1;
            for (qint32 m : moving2) {
                const NcPoint &o = at2(m).effect.end;
                const double d
                        = ncDistance(e, {o.x * side2.scale, o.y * side2.scale, o.z * side2.scale});
                if (d < best) {
                    best = d;
                    bestJ = m;
                }
            }
            pairs.push_back({k, bestJ});
        }
    } else {
        // Too large to look at every pair: by position, as the written comparison pairs.
        for (qint32 k = 0; k < std::min(a1 - a0, b1 - b0); ++k)
            pairs.push_back({a0 + k, b0 + k});
    }
    pairs = increasing(pairs);
    qint32 i = a0;
    qint32 j = b0;
    auto changed = [&](qint32 x, qint32 y) {
        const Reread &p = at1(x);
        const Reread &q = at2(y);
        QList<NcQuantityAmount> amounts;
        const QList<QByteArray> names
                = ncNameDifferences(options,
                                    {&p.effect, p.moves.constData(), p.moves.size(),
                                     side1.block(side1.kept[size_t(x)]), &side1.tools, side1.scale},
                                    {&q.effect, q.moves.constData(), q.moves.size(),
                                     side2.block(side2.kept[size_t(y)]), &side2.tools, side2.scale},
                                    amounts);
        const qint32 bx = side1.kept[size_t(x)];
        const qint32 by = side2.kept[size_t(y)];
        for (const NcQuantityAmount &a : amounts)
            outcome.amounts.push_back(
                    {a.address, a.difference, side1.blocks[bx].line, side2.blocks[by].line});
        outcome.differences.push_back({NcDifference::Changed, bx, by, bx - 1, by - 1, names});
    };
    auto onlyUpTo = [&](qint32 x1, qint32 y1) {
        // What does not move pairs in order, one for one, where both sides have it.
        while (i < x1 && j < y1 && at1(i).moves.isEmpty() && at2(j).moves.isEmpty())
            changed(i++, j++);
        for (; i < x1; ++i)
            outcome.differences.push_back({NcDifference::OnlyIn1,
                                           side1.kept[size_t(i)],
                                           -1,
                                           side1.kept[size_t(i)] - 1,
                                           j > 0 ? side2.kept[size_t(j - 1)] : -1,
                                           {}});
        for (; j < y1; ++j)
            outcome.differences.push_back({NcDifference::OnlyIn2,
                                           -1,
                                           side2.kept[size_t(j)],
                                           i > 0 ? side1.kept[size_t(i - 1)] : -1,
                                           side2.kept[size_t(j)] - 1,
                                           {}});
    };
    for (const auto &[x, y] : pairs) {
        onlyUpTo(x, y);
        changed(x, y);
        i = x + 1;
        j = y + 1;
    }
    onlyUpTo(a1, b1);

    // The path over the hunk on each side, up to and including the move that leaves it.
    auto path = [](const std::vector<Reread> &r, qint32 hunkBlocks, double scale) {
        NcPathPoints out(scale);
        bool drawn = false;
        for (qint32 k = 0; k < qint32(r.size()); ++k) {
            const bool leaves = k >= hunkBlocks && drawsPath(r[size_t(k)].moves);
            for (const NcMove &m : r[size_t(k)].moves) {
                drawn = drawn || (!leaves && m.kind != NcMove::Machine);
                out.add(m);
            }
            if (leaves)
                break;
        }
        return std::pair(std::move(out), drawn);
    };
    const auto [path1, drawn1] = path(r1, l1 - f1 + 1, side1.scale);
    const auto [path2, drawn2] = path(r2, l2 - f2 + 1, side2.scale);
    if (drawn1 || drawn2) {
        outcome.drawn = true;
        NcHunkDeviation &d = outcome.deviation;
        d.deviation = ncPathDeviation(path1, path2);
        if (a0 < a1) {
            d.firstLine1 = side1.blocks[f1].line;
            d.lastLine1 = side1.blocks[l1].line;
        }
        if (b0 < b1) {
            d.firstLine2 = side2.blocks[f2].line;
            d.lastLine2 = side2.blocks[l2].line;
        }
    }
    return outcome;
}

} // namespace

NcComparison ncMotionAsComparison(const NcMotionComparison &motion)
{
    NcComparison c;
    c.options = motion.options;
    c.text1 = motion.text1;
    c.text2 = motion.text2;
    c.blocks1 = motion.blocks1;
    c.blocks2 = motion.blocks2;
    c.wordRecords = motion.wordRecords;
    c.keptWords = motion.keptWords;
    c.differences.reserve(motion.differences.size());
    for (const NcMotionDifference &d : motion.differences)
        c.differences.append(d.written);
    c.summary.changed = motion.changed;
    c.summary.onlyIn1 = motion.onlyIn1;
    c.summary.onlyIn2 = motion.onlyIn2;
    c.summary.hunks = motion.hunks;
    c.summary.largest = motion.largest;
    return c;
}

NcMotionComparison ncCompareMotion(QByteArrayView text1, QByteArrayView text2,
                                   const NcOptions &options, const NcMotionCompareOptions &how)
{
    NcMotionComparison result;
    result.options = options;
    result.text1 = text1;
    result.text2 = text2;
    MotionComparer(options, how, result).run();
    return result;
}
