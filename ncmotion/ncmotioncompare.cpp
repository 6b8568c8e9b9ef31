#include "ncmotioncompare.h"

#include "ncalign.h"
#include "nccores.h"
#include "nceffectkey.h"
#include "ncexplain.h"
#include "nchunkpairs.h"
#include "ncpathdeviation.h"
#include "ncreader.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <future>
#include <memory>
#include <string_view>
#include <utility>

namespace {

// A saved state every so many blocks lets a hunk be read again from just before it.
constexpr qint32 kCheckpointEvery = 64;
// Blocks read, and regions measured, between two questions whether to go on.
constexpr qint32 kBlocksBetweenChecks = 1 << 16;
constexpr size_t kRegionsBetweenChecks = 4096;

// Whether a block's moves draw part of the path.
bool drawsPath(const QList<NcMove> &moves)
{
    return std::any_of(moves.begin(), moves.end(), [](const NcMove &m) {
        return m.kind != NcMove::Machine && (m.isArc() || !(m.start == m.end));
    });
}

struct Side
{
    QByteArrayView text;
    QList<NcBlock> blocks;
    std::vector<qint32> kept; // the blocks that do something, by index
    std::vector<bool> draws; // per kept block: whether it draws part of the path
    std::vector<quint64> exact;
    std::vector<quint64> candidate;
    std::vector<double> values; // tolerant only: positions of the kept blocks
    std::vector<qint8> tolerances;
    std::vector<quint32> valueStart; // per kept block, and one past the last
    std::vector<NcModalState> checkpoints; // the state before block k * kCheckpointEvery
    QList<NcTool> tools;
    bool lathe = false;
    NcUnits units = NcUnits::Millimetre;
    double scale = 1; // to the first program's unit
    double keyScale = 1; // to the unit both are keyed and measured in (inch, for two units)
    NcProgramSummary summary;

