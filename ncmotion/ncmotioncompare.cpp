#include "ncmotioncompare.h"

#include "ncalign.h"
#include "nccores.h"
#include "ncdriver.h"
#include "nceffectkey.h"
#include "ncexplain.h"
#include "nchunkpairs.h"
#include "ncpathdeviation.h"
#include "ncreader.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>

namespace {

// A saved state every so many blocks lets a hunk be read again from just before it.
constexpr qint32 kCheckpointEvery = 64;
// A region is read again in windows of about so many blocks of both sides, each window on a
// thread of its own.
constexpr qint32 kWindowBlocks = 2048;
// Blocks read, and regions measured, between two questions whether to go on.
constexpr qint32 kBlocksBetweenChecks = 1 << 16;
constexpr size_t kRegionsBetweenChecks = 4096;

// Gives a vector's memory back (assigning {} would only empty it).
template<typename T>
void release(std::vector<T> &v)
{
    std::vector<T>().swap(v);
}

bool isReadPast(const NcBlockEffect &e)
{
    return e.status != NcBlockEffect::Interpreted || e.partly;
}

// Whether a block's moves draw part of the path.
bool drawsPath(const QList<NcMove> &moves)
{
    // A straight move that ends where it starts draws nothing, but an arc that does so can be a
    // full circle.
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
    std::vector<bool> readPast; // per kept block: whether it is read past, in whole or in part
    std::vector<quint64> exact;
    std::vector<quint64> candidate;
    NcToleranceStore values; // tolerant only: positions of the kept blocks
    std::vector<NcModalState> checkpoints; // the state before block k * kCheckpointEvery
    QList<NcTool> tools;
    bool lathe = false;
    NcUnits units = NcUnits::Millimetre;
    double scale = 1; // to the first program's unit
    double keyScale = 1; // to the unit both are keyed and measured in (inch, for two units)
    NcProgramSummary summary;

    // Takes a block number, not a place in kept.
    QByteArrayView block(qint32 b) const { return text.sliced(blocks[b].start, blocks[b].length); }
};

// Reads one program's blocks; goOn is asked now and then, and false stops the reading.
bool readSide(Side &side, const NcOptions &options, const NcMotionCompareOptions &how,
              const std::function<bool(double done)> &goOn)
{
    side.blocks = ncBlocks(side.text);
    side.blocks.squeeze(); // held to the end: the room its growth left over would add up
    NcMotionReader reader(side.text);
    NcSummaryBuilder summary(&reader.tools);
    side.values.toleranceBytes = NcToleranceStore::toleranceBytesFor(options.tolerances.size());
    NcEffectKeys keys {&options,
                       side.scale,
                       side.keyScale,
                       !options.tolerances.isEmpty(),
                       side.values.toleranceBytes,
                       {}};
    NcValuePiece values;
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
        const size_t valuesBefore = values.size();
        const NcBlockKey key = ncBlockKey(keys, e, previous, moves.constData(), moves.size(), text,
                                          reader.tools, values);
        previous = e;
        if (!key.kept) {
            values.resize(valuesBefore, keys.toleranceBytes);
            continue;
        }
        side.kept.push_back(b);
        side.draws.push_back(drawsPath(moves));
        side.readPast.push_back(isReadPast(e));
        side.exact.push_back(key.exact);
        if (keys.tolerant) {
            side.candidate.push_back(key.candidate);
            side.values.blockStart.push_back(quint32(valuesBefore));
        }
    }
    if (keys.tolerant) {
        side.values.blockStart.push_back(quint32(values.size()));
        side.values.appendPiece(std::move(values));
    }
    side.tools = reader.tools;
    side.lathe = reader.isLathe();
    side.units = reader.units();
    if (how.summaries)
        // The rate is given in the first program's unit.
        side.summary = summary.finish(reader, how.rapidRate / side.scale);
    return true;
}

// Reads blocks [from, to] of a side again from the saved state before the block before them,
// appending each one's moves to moves and handing it to keep(block, effect, previous), which
// may take its moves out again; previous is the effect of the block before it.
template<typename Keep>
void readAgain(const Side &side, qint32 from, qint32 to, QList<NcMove> &moves, Keep &&keep)
{
    if (from > to)
        return;
    NcMotionReader reader = NcMotionReader::again(side.lathe);
    reader.knowTools(side.tools); // so that tool indices come out as before
    const qint32 checkpoint = from > 0 ? (from - 1) / kCheckpointEvery : 0;
    reader.restore(side.checkpoints[size_t(checkpoint)]);
    QList<NcMotionWarning> warnings;
    NcBlockEffect previous;
    for (qint32 b = checkpoint * kCheckpointEvery; b <= to; ++b) {
        warnings.clear();
        const qsizetype first = moves.size();
        const NcBlockEffect e = reader.read(b, side.block(b), moves, warnings);
        if (b < from)
            moves.resize(first);
        else
            keep(b, e, previous);
        previous = e;
    }
}