    QByteArrayView block(qint32 b) const { return text.sliced(blocks[b].start, blocks[b].length); }
};

// Reads one program's blocks; goOn is asked now and then, and false stops the reading.
bool readSide(Side &side, const NcOptions &options, const NcMotionCompareOptions &how,
              const std::function<bool(double done)> &goOn)
{
    side.blocks = ncBlocks(side.text);
    NcMotionReader reader(side.text);
    NcSummaryBuilder summary(&reader.tools);
    NcEffectKeys keys {&options, side.scale, side.keyScale, !options.tolerances.isEmpty(), {}};
    QList<NcMove> moves;
    QList<NcMotionWarning> warnings;
    NcBlockEffect previous;
    const qint32 n = qint32(side.blocks.size());
    side.kept.reserve(size_t(n));
    side.exact.reserve(size_t(n));
    side.checkpoints.reserve(size_t(n / kCheckpointEvery + 1));
    for (qint32 b = 0; b < n; ++b) {
        if (b % kBlocksBetweenChecks == 0 && !goOn(double(b) / n))
            return false;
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
        side.draws.push_back(drawsPath(moves));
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
        // The rate is given in the first program's unit.
        side.summary = summary.finish(reader, how.rapidRate / side.scale);
    return true;
}

// One block read again: its effect and moves.
struct Reread
{
    NcBlockEffect effect;
    QList<NcMove> moves;
};

// Blocks [from, to] of a side read again, and the effect of the block before them.
struct Rereading
{
    qint32 from = 0;
    std::vector<Reread> blocks;
    NcBlockEffect before;

    const Reread &at(qint32 block) const { return blocks[size_t(block - from)]; }
    const NcBlockEffect &previous(qint32 block) const
    {
        return block > from ? at(block - 1).effect : before;
    }
};

Rereading reread(const Side &side, qint32 from, qint32 to)
{
    Rereading out;
    out.from = from;
    if (from > to)
        return out;
    NcMotionReader reader = NcMotionReader::again(side.lathe);
    reader.knowTools(side.tools); // so that tool indices come out as before
    const qint32 start = from / kCheckpointEvery * kCheckpointEvery;
    reader.restore(side.checkpoints[size_t(from / kCheckpointEvery)]);
    out.blocks.reserve(size_t(to - from + 1));
    QList<NcMove> moves;
    QList<NcMotionWarning> warnings;
    for (qint32 b = start; b <= to; ++b) {
        // Each block's moves handed over, not shared: clearing a shared list would give the
        // next block a buffer as large as this one's, and a cycle of thousands of moves to
        // every block after it.
        moves = {};
        warnings.clear();
        const NcBlockEffect e = reader.read(b, side.block(b), moves, warnings);
        if (b < from)
            out.before = e;
        else
            out.blocks.push_back({e, std::exchange(moves, {})});
    }
    return out;
}

// A stretch of kept blocks that differs: [a0, a1) on side 1 against [b0, b1) on side 2.
struct HunkSpan
{
    qint32 a0, a1, b0, b1;
};

// Hunks whose paths are measured together, from the first one's start to the move that leaves
// the last: after a block both programs share that draws, the tool stands at the same point in
// both, but one that does not (a tool change, the spindle) may have a move of one program on
// one side of it and the same move of the other on the other side. Spans [first, last].
struct Region
{
    size_t first, last;
};

// What one region adds to the comparison, made apart from the others and added in order.
struct RegionOutcome
{
    struct Difference
    {
        NcDifference::Kind kind;
        qint32 b1, b2, after1, after2;
        QList<QByteArray> quantities;
        size_t span;
        bool readPast = false;
    };
    struct Amount
    {
        QByteArray address;
        double difference;
        qint32 line1, line2;
    };
    std::vector<Difference> differences;
    std::vector<Amount> amounts; // in the order they were met
    bool drawn = false; // deviation holds the path's deviation over the region
    NcHunkDeviation deviation; // its hunk is given when the region is added
};

// The motion's kind as pairing compares it: a cycle's G code, else the last move's kind.
qint32 motionKind(const Reread &r)
{
    const quint8 motion = r.effect.motion;
    if (motion == 73 || (motion >= 81 && motion <= 89))
        return motion;
    return r.moves.isEmpty() ? -1 : r.moves.last().kind;
}

bool readPast(const NcBlockEffect &e)
{
    return e.status != NcBlockEffect::Interpreted || e.partly;
}

NcPoint scaled(const NcPoint &p, double scale)
{
    return {p.x * scale, p.y * scale, p.z * scale};
}

class MotionComparer
{
public:
    MotionComparer(const NcOptions &options, const NcMotionCompareOptions &how,
                   const NcProgress &progress, const NcLimits &limits, NcMotionComparison &result)
        : options(options),
          how(how),
          progress(progress),
          mostDifferences(limits.mostDifferences()),
          result(result)
    { }

    // False when progress said stop.
    bool run();

private:
    bool same(qint32 i, qint32 j) const;
    QList<NcMatch> align();
    bool sameEffect(qint32 x, const Rereading &r1, qint32 y, const Rereading &r2) const;
    RegionOutcome region(const Region &region) const;
    void hunk(size_t index, const Rereading &r1, const Rereading &r2, RegionOutcome &outcome) const;
    void add(RegionOutcome &outcome);
    bool readBoth();
    bool full();
    // Asked between the steps of a stage, on the calling thread: false once the caller said
    // stop. The bar is never told less than it was.
    bool goOn(int permille)
    {
        told = std::max(told, permille);
        if (!stopped && progress && !progress(told))
            stopped = true;
        return !stopped;
    }

    const NcOptions &options;
    const NcMotionCompareOptions &how;
    const NcProgress &progress;
    const qint64 mostDifferences;
    int told = 0;
    std::atomic<bool> stopped = false;
    NcMotionComparison &result;
    Side side1;
    Side side2;
    // Which program is aligned, paired and measured against which is decided by their texts,
    // not by the order they were given in, so that B against A is A against B mirrored.
    bool swapped = false;
    std::vector<HunkSpan> spans;
    NcLargestByAddress largest;
    size_t lastSpan = size_t(-1); // the span of the last difference added
};

bool MotionComparer::same(qint32 i, qint32 j) const
{
    const quint32 s1 = side1.valueStart[size_t(i)], e1 = side1.valueStart[size_t(i) + 1];
    const quint32 s2 = side2.valueStart[size_t(j)], e2 = side2.valueStart[size_t(j) + 1];
    return e1 - s1 == e2 - s2
            && ncSameWithinTolerance(options, side1.values.data() + s1,
                                     side1.tolerances.data() + s1, side2.values.data() + s2,
                                     e1 - s1, side1.keyScale);
}

// The matched kept blocks, increasing in both.
QList<NcMatch> MotionComparer::align()
{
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
    const Side &first = swapped ? side2 : side1;
    const Side &second = swapped ? side1 : side2;
    const qint32 middle1 = qint32(first.kept.size()) - head - tail;
    const qint32 middle2 = qint32(second.kept.size()) - head - tail;
    std::vector<qint32> partners(size_t(std::max(middle1, 0)));
    ncUniquePartners(first.exact.data() + head, middle1, second.exact.data() + head, middle2,
                     partners.data());
    NcAlignInput input;
    input.partner1 = partners.data();
    input.exact1 = first.exact.data() + head;
    input.exact2 = second.exact.data() + head;
    input.candidate1 = (tolerant ? first.candidate.data() : first.exact.data()) + head;
    input.candidate2 = (tolerant ? second.candidate.data() : second.exact.data()) + head;
    input.size1 = middle1;
    input.size2 = middle2;
    if (tolerant) {
        input.same = [this, head](qint32 i, qint32 j) {
            return swapped ? same(head + j, head + i) : same(head + i, head + j);
        };
    }
    input.keepGoing = [this] { return goOn(NcStage::Aligning); };
    for (qint32 k = 0; k < head; ++k)
        matches.append({k, k});
    QList<NcMatch> middle;
    if (!ncAlign(input, middle, head))
        return {};
    for (const NcMatch &m : std::as_const(middle))
        matches.append(swapped ? NcMatch {m.j, m.i} : m);
    for (qint32 k = 0; k < tail; ++k)
        matches.append({n1 - tail + k, n2 - tail + k});
    return matches;
}

// Both programs read side by side; the calling thread tells the progress.
bool MotionComparer::readBoth()
{
    side1.text = result.text1;
    side2.text = result.text2;
    const auto asked = [this](double done) { return goOn(int(NcStage::Hashing * done)); };
    const auto told = [this](double) { return !stopped.load(); };
    {
        auto second = std::async(std::launch::async,
                                 [this, &told] { return readSide(side2, options, how, told); });
        const bool first = readSide(side1, options, how, asked);
        if (!first)
            stopped = true;
        if (!second.get() || !first)
            return false;
    }
    if (side1.units != side2.units) {
        // The second program's figures are given in the first one's unit, and both are keyed
        // and measured in inch, the coarser unit, so that either order finds the same blocks
        // alike and every difference found shows in either unit.
        const bool inchFirst = side1.units == NcUnits::Inch;
        if (!inchFirst) {
            side1 = Side {};
            side1.text = result.text1;
            side1.keyScale = 1 / 25.4;
        }
        side2 = Side {};
        side2.text = result.text2;
        side2.scale = inchFirst ? 1 / 25.4 : 25.4;
        side2.keyScale = inchFirst ? 1 / 25.4 : 1;
        auto again1 = std::async(std::launch::async, [&] {
            return inchFirst || readSide(side1, options, how, told);
        });
        const bool read2 = readSide(side2, options, how, asked);
        if (!read2)
            stopped = true;
        if (!again1.get() || !read2)
            return false;
    }
    return goOn(NcStage::Hashed);
}

bool MotionComparer::run()
{
    if (!readBoth())
        return false;
    result.units1 = side1.units;
    result.units2 = side2.units;
    swapped = std::string_view(result.text2.data(), size_t(result.text2.size()))
            < std::string_view(result.text1.data(), size_t(result.text1.size()));
    const qint32 n1 = qint32(side1.kept.size());
    const qint32 n2 = qint32(side2.kept.size());
    const QList<NcMatch> matches = align();
    if (stopped || !goOn(NcStage::Aligned))
        return false;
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
    // A hunk whose blocks draw as often on each side keeps its moves to itself; one that draws
    // more often on one side may have a move that the other program makes across the blocks
    // that follow it, so the two are measured together unless one of those blocks draws.
    auto drawing = [](const Side &s, qint32 k0, qint32 k1) {
        return std::count(s.draws.begin() + k0, s.draws.begin() + k1, true);
    };
    auto balanced = [&](const HunkSpan &h) {
        return drawing(side1, h.a0, h.a1) == drawing(side2, h.b0, h.b1);
    };
    auto together = [&](const HunkSpan &before, const HunkSpan &after) {
        return drawing(side1, before.a1, after.a0) == 0 && drawing(side2, before.b1, after.b0) == 0
                && !(balanced(before) && balanced(after));
    };
    std::vector<Region> regions;
    for (size_t k = 0; k < spans.size(); ++k) {
        if (k > 0 && together(spans[k - 1], spans[k]))
            regions.back().last = k;
        else
            regions.push_back({k, k});
    }
    // Each region is read again and measured on its own, on as many threads as there are;
    // what they find is added in order, a batch at a time, so that the memory bound and a
    // stop are honoured between batches.
    for (size_t from = 0; from < regions.size() && !full(); from += kRegionsBetweenChecks) {
        const size_t to = std::min(regions.size(), from + kRegionsBetweenChecks);
        if (!goOn(NcStage::Pairing
                  + int(qint64(NcStage::Explaining - NcStage::Pairing - 1) * from
                        / qint64(regions.size()))))
            return false;
        std::vector<RegionOutcome> outcomes(to - from);
        NcCores::forEach(to - from, [&](size_t k, unsigned) {
            outcomes[k] = region(regions[from + k]);
            return true;
        });
        for (RegionOutcome &outcome : outcomes)
            add(outcome);
    }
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
        if (!goOn(NcStage::Explaining)
            || !ncExplainAll({options, result.text1, result.blocks1, result.text2, result.blocks2},
                             written, result.wordRecords, result.keptWords, largestWritten,
                             withinWritten, [this](double done) {
                                 return goOn(
                                         NcStage::Explaining
                                         + int((NcStage::Done - NcStage::Explaining - 1) * done));
                             }))
            return false;
        for (qsizetype k = 0; k < written.size(); ++k)
            result.differences[k].written = written[k];
    }
    return goOn(NcStage::Done);
}

// Whether the differences have reached the memory bound.
bool MotionComparer::full()
{
    if (result.differences.size() < mostDifferences)
        return false;
    result.boundedAt = mostDifferences;
    return true;
}

// Hunks are numbered as they are added, those whose blocks all turned out the same left out.
void MotionComparer::add(RegionOutcome &outcome)
{
    for (RegionOutcome::Difference &o : outcome.differences) {
        if (full())
            return;
        if (o.span != lastSpan) {
            lastSpan = o.span;
            ++result.hunks;
        }
        NcMotionDifference d;
        d.written.kind = o.kind;
        d.written.block1 = o.b1;
        d.written.block2 = o.b2;
        d.written.after1 = o.after1;
        d.written.after2 = o.after2;
        d.written.hunk = qint32(result.hunks - 1);
        d.quantities = std::move(o.quantities);
        d.readPast = o.readPast;
        result.differences.append(std::move(d));
        ++(o.kind == NcDifference::Changed           ? result.changed
                   : o.kind == NcDifference::OnlyIn1 ? result.onlyIn1
                                                     : result.onlyIn2);
    }
    for (const RegionOutcome::Amount &a : outcome.amounts)
        ncNoteLargest(largest, a.address, a.difference, a.line1, a.line2);
    if (!outcome.drawn || outcome.differences.empty())
        return;
    NcHunkDeviation &d = outcome.deviation;
    d.hunk = qint32(result.hunks - 1);
    if (result.largestDeviation < 0
        || d.deviation > result.deviations[result.largestDeviation].deviation)
        result.largestDeviation = qint32(result.deviations.size());
    result.deviations.append(d);
}

// Whether two blocks do the same within the tolerances, or within a millionth of the unit
// where none is given: keys that differ only by a position's rounding to that millionth.
bool MotionComparer::sameEffect(qint32 x, const Rereading &r1, qint32 y, const Rereading &r2) const
{
    struct Values
    {
        NcBlockKey key;
        std::vector<double> values;
        std::vector<qint8> tolerances;
    };
    auto valuesOf = [this](const Side &side, const Rereading &r, qint32 k) {
        const qint32 b = side.kept[size_t(k)];
        const Reread &block = r.at(b);
        Values v;
        v.key = ncBlockKey({&options, side.scale, side.keyScale, true, {}}, block.effect,
                           r.previous(b), block.moves.constData(), block.moves.size(),
                           side.block(b), side.tools, v.values, v.tolerances);
        return v;
    };
    const Values v1 = valuesOf(side1, r1, x);
    const Values v2 = valuesOf(side2, r2, y);
    return v1.key.candidate == v2.key.candidate && v1.values.size() == v2.values.size()
            && ncSameWithinTolerance(options, v1.values.data(), v1.tolerances.data(),
                                     v2.values.data(), qsizetype(v1.values.size()), side1.keyScale);
}

RegionOutcome MotionComparer::region(const Region &region) const
{
    RegionOutcome outcome;
    const HunkSpan &first = spans[region.first];
    const HunkSpan &last = spans[region.last];
    // Each side is read again from its first hunk block (or, where that hunk has none there,
    // from just after the block before it) up to the move that leaves the region: the first
    // block after the last hunk that draws, however many comments come before it.
    auto firstBlock = [](const Side &s, qint32 k0, qint32 k1) {
        return k0 < k1 ? s.kept[size_t(k0)] : k0 > 0 ? s.kept[size_t(k0 - 1)] + 1 : 0;
    };
    bool draws = false;
    for (size_t s = region.first; s <= region.last && !draws; ++s) {
        const HunkSpan &h = spans[s];
        draws = std::find(side1.draws.begin() + h.a0, side1.draws.begin() + h.a1, true)
                        != side1.draws.begin() + h.a1
                || std::find(side2.draws.begin() + h.b0, side2.draws.begin() + h.b1, true)
                        != side2.draws.begin() + h.b1;
    }
    // Each kept block is looked at by one region at most: the nearest before it that draws.
    auto lastBlock = [draws](const Side &s, qint32 k1) {
        for (qint32 k = k1; draws && k < qint32(s.kept.size()); ++k)
            if (s.draws[size_t(k)])
                return s.kept[size_t(k)];
        return k1 > 0 ? s.kept[size_t(k1 - 1)] : -1;
    };
    const Rereading r1
            = reread(side1, firstBlock(side1, first.a0, first.a1), lastBlock(side1, last.a1));
    const Rereading r2
            = reread(side2, firstBlock(side2, first.b0, first.b1), lastBlock(side2, last.b1));
    for (size_t s = region.first; s <= region.last; ++s)
        hunk(s, r1, r2, outcome);
    if (!draws || outcome.differences.empty())
        return outcome;

    auto path = [](const Rereading &r, double scale) {
        NcPathPoints out(scale);
        for (const Reread &b : r.blocks)
            for (const NcMove &m : b.moves)
                out.add(m);
        return out;
    };
    const NcPathPoints path1 = path(r1, side1.keyScale);
    const NcPathPoints path2 = path(r2, side2.keyScale);
    outcome.drawn = true;
    NcHunkDeviation &d = outcome.deviation;
    d.deviation = (swapped ? ncPathDeviation(path2, path1) : ncPathDeviation(path1, path2))
            / side1.keyScale;
    for (size_t s = region.first; s <= region.last; ++s) {
        const HunkSpan &h = spans[s];
        if (h.a0 < h.a1) {
            d.firstLine1
                    = d.firstLine1 ? d.firstLine1 : side1.blocks[side1.kept[size_t(h.a0)]].line;
            d.lastLine1 = side1.blocks[side1.kept[size_t(h.a1 - 1)]].line;
        }
        if (h.b0 < h.b1) {
            d.firstLine2
                    = d.firstLine2 ? d.firstLine2 : side2.blocks[side2.kept[size_t(h.b0)]].line;
            d.lastLine2 = side2.blocks[side2.kept[size_t(h.b1 - 1)]].line;
        }
    }
    return outcome;
}

void MotionComparer::hunk(size_t index, const Rereading &r1, const Rereading &r2,
                          RegionOutcome &outcome) const
{
    const auto [a0, a1, b0, b1] = spans[index];
    auto at1 = [&](qint32 k) -> const Reread & { return r1.at(side1.kept[size_t(k)]); };
    auto at2 = [&](qint32 k) -> const Reread & { return r2.at(side2.kept[size_t(k)]); };
    auto pairing = [](const Side &side, auto at, qint32 k0, qint32 k1) {
        std::vector<NcPairingBlock> out;
        out.reserve(size_t(k1 - k0));
        for (qint32 k = k0; k < k1; ++k) {
            const Reread &r = at(k);
            out.push_back({!r.moves.isEmpty(), motionKind(r), scaled(r.effect.end, side.keyScale)});
        }
        return out;
    };
    const std::vector<NcPairingBlock> blocks1 = pairing(side1, at1, a0, a1);
    const std::vector<NcPairingBlock> blocks2 = pairing(side2, at2, b0, b1);
    std::vector<std::pair<qint32, qint32>> pairs;
    if (swapped) {
        pairs = ncPairHunk(blocks2, blocks1);
        for (auto &[x, y] : pairs)
            std::swap(x, y);
    } else {
        pairs = ncPairHunk(blocks1, blocks2);
    }
    auto changed = [&](qint32 x, qint32 y) {
        if (sameEffect(x, r1, y, r2))
            return;
        const Reread &p = at1(x);
        const Reread &q = at2(y);
        QList<NcQuantityAmount> amounts;
        const QList<QByteArray> names = ncNameDifferences(
                options,
                {&p.effect, p.moves.constData(), p.moves.size(), side1.block(side1.kept[size_t(x)]),
                 &side1.tools, side1.scale, side1.keyScale},
                {&q.effect, q.moves.constData(), q.moves.size(), side2.block(side2.kept[size_t(y)]),
                 &side2.tools, side2.scale, side2.keyScale},
                amounts);
        const qint32 bx = side1.kept[size_t(x)];
        const qint32 by = side2.kept[size_t(y)];
        for (const NcQuantityAmount &a : amounts)
            outcome.amounts.push_back(
                    {a.address, a.difference, side1.blocks[bx].line, side2.blocks[by].line});
        outcome.differences.push_back({NcDifference::Changed, bx, by, bx - 1, by - 1, names, index,
                                       readPast(p.effect) || readPast(q.effect)});
    };
    qint32 i = a0;
    qint32 j = b0;
    auto onlyUpTo = [&](qint32 x1, qint32 y1) {
        for (; i < x1; ++i)
            outcome.differences.push_back({NcDifference::OnlyIn1,
                                           side1.kept[size_t(i)],
                                           -1,
                                           side1.kept[size_t(i)] - 1,
                                           j > 0 ? side2.kept[size_t(j - 1)] : -1,
                                           {},
                                           index,
                                           readPast(at1(i).effect)});
        for (; j < y1; ++j)
            outcome.differences.push_back({NcDifference::OnlyIn2,
                                           -1,
                                           side2.kept[size_t(j)],
                                           i > 0 ? side1.kept[size_t(i - 1)] : -1,
                                           side2.kept[size_t(j)] - 1,
                                           {},
                                           index,
                                           readPast(at2(j).effect)});
    };
    for (const auto &[x, y] : pairs) {
        onlyUpTo(a0 + x, b0 + y);
        changed(a0 + x, b0 + y);
        i = a0 + x + 1;
        j = b0 + y + 1;
    }
    onlyUpTo(a1, b1);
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
    c.cancelled = motion.cancelled;
    c.boundedAt = motion.boundedAt;
    return c;
}

NcMotionComparison ncCompareMotion(QByteArrayView text1, QByteArrayView text2,
                                   const NcOptions &options, const NcMotionCompareOptions &how,
                                   const NcProgress &progress, const NcLimits &limits)
{
    NcMotionComparison result;
    result.options = options;
    result.text1 = text1;
    result.text2 = text2;
    if (!MotionComparer(options, how, progress, limits, result).run()) {
        NcMotionComparison cancelled;
        cancelled.options = options;
        cancelled.cancelled = true;
        return cancelled;
    }
    return result;
}