// Blocks of a side read again and held, with the effect of the block before each and their
// moves in one list; the blocks between them only read.
struct Rereading
{
    std::vector<qint32> blocks; // increasing
    std::vector<NcBlockEffect> effects;
    std::vector<NcBlockEffect> previous;
    QList<NcMove> moves; // each effect's firstMove and moveCount say where its own are

    size_t at(qint32 block) const
    {
        return size_t(std::lower_bound(blocks.begin(), blocks.end(), block) - blocks.begin());
    }
    const NcMove *movesOf(const NcBlockEffect &e) const { return moves.constData() + e.firstMove; }
};

// Reads blocks [from, to] of a side again into out, holding those in out.blocks (increasing,
// within them); the moves of each are added to path where one is given.
void reread(const Side &side, qint32 from, qint32 to, NcPathPoints *path, Rereading &out)
{
    out.effects.clear();
    out.previous.clear();
    out.moves.clear();
    size_t next = 0;
    readAgain(side, from, to, out.moves,
              [&](qint32 b, const NcBlockEffect &e, const NcBlockEffect &previous) {
                  const qsizetype first = e.firstMove;
                  for (qint32 k = 0; path && k < e.moveCount; ++k)
                      path->add(out.moves[first + k]);
                  if (next < out.blocks.size() && out.blocks[next] == b) {
                      out.effects.push_back(e);
                      out.previous.push_back(previous);
                      ++next;
                  } else {
                      out.moves.resize(first);
                  }
              });
}

// The motion's kind as pairing compares it: a cycle's G code, else the last move's kind.
qint32 motionKind(const NcBlockEffect &e, const NcMove *moves)
{
    if (e.motion == 73 || (e.motion >= 81 && e.motion <= 89))
        return e.motion;
    return e.moveCount == 0 ? -1 : moves[e.moveCount - 1].kind;
}

NcPoint scaled(const NcPoint &p, double scale)
{
    return {p.x * scale, p.y * scale, p.z * scale};
}

NcPairingBlock pairingBlock(const Side &side, const NcBlockEffect &e, const NcMove *moves)
{
    return {e.moveCount > 0, motionKind(e, moves), scaled(e.end, side.keyScale)};
}

// Kept blocks [k0, k1) of a side as pairing sees them, read again one by one.
std::vector<NcPairingBlock> pairingBlocks(const Side &side, qint32 k0, qint32 k1)
{
    std::vector<NcPairingBlock> out;
    out.reserve(size_t(k1 - k0));
    QList<NcMove> moves;
    qint32 k = k0;
    readAgain(side, side.kept[size_t(k0)], side.kept[size_t(k1 - 1)], moves,
              [&](qint32 b, const NcBlockEffect &e, const NcBlockEffect &) {
                  if (k < k1 && b == side.kept[size_t(k)]) {
                      out.push_back(pairingBlock(side, e, moves.constData() + e.firstMove));
                      ++k;
                  }
                  moves.clear();
              });
    return out;
}

// The first block of a hunk on a side (or, where it has none there, the block just after the
// one before it), k0 and k1 its kept blocks.
qint32 firstBlock(const Side &s, qint32 k0, qint32 k1)
{
    return k0 < k1 ? s.kept[size_t(k0)] : k0 > 0 ? s.kept[size_t(k0 - 1)] + 1 : 0;
}

// A stretch of kept blocks that differs: [a0, a1) on side 1 against [b0, b1) on side 2.
struct HunkSpan
{
    // Places in kept, not block numbers. a0 == a1 means that side 1 has nothing in the stretch,
    // and the same goes for b0 and b1.
    qint32 a0, a1, b0, b1;
};

// How a hunk's blocks are paired: known before its blocks are read again (by position, or
// found from a reading of its own where the hunk is too long to read with the others), or
// found where they are read, from the blocks read then.
struct HunkPairs
{
    enum How : quint8 { ByPosition, Listed, WhereRead };
    How how = ByPosition;
    qint32 count = 0; // ByPosition: pairs (k, k) for k below it
    std::vector<std::pair<qint32, qint32>> listed;

    std::pair<qint32, qint32> operator[](qint32 k) const
    {
        return how == ByPosition ? std::pair(k, k) : listed[size_t(k)];
    }
    qint32 size() const { return how == ByPosition ? count : qint32(listed.size()); }
    // The hunk's steps: each pair with the blocks only in one side before it, then those after
    // the last pair; a hunk paired where it is read is one step.
    qint32 steps() const { return how == WhereRead ? 1 : size() + 1; }
};

// Hunks whose paths are measured together, from the first one's start to the move that leaves
// the last: after a block both programs share that draws, the tool stands at the same point in
// both, but one that does not (a tool change, the spindle) may have a move of one program on
// one side of it and the same move of the other on the other side. Spans [first, last], read
// again over blocks [from1, to1] and [from2, to2].
struct Region
{
    size_t first, last;
    bool draws = false; // a hunk block draws part of the path, so the region has a deviation
    qint32 from1 = 0, to1 = -1, from2 = 0, to2 = -1;
};

// A step of a region's hunks: its span, and the step in that hunk.
struct StepAt
{
    size_t span;
    qint32 step;
};

// A part of a region read again on one thread, steps [begin, end) over blocks [from1, to1] and
// [from2, to2]: what it reads it drops once its differences and its part of the path are made,
// so that a region of any length holds little more than its path.
struct Window
{
    size_t region;
    StepAt begin, end;
    qint32 from1, to1, from2, to2;
};

// What one window adds to the comparison, made apart from the others and added in order.
struct WindowOutcome
{
    struct Difference
    {
        qint32 b1, b2, after1, after2;
        quint32 span;
        quint16 quantities; // how many, in order in the window's piece
        bool readPast;
        NcDifference::Kind kind;
    };
    std::vector<Difference> differences;
    NcQuantityRange::Piece quantities;
    NcLargestByAddress largest;
    QList<NcPoint> path1, path2; // the window's part of each path, where its region draws
    bool overBudget = false; // its region's paths take more points than they may
};

// What a thread reads its windows with, kept from one to the next: memory given back and asked
// for again on every window would be cleared by the system each time.
struct WindowScratch
{
    Rereading read1, read2;
    NcValuePiece values1, values2;
};

// A region's two paths, waiting to be measured.
struct Measuring
{
    size_t region;
    QList<NcPoint> path1, path2;
};

// The deviation of a region, measured once its last window is added: by the thread that added
// it, or, for a long region, by one of kMeasuring threads of their own while the comparison
// goes on. More at once would hold more paths than the rest of the comparison.
constexpr size_t kMeasuring = 2;
struct RegionOutcome
{
    size_t firstWindow = 0, windows = 0;
    QList<NcPoint> path1, path2; // its windows' parts, joined as they are added
    bool differs = false;
    bool cut = false; // the memory bound left out some of its differences
    NcLargestByAddress largest; // its windows' amounts, which count once it is added whole
    bool drawn = false; // the region draws and differs: it has a deviation
    std::atomic<qint64> points {0}; // taken by its windows' parts of the paths
    bool overBudget = false; // its paths take more points than it may: not measured
    double deviation = 0;
    qint32 hunk = -1; // the last hunk of its differences, once added
};

class MotionComparer
{
public:
    MotionComparer(const NcOptions &options, const NcMotionCompareOptions &how,
                   const NcProgress &progress, const NcLimits &limits, NcMotionComparison &result)
        : options(options),
          how(how),
          stages(progress),
          result(result),
          sink(result.comparison, limits),
          pathBudget(ncPathPointBudget(limits))
    { }

    // False when progress said stop.
    bool run();

private:
    bool same(qint32 i, qint32 j) const;
    bool align(QList<NcMatch> &matches);
    bool readBoth();
    Region regionOf(size_t first, size_t last) const;
    HunkPairs pairsOf(const HunkSpan &span) const;
    std::vector<std::pair<qint32, qint32>> pair(const std::vector<NcPairingBlock> &blocks1,
                                                const std::vector<NcPairingBlock> &blocks2) const;
    void cut(size_t index);
    void step(size_t span, const HunkPairs &p, qint32 k, WindowScratch &scratch,
              WindowOutcome &outcome) const;
    bool sameEffect(qint32 x, qint32 y, WindowScratch &scratch) const;
    void window(const Window &w, WindowOutcome &outcome, WindowScratch &scratch) const;
    void changed(size_t span, qint32 x, qint32 y, WindowScratch &scratch,
                 WindowOutcome &outcome) const;
    void measure(size_t index);
    void measureInTurn();
    double deviation(const Measuring &m) const;
    void add(size_t index, std::vector<size_t> &added);
    void addDeviation(size_t index);
    bool full() { return sink.full(); }
    bool explain();
    // Asked between the steps of a stage, on the calling thread: false once the caller said
    // stop, which the other threads read.
    bool goOn(int permille) { return stages.goOn(permille); }
    bool stopped() const { return stages.isStopped(); }

    const NcOptions &options;
    const NcMotionCompareOptions &how;
    NcStageProgress stages;
    NcMotionComparison &result;
    NcDifferenceSink sink;
    const qint64 pathBudget; // points per region
    double chordError = 0;
    Side side1;
    Side side2;
    // Which program is aligned, paired and measured against which is decided by their texts,
    // not by the order they were given in, so that B against A is A against B mirrored.
    bool swapped = false;
    std::vector<HunkSpan> spans;
    std::vector<HunkPairs> pairs; // per span
    std::vector<Region> regions;
    std::vector<Window> windows;
    std::vector<WindowOutcome> windowOutcomes;
    std::unique_ptr<RegionOutcome[]> regionOutcomes;
    std::mutex adding; // windows are added in order, by whichever thread ends the next one
    std::vector<bool> read; // per window, under adding
    size_t added = 0;
    std::mutex waiting; // the regions waiting to be measured, and the threads measuring them
    std::vector<Measuring> toMeasure;
    std::condition_variable room; // told when a region waiting is taken to be measured
    size_t measuring = 0;
    std::vector<std::future<void>> measurers;
    NcLargestByAddress largest;
    size_t lastSpan = size_t(-1); // the span of the last difference added
    qint32 hunks = 0;
};

bool MotionComparer::same(qint32 i, qint32 j) const
{
    const quint32 count = side1.values.count(i);
    return count == side2.values.count(j)
            && ncSameValues(options, side1.values.values(i), side2.values.values(j), count,
                            ncKeyQuantum(side1.keyScale));
}

// The matched kept blocks, increasing in both; false when progress said stop.
bool MotionComparer::align(QList<NcMatch> &matches)
{
    const NcAlignInput blocks = ncKeyedBlocks(
            side1.exact.data(), qint32(side1.kept.size()), side2.exact.data(),
            qint32(side2.kept.size()), side1.candidate.data(), side2.candidate.data(),
            options.tolerances.isEmpty() ? std::function<bool(qint32, qint32)>()
                                         : [this](qint32 i, qint32 j) { return same(i, j); });
    NcAlignHow how;
    how.swapped = swapped;
    NcKeyedAlignment aligned;
    if (!ncAlignKeyed(blocks, how, stages, aligned))
        return false;
    matches = std::move(aligned.matches);
    return true;
}

// Both programs read side by side; the calling thread tells the progress.
bool MotionComparer::readBoth()
{
    side1.text = result.comparison.text1;
    side2.text = result.comparison.text2;
    const auto asked = [this](double done) { return goOn(int(NcStage::Hashing * done)); };
    const auto told = [this](double) { return !stopped(); };
    {
        auto second = std::async(std::launch::async,
                                 [this, &told] { return readSide(side2, options, how, told); });
        const bool first = readSide(side1, options, how, asked);
        if (!first)
            stages.stop();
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
            side1.text = result.comparison.text1;
            side1.keyScale = 1 / 25.4;
        }
        side2 = Side {};
        side2.text = result.comparison.text2;
        side2.scale = inchFirst ? 1 / 25.4 : 25.4;
        side2.keyScale = inchFirst ? 1 / 25.4 : 1;
        auto again1 = std::async(std::launch::async,
                                 [&] { return inchFirst || readSide(side1, options, how, told); });
        const bool read2 = readSide(side2, options, how, asked);
        if (!read2)
            stages.stop();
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
    result.mostPathPoints = pathBudget;
    // As finely as either program's unit shows a deviation, so that either order measures alike.
    chordError = std::min(ncPathChordError(side1.units, side1.keyScale),
                          ncPathChordError(side2.units, side2.keyScale));
    swapped = std::string_view(result.comparison.text2.data(),
                               size_t(result.comparison.text2.size()))
            < std::string_view(result.comparison.text1.data(),
                               size_t(result.comparison.text1.size()));
    const qint32 n1 = qint32(side1.kept.size());
    const qint32 n2 = qint32(side2.kept.size());
    {
        QList<NcMatch> matches;
        if (!align(matches))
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
    }
    for (Side *side : {&side1, &side2}) {
        // What only the alignment reads.
        release(side->exact);
        release(side->candidate);
        side->values.clear();
    }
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
    for (size_t k = 0; k < spans.size(); ++k) {
        if (k > 0 && together(spans[k - 1], spans[k]))
            regions.back().last = k;
        else
            regions.push_back({k, k});
    }
    for (Region &r : regions)
        r = regionOf(r.first, r.last);
    // Hunks too long to read with the others are paired first, each from a reading of its own.
    pairs.resize(spans.size());
    std::vector<size_t> listed;
    for (size_t s = 0; s < spans.size(); ++s) {
        pairs[s] = pairsOf(spans[s]);
        if (pairs[s].how == HunkPairs::Listed)
            listed.push_back(s);
    }
    NcCores::forEach(listed.size(), [&](size_t k, unsigned) {
        const HunkSpan &h = spans[listed[k]];
        pairs[listed[k]].listed
                = pair(pairingBlocks(side1, h.a0, h.a1), pairingBlocks(side2, h.b0, h.b1));
        return !stopped();
    });
    regionOutcomes = std::make_unique<RegionOutcome[]>(regions.size());
    for (size_t r = 0; r < regions.size(); ++r) {
        regionOutcomes[r].firstWindow = windows.size();
        cut(r);
        regionOutcomes[r].windows = windows.size() - regionOutcomes[r].firstWindow;
    }
    windowOutcomes.resize(windows.size());
    read.resize(windows.size());
    // Each region is read again in windows, on as many threads as there are, and measured once
    // its last window is added; windows are added in order as they end, a batch of regions at a
    // time, so that the memory bound and a stop are honoured between batches.
    std::vector<WindowScratch> scratch(NcCores::count());
    for (size_t from = 0; from < regions.size() && !full(); from += kRegionsBetweenChecks) {
        const size_t to = std::min(regions.size(), from + kRegionsBetweenChecks);
        if (!goOn(NcStage::Pairing
                  + int(qint64(NcStage::Explaining - NcStage::Pairing - 1) * from
                        / qint64(regions.size()))))
            return false;
        const size_t first = regionOutcomes[from].firstWindow;
        const size_t last = regionOutcomes[to - 1].firstWindow + regionOutcomes[to - 1].windows;
        NcCores::forEach(last - first, [&](size_t k, unsigned worker) {
            window(windows[first + k], windowOutcomes[first + k], scratch[worker]);
            std::vector<size_t> whole; // regions whose last window this thread added
            {
                const std::lock_guard lock(adding);
                read[first + k] = true;
                while (added < windows.size() && read[added])
                    add(added++, whole);
            }
            for (size_t r : whole)
                measure(r);
            return true;
        });
    }
    release(scratch);
    result.comparison.summary.hunks = hunks;
    QList<NcLargest> &largestAmounts = result.comparison.summary.largest;
    largestAmounts = largest.values();
    std::sort(largestAmounts.begin(), largestAmounts.end(),
              [](const NcLargest &a, const NcLargest &b) { return a.address < b.address; });
    result.comparison.blocks1 = std::move(side1.blocks);
    result.comparison.blocks2 = std::move(side2.blocks);
    result.summary1 = std::move(side1.summary);
    result.summary2 = std::move(side2.summary);
    if (how.explainWords && !explain())
        return false;
    for (std::future<void> &m : measurers)
        m.get();
    for (size_t r = 0; r < regions.size(); ++r)
        addDeviation(r);
    return goOn(NcStage::Done);
}

// As the written comparison explains its words, on every core.
bool MotionComparer::explain()
{
    NcComparison &c = result.comparison;
    NcLargestByAddress largestWritten, withinWritten; // the motion's own amounts count
    if (!goOn(NcStage::Explaining))
        return false;
    return ncExplainAll({options, c.text1, c.blocks1, c.text2, c.blocks2}, c.differences,
                        c.wordRecords, c.keptWords, largestWritten, withinWritten,
                        [this](double done) {
                            return goOn(NcStage::Explaining
                                        + int((NcStage::Done - NcStage::Explaining - 1) * done));
                        });
}

Region MotionComparer::regionOf(size_t first, size_t last) const
{
    Region region {first, last};
    for (size_t s = first; s <= last && !region.draws; ++s) {
        const HunkSpan &h = spans[s];
        region.draws = std::find(side1.draws.begin() + h.a0, side1.draws.begin() + h.a1, true)
                        != side1.draws.begin() + h.a1
                || std::find(side2.draws.begin() + h.b0, side2.draws.begin() + h.b1, true)
                        != side2.draws.begin() + h.b1;
    }
    // Each side is read again from its first hunk block up to the move that leaves the region:
    // the first block after the last hunk that draws, however many comments come before it.
    // Each kept block is looked at by one region at most: the nearest before it that draws.
    auto lastBlock = [&region](const Side &s, qint32 k1) {
        for (qint32 k = k1; region.draws && k < qint32(s.kept.size()); ++k)
            if (s.draws[size_t(k)])
                return s.kept[size_t(k)];
        return k1 > 0 ? s.kept[size_t(k1 - 1)] : -1;
    };
    region.from1 = firstBlock(side1, spans[first].a0, spans[first].a1);
    region.from2 = firstBlock(side2, spans[first].b0, spans[first].b1);
    region.to1 = lastBlock(side1, spans[last].a1);
    region.to2 = lastBlock(side2, spans[last].b1);
    return region;
}

HunkPairs MotionComparer::pairsOf(const HunkSpan &h) const
{
    HunkPairs p;
    const qint32 n = h.a1 - h.a0;
    const qint32 m = h.b1 - h.b0;
    if (n == 0 || m == 0 || ncPairedByPosition(n, m)) {
        p.count = std::min(n, m);
        return p;
    }
    const qint32 blocks = side1.kept[size_t(h.a1 - 1)] - side1.kept[size_t(h.a0)]
            + side2.kept[size_t(h.b1 - 1)] - side2.kept[size_t(h.b0)] + 2;
    p.how = blocks <= kWindowBlocks ? HunkPairs::WhereRead : HunkPairs::Listed;
    return p;
}

std::vector<std::pair<qint32, qint32>>
MotionComparer::pair(const std::vector<NcPairingBlock> &blocks1,
                     const std::vector<NcPairingBlock> &blocks2) const
{
    if (!swapped)
        return ncPairHunk(blocks1, blocks2);
    std::vector<std::pair<qint32, qint32>> out = ncPairHunk(blocks2, blocks1);
    for (auto &[x, y] : out)
        std::swap(x, y);
    return out;
}

// Cuts a region into windows of about kWindowBlocks blocks read, between one step of its hunks
// and the next.
void MotionComparer::cut(size_t index)
{
    const Region &r = regions[index];
    Window w {index, {r.first, 0}, {}, r.from1, r.to1, r.from2, r.to2};
    for (size_t s = r.first; s <= r.last; ++s) {
        const HunkSpan &h = spans[s];
        const HunkPairs &p = pairs[s];
        for (qint32 k = 0; k < p.steps(); ++k) {
            // Where the blocks of the steps after this one begin.
            qint32 next1, next2;
            if (p.how != HunkPairs::WhereRead && k < p.size()) {
                next1 = side1.kept[size_t(h.a0 + p[k].first)] + 1;
                next2 = side2.kept[size_t(h.b0 + p[k].second)] + 1;
            } else if (s < r.last) {
                next1 = firstBlock(side1, spans[s + 1].a0, spans[s + 1].a1);
                next2 = firstBlock(side2, spans[s + 1].b0, spans[s + 1].b1);
            } else {
                continue;
            }
            if ((next1 - w.from1) + (next2 - w.from2) < kWindowBlocks)
                continue;
            w.end = {s, k + 1};
            w.to1 = next1 - 1;
            w.to2 = next2 - 1;
            windows.push_back(w);
            w.begin = w.end;
            w.from1 = next1;
            w.from2 = next2;
        }
    }
    w.end = {r.last + 1, 0};
    w.to1 = r.to1;
    w.to2 = r.to2;
    windows.push_back(w);
}

// Calls step(span, k) for each step of a window's hunks, in order.
template<typename Visit>
void forSteps(const Window &w, const Region &region, const std::vector<HunkPairs> &pairs,
              Visit &&step)
{
    for (size_t s = w.begin.span; s <= std::min(w.end.span, region.last); ++s) {
        const qint32 k0 = s == w.begin.span ? w.begin.step : 0;
        const qint32 k1 = s == w.end.span ? w.end.step : pairs[s].steps();
        for (qint32 k = k0; k < k1; ++k)
            step(s, k);
    }
}

void MotionComparer::window(const Window &w, WindowOutcome &outcome, WindowScratch &scratch) const
{
    const Region &region = regions[w.region];
    // The blocks that pairing and naming look at: every block of a hunk paired here, and the
    // blocks of the pairs; of the others, only their moves are taken.
    Rereading &r1 = scratch.read1;
    Rereading &r2 = scratch.read2;
    std::vector<qint32> &held1 = r1.blocks;
    std::vector<qint32> &held2 = r2.blocks;
    held1.clear();
    held2.clear();
    forSteps(w, region, pairs, [&](size_t s, qint32 k) {
        const HunkSpan &h = spans[s];
        const HunkPairs &p = pairs[s];
        if (p.how == HunkPairs::WhereRead) {
            held1.insert(held1.end(), side1.kept.begin() + h.a0, side1.kept.begin() + h.a1);
            held2.insert(held2.end(), side2.kept.begin() + h.b0, side2.kept.begin() + h.b1);
        } else if (k < p.size()) {
            held1.push_back(side1.kept[size_t(h.a0 + p[k].first)]);
            held2.push_back(side2.kept[size_t(h.b0 + p[k].second)]);
        }
    });
    std::atomic<qint64> *taken = &regionOutcomes[w.region].points;
    NcPathPoints path1(side1.keyScale, chordError, taken, pathBudget);
    NcPathPoints path2(side2.keyScale, chordError, taken, pathBudget);
    reread(side1, w.from1, w.to1, region.draws ? &path1 : nullptr, r1);
    reread(side2, w.from2, w.to2, region.draws ? &path2 : nullptr, r2);
    auto heldPairing = [](const Side &side, const Rereading &r, qint32 k0, qint32 k1) {
        std::vector<NcPairingBlock> out;
        out.reserve(size_t(k1 - k0));
        for (qint32 k = k0; k < k1; ++k) {
            const NcBlockEffect &e = r.effects[r.at(side.kept[size_t(k)])];
            out.push_back(pairingBlock(side, e, r.movesOf(e)));
        }
        return out;
    };
    forSteps(w, region, pairs, [&](size_t s, qint32 k) {
        const HunkSpan &h = spans[s];
        if (pairs[s].how != HunkPairs::WhereRead)
            return step(s, pairs[s], k, scratch, outcome);
        HunkPairs found;
        found.how = HunkPairs::Listed;
        found.listed = pair(heldPairing(side1, r1, h.a0, h.a1), heldPairing(side2, r2, h.b0, h.b1));
        for (qint32 f = 0; f < found.steps(); ++f)
            step(s, found, f, scratch, outcome);
    });
    outcome.quantities.text.squeeze();
    outcome.quantities.ends.shrink_to_fit();
    outcome.path1 = path1.points();
    outcome.path2 = path2.points();
    outcome.overBudget = path1.overBudget() || path2.overBudget();
}

// One step of a hunk: the blocks only in one side up to its k-th pair, then the pair, or up to
// the hunk's end after the last.
void MotionComparer::step(size_t span, const HunkPairs &p, qint32 k, WindowScratch &scratch,
                          WindowOutcome &outcome) const
{
    const auto [a0, a1, b0, b1] = spans[span];
    qint32 i = a0 + (k > 0 ? p[k - 1].first + 1 : 0);
    qint32 j = b0 + (k > 0 ? p[k - 1].second + 1 : 0);
    const qint32 x = k < p.size() ? a0 + p[k].first : a1;
    const qint32 y = k < p.size() ? b0 + p[k].second : b1;
    for (; i < x; ++i)
        outcome.differences.push_back({side1.kept[size_t(i)], -1, side1.kept[size_t(i)] - 1,
                                       j > 0 ? side2.kept[size_t(j - 1)] : -1, quint32(span), 0,
                                       side1.readPast[size_t(i)], NcDifference::OnlyIn1});
    for (; j < y; ++j)
        outcome.differences.push_back({-1, side2.kept[size_t(j)],
                                       i > 0 ? side1.kept[size_t(i - 1)] : -1,
                                       side2.kept[size_t(j)] - 1, quint32(span), 0,
                                       side2.readPast[size_t(j)], NcDifference::OnlyIn2});
    if (k < p.size())
        changed(span, x, y, scratch, outcome);
}

void MotionComparer::changed(size_t span, qint32 x, qint32 y, WindowScratch &scratch,
                             WindowOutcome &outcome) const
{
    if (sameEffect(x, y, scratch))
        return;
    const Rereading &r1 = scratch.read1;
    const Rereading &r2 = scratch.read2;
    const qint32 bx = side1.kept[size_t(x)];
    const qint32 by = side2.kept[size_t(y)];
    const NcBlockEffect &p = r1.effects[r1.at(bx)];
    const NcBlockEffect &q = r2.effects[r2.at(by)];
    QList<NcQuantityAmount> amounts;
    const QList<QByteArray> names
            = ncNameDifferences(options,
                                {&p, r1.movesOf(p), p.moveCount, side1.block(bx), &side1.tools,
                                 side1.scale, side1.keyScale},
                                {&q, r2.movesOf(q), q.moveCount, side2.block(by), &side2.tools,
                                 side2.scale, side2.keyScale},
                                amounts);
    for (const NcQuantityAmount &a : amounts)
        ncNoteLargest(outcome.largest, a.address, a.difference, side1.blocks[bx].line,
                      side2.blocks[by].line);
    for (const QByteArray &name : names) {
        outcome.quantities.text.append(name);
        outcome.quantities.ends.push_back(quint32(outcome.quantities.text.size()));
    }
    outcome.differences.push_back({bx, by, bx - 1, by - 1, quint32(span), quint16(names.size()),
                                   side1.readPast[size_t(x)] || side2.readPast[size_t(y)],
                                   NcDifference::Changed});
}

// Whether two blocks do the same within the tolerances, or within a millionth of the unit
// where none is given: keys that differ only by a position's rounding to that millionth.
bool MotionComparer::sameEffect(qint32 x, qint32 y, WindowScratch &scratch) const
{
    const int bytes = NcToleranceStore::toleranceBytesFor(options.tolerances.size());
    auto keyOf = [&](const Side &side, const Rereading &r, qint32 k, NcValuePiece &values) {
        const qint32 b = side.kept[size_t(k)];
        const size_t at = r.at(b);
        const NcBlockEffect &e = r.effects[at];
        values.clear();
        return ncBlockKey({&options, side.scale, side.keyScale, true, bytes, {}}, e, r.previous[at],
                          r.movesOf(e), e.moveCount, side.block(b), side.tools, values);
    };
    const NcBlockKey key1 = keyOf(side1, scratch.read1, x, scratch.values1);
    const NcBlockKey key2 = keyOf(side2, scratch.read2, y, scratch.values2);
    const NcValuePiece &v1 = scratch.values1;
    const NcValuePiece &v2 = scratch.values2;
    return key1.candidate == key2.candidate && v1.size() == v2.size()
            && ncSameValues(options, {v1.numbers.data(), v1.tolerances.data(), bytes},
                            {v2.numbers.data(), v2.tolerances.data(), bytes}, quint32(v1.size()),
                            ncKeyQuantum(side1.keyScale));
}

// A region's path deviation, once all its windows are added.
void MotionComparer::measure(size_t index)
{
    RegionOutcome &o = regionOutcomes[index];
    o.drawn = regions[index].draws && o.differs && !o.cut;
    Measuring m {index, std::move(o.path1), std::move(o.path2)};
    if (!o.drawn || o.overBudget)
        return;
    if (o.windows == 1) {
        o.deviation = deviation(m);
        return;
    }
    // Regions wait only while as many are measured, so that a fast reading holds no more paths
    // than the budget counts on.
    std::unique_lock lock(waiting);
    room.wait(lock, [this] { return toMeasure.size() < kMeasuring; });
    toMeasure.push_back(std::move(m));
    if (measuring < kMeasuring) {
        ++measuring;
        measurers.push_back(std::async(std::launch::async, [this] { measureInTurn(); }));
    }
}

// The paths are measured in the unit both are keyed in; the deviation is given in the first
// program's.
double MotionComparer::deviation(const Measuring &m) const
{
    return (swapped ? ncPolylineDeviation(m.path2, m.path1) : ncPolylineDeviation(m.path1, m.path2))
            / side1.keyScale;
}

// Measures the regions waiting, one after another, until none is left.
void MotionComparer::measureInTurn()
{
    for (;;) {
        Measuring m;
        {
            const std::lock_guard lock(waiting);
            if (toMeasure.empty()) {
                --measuring;
                return;
            }
            m = std::move(toMeasure.front());
            toMeasure.erase(toMeasure.begin());
        }
        room.notify_all();
        regionOutcomes[m.region].deviation = deviation(m);
    }
}

// Hunks are numbered as they are added, those whose blocks all turned out the same left out.
// A window's parts of the paths join its region's, which whole holds when its last window is
// added.
void MotionComparer::add(size_t index, std::vector<size_t> &whole)
{
    WindowOutcome &w = windowOutcomes[index];
    RegionOutcome &region = regionOutcomes[windows[index].region];
    qint32 quantity = qint32(result.quantityTexts.size());
    for (const WindowOutcome::Difference &o : w.differences) {
        // Past the memory bound the rest is left out, and a region cut short is not measured.
        if (region.cut || full()) {
            region.cut = true;
            break;
        }
        if (o.span != lastSpan) {
            lastSpan = o.span;
            ++hunks;
        }
        sink.add(o.kind, o.b1, o.b2, o.after1, o.after2, hunks - 1);
        result.details.append({quantity, o.quantities, o.readPast});
        quantity += o.quantities;
    }
    result.quantityTexts.appendPiece(std::move(w.quantities));
    ncMergeLargest(region.largest, w.largest);
    region.hunk = hunks - 1;
    region.differs = region.differs || !w.differences.empty();
    release(w.differences);
    w.largest = {};
    if (w.overBudget && !region.overBudget) {
        region.overBudget = true;
        region.path1 = {};
        region.path2 = {};
    }
    auto join = [&region](QList<NcPoint> &path, QList<NcPoint> part) {
        // A part begins where its first move does, which the part before may end at.
        if (!path.isEmpty() && !part.isEmpty() && path.last() == part.first())
            part.removeFirst();
        if (!region.cut && !region.overBudget)
            path.append(std::move(part));
    };
    join(region.path1, std::exchange(w.path1, {}));
    join(region.path2, std::exchange(w.path2, {}));
    if (index + 1 < region.firstWindow + region.windows)
        return;
    // The region's amounts count when all of it is added.
    if (!region.cut)
        ncMergeLargest(largest, region.largest);
    region.largest = {};
    whole.push_back(windows[index].region);
}

void MotionComparer::addDeviation(size_t index)
{
    RegionOutcome &o = regionOutcomes[index];
    if (!o.drawn)
        return;
    NcHunkDeviation d;
    d.hunk = o.hunk;
    d.measured = !o.overBudget;
    d.deviation = o.deviation;
    const Region &region = regions[index];
    for (size_t s = region.first; s <= region.last; ++s) {
        const HunkSpan &h = spans[s];
        if (h.a0 < h.a1) {
            d.firstLine1 = d.firstLine1 ? d.firstLine1
                                        : result.comparison.blocks1[side1.kept[size_t(h.a0)]].line;
            d.lastLine1 = result.comparison.blocks1[side1.kept[size_t(h.a1 - 1)]].line;
        }
        if (h.b0 < h.b1) {
            d.firstLine2 = d.firstLine2 ? d.firstLine2
                                        : result.comparison.blocks2[side2.kept[size_t(h.b0)]].line;
            d.lastLine2 = result.comparison.blocks2[side2.kept[size_t(h.b1 - 1)]].line;
        }
    }
    if (d.measured
        && (result.largestDeviation < 0
            || d.deviation > result.deviations[result.largestDeviation].deviation))
        result.largestDeviation = qint32(result.deviations.size());
    result.deviations.append(d);
}

} // namespace

NcQuantityRange NcQuantityStore::range(qint64 first, qint32 count) const
{
    if (count == 0)
        return {nullptr, 0, 0};
    const size_t piece
            = size_t(std::upper_bound(starts.begin(), starts.end(), first) - starts.begin()) - 1;
    return {&pieces[piece], qint32(first - starts[piece]), count};
}

void NcQuantityStore::appendPiece(NcQuantityRange::Piece &&piece)
{
    if (piece.ends.empty())
        return;
    starts.push_back(total);
    total += qint64(piece.ends.size());
    pieces.push_back(std::move(piece));
}

NcMotionComparison ncCompareMotion(QByteArrayView text1, QByteArrayView text2,
                                   const NcOptions &options, const NcMotionCompareOptions &how,
                                   const NcProgress &progress, const NcLimits &limits)
{
    NcMotionComparison result;
    result.comparison.options = options;
    result.comparison.text1 = text1;
    result.comparison.text2 = text2;
    if (!MotionComparer(options, how, progress, limits, result).run()) {
        NcMotionComparison cancelled;
        cancelled.comparison.options = options;
        cancelled.comparison.cancelled = true;
        return cancelled;
    }
    return result;
}
