#include "ncdiff.h"

#include "ncalign.h"
#include "nccanonical.h"
#include "nccores.h"
#include "ncdecimal.h"
#include "ncdriver.h"
#include "ncexplain.h"
#include "textencoding.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>
#include <unordered_map>

QByteArrayView NcComparison::blockText1(qint32 block) const
{
    return text1.sliced(blocks1[block].start, blocks1[block].length);
}

QByteArrayView NcComparison::blockText2(qint32 block) const
{
    return text2.sliced(blocks2[block].start, blocks2[block].length);
}

namespace {

constexpr qint32 kBlocksBetweenChecks = 1 << 16;
constexpr qint64 kLargestPairingTable = 4096; // blocks1 x blocks2 paired by likeness
constexpr double kAlike = 0.5;
constexpr qint64 kBothWaysUpTo = 1024; // blocks of both middles
// How near two alike blocks' values are is counted in whole units of this, so that the sum over
// a pairing is exact and the same in any order; a word's share stops at kFarthestWord.
constexpr double kNearnessUnit = 1e-9;
constexpr double kFarthestWord = 1e6;
constexpr qint64 kFarthestPair = qint64(1e17);
// A table of kLargestPairingTable cells pairs at most the square root of that many blocks.
constexpr qint64 kMostPairs = 64;
static_assert(kMostPairs * kMostPairs >= kLargestPairingTable
              && kFarthestPair <= std::numeric_limits<qint64>::max() / kMostPairs);

// The hash of an ASCII text in lower case, eight bytes at a time; false for any other text.
bool plainHash(QByteArrayView text, quint64 &hash)
{
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 high = ones * 0x80;
    return ncHashWords(
            text,
            [](quint64 &word) {
                if (word & high)
                    return false;
                const quint64 atLeastA = word + ones * (0x80 - 'A');
                const quint64 aboveZ = word + ones * (0x80 - 'Z' - 1);
                word |= ((atLeastA & ~aboveZ) & high) >> 2;
                return true;
            },
            hash);
}

// Sorts the addresses of a block. A long block has many words but few addresses: counted,
// they are in order at once.
void sortFewDistinct(std::vector<quint64> &keys)
{
    constexpr size_t kCountFrom = 4096;
    if (keys.size() < kCountFrom) {
        std::sort(keys.begin(), keys.end());
        return;
    }
    std::unordered_map<quint64, size_t> counts;
    for (const quint64 key : keys)
        ++counts[key];
    std::vector<std::pair<quint64, size_t>> distinct(counts.begin(), counts.end());
    std::sort(distinct.begin(), distinct.end());
    auto out = keys.begin();
    for (const auto &[key, count] : distinct)
        out = std::fill_n(out, count, key);
}

// Makes the elements of a vector that grows without giving them a value: the threads that
// fill the blocks' arrays in pieces each clear their own piece first.
template<typename T>
struct UnclearedAllocator : std::allocator<T>
{
    template<typename U>
    struct rebind
    {
        using other = UnclearedAllocator<U>;
    };
    template<typename U>
    void construct(U *p)
    {
        ::new (static_cast<void *>(p)) U;
    }
    template<typename U, typename... Args>
    void construct(U *p, Args &&...args)
    {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }
};

template<typename T>
using PieceArray = std::vector<T, UnclearedAllocator<T>>;

struct Side
{
    QByteArrayView text;
    QList<NcBlock> blocks;
    PieceArray<quint64> exactHash;
    PieceArray<quint64> shapeHash;
    NcToleranceStore values; // of the blocks under tolerances
    PieceArray<quint32> valueCount; // while the blocks are read
    PieceArray<char> dropped; // written by several threads at once: a byte each, not a bit

    QByteArrayView block(qint32 i) const { return text.sliced(blocks[i].start, blocks[i].length); }
};

// The hash of a block's exact form; false for a block of nothing but what the options ignore.
// Under tolerances (never plain) canonical is left holding the block's other forms as well.
bool exactHashOf(NcCanonical &canonical, QByteArrayView block, quint64 &hash)
{
    if (canonical.plain() && plainHash(ncTrimmed(block), hash))
        return true;
    canonical.build(block);
    if (canonical.exact().isEmpty())
        return false;
    hash = ncHash(canonical.exact());
    return true;
}

// Hashes the forms of the blocks [from, to) of one program. The blocks of nothing but what
// the options ignore (a comment, a block number) are marked to drop: they are no blocks at all,
// as blank ones are not.
void analyseRange(Side &side, const NcOptions &options, qint32 from, qint32 to,
                  NcValuePiece &values)
{
    NcCanonical canonical(options);
    for (qint32 i = from; i < to; ++i) {
        if (!exactHashOf(canonical, side.block(i), side.exactHash[size_t(i)])) {
            side.dropped[size_t(i)] = 1;
            continue;
        }
        if (canonical.hasTolerances()) {
            side.shapeHash[size_t(i)] = ncHash(canonical.shape());
            side.valueCount[size_t(i)] = quint32(canonical.values().size());
            for (const NcValue &v : canonical.values())
                values.append(v.wide ? NcValuePiece::wide() : v.value, v.tolerance,
                              side.values.toleranceBytes);
        }
    }
}

// Gives the blocks [from, to) hashes of 0, no values, and marks none to drop.
void clearRange(Side &side, bool tolerant, qint32 from, qint32 to)
{
    std::fill(side.exactHash.begin() + from, side.exactHash.begin() + to, 0);
    std::fill(side.dropped.begin() + from, side.dropped.begin() + to, 0);
    if (tolerant) {
        std::fill(side.shapeHash.begin() + from, side.shapeHash.begin() + to, 0);
        std::fill(side.valueCount.begin() + from, side.valueCount.begin() + to, 0);
    }
}

// Marks the blocks [from, to) to drop that consist of nothing but what the options ignore,
// without hashing them.
void markDropped(Side &side, const NcCanonical &canonical, qint32 from, qint32 to)
{
    for (qint32 i = from; i < to; ++i) {
        if (canonical.ignoresWhole(side.block(i)))
            side.dropped[size_t(i)] = 1;
    }
}

// How many bytes two texts have in common at their start, or at their end.
qsizetype commonStart(QByteArrayView a, QByteArrayView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    constexpr qsizetype step = 4096;
    qsizetype k = 0;
    while (k + step <= n && std::memcmp(a.data() + k, b.data() + k, step) == 0)
        k += step;
    while (k < n && a[k] == b[k])
        ++k;
    return k;
}

qsizetype commonEnd(QByteArrayView a, QByteArrayView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    constexpr qsizetype step = 4096;
    const char *endA = a.data() + a.size();
    const char *endB = b.data() + b.size();
    qsizetype k = 0;
    while (k + step <= n && std::memcmp(endA - k - step, endB - k - step, step) == 0)
        k += step;
    while (k < n && endA[-k - 1] == endB[-k - 1])
        ++k;
    return k;
}

// The blocks at the start and at the end of both programs that are equal byte for byte and
// stand at the same place from that end: they are the same under every option, so they are
// matched without being cut into words. The two runs never share a block.
// start and end: how many bytes the texts have in common at each end.
std::pair<qint32, qint32> equalEnds(const Side &side1, const Side &side2, qsizetype start,
                                    qsizetype end)
{
    const qint32 n1 = qint32(side1.blocks.size());
    const qint32 n2 = qint32(side2.blocks.size());
    qint32 head = 0;
    while (head < n1 && head < n2) {
        const NcBlock &b1 = side1.blocks[head];
        const NcBlock &b2 = side2.blocks[head];
        if (b1.start != b2.start || b1.length != b2.length || b1.start + b1.length > start)
            break;
        ++head;
    }
    qint32 tail = 0;
    while (tail < n1 - head && tail < n2 - head) {
        const NcBlock &b1 = side1.blocks[n1 - 1 - tail];
        const NcBlock &b2 = side2.blocks[n2 - 1 - tail];
        const qsizetype fromEnd = side1.text.size() - b1.start;
        if (fromEnd != side2.text.size() - b2.start || b1.length != b2.length || fromEnd > end)
            break;
        ++tail;
    }
    return {head, tail};
}

// Leaves out the dropped blocks and takes the values of the pieces, in order.
void compact(Side &side, bool tolerant, std::vector<NcValuePiece> &pieces)
{
    if (!tolerant && std::find(side.dropped.begin(), side.dropped.end(), 1) == side.dropped.end()) {
        side.dropped = {};
        return;
    }
    qint32 kept = 0;
    quint32 valuesSoFar = 0;
    for (qint32 i = 0; i < qint32(side.blocks.size()); ++i) {
        if (side.dropped[size_t(i)])
            continue;
        side.blocks[kept] = side.blocks[i];
        side.exactHash[size_t(kept)] = side.exactHash[size_t(i)];
        if (tolerant) {
            side.shapeHash[size_t(kept)] = side.shapeHash[size_t(i)];
            side.values.blockStart.push_back(valuesSoFar);
            valuesSoFar += side.valueCount[size_t(i)];
        }
        ++kept;
    }
    side.blocks.resize(kept);
    side.exactHash.resize(size_t(kept));
    side.dropped = {};
    side.valueCount = {};
    if (tolerant) {
        side.shapeHash.resize(size_t(kept));
        side.values.blockStart.push_back(valuesSoFar);
        for (NcValuePiece &piece : pieces)
            side.values.appendPiece(std::move(piece));
    }
}

// Hashes can collide, so a matched pair is checked on the forms themselves.
bool verified(NcCanonical &canonical, const Side &side1, const Side &side2, qint32 i, qint32 j)
{
    const QByteArrayView b1 = side1.block(i);
    const QByteArrayView b2 = side2.block(j);
    if (b1 == b2)
        return true;
    // An ASCII block's form under the plain options is its text in lower case, so the
    // comparison's own rule tells.
    const QByteArrayView t1 = ncTrimmed(b1);
    const QByteArrayView t2 = ncTrimmed(b2);
    if (canonical.plain() && TextCodec::isAscii(t1) && TextCodec::isAscii(t2))
        return canonical.caseRule().same(t1, t2);
    canonical.build(b1);
    const QByteArray exact1 = canonical.exact().toByteArray();
    const QByteArray shape1 = canonical.shape().toByteArray();
    canonical.build(b2);
    if (side1.exactHash[size_t(i)] == side2.exactHash[size_t(j)])
        return exact1 == canonical.exact();
    return shape1 == canonical.shape();
}

// Of the matches [from, to), those that are not what their hashes say (wrong[k - from]),
// checked in pieces on every core.
std::vector<char> collisions(const QList<NcMatch> &matches, qsizetype from, qsizetype to,
                             const NcOptions &options, const Side &side1, const Side &side2,
                             const std::function<bool()> &goOn)
{
    std::vector<char> wrong(size_t(to - from), 0);
    const qsizetype piece = 1 << 16;
    std::vector<NcCanonical> canonical(NcCores::count(), NcCanonical(options));
    NcCores::forEach(size_t((to - from + piece - 1) / piece), [&](size_t p, unsigned worker) {
        for (qsizetype k = from + qsizetype(p) * piece;
             k < std::min(to, from + (qsizetype(p) + 1) * piece); ++k)
            wrong[size_t(k - from)]
                    = !verified(canonical[worker], side1, side2, matches[k].i, matches[k].j);
        return worker != 0 || goOn();
    });
    return wrong;
}

class Comparer
{
public:
    Comparer(const NcOptions &options, const NcProgress &progress, const NcLimits &limits,
             NcComparison &result)
        : options(options),
          stages(progress),
          result(result),
          sink(result, limits),
          canonical(options),
          withNumbers(options, true)
    { }

    bool run(QByteArrayView text1, QByteArrayView text2);

private:
    bool analyseBoth(bool trimEnds);
    bool equalEndStopsHead(qint32 head);
    bool sameWithinTolerance(qint32 i, qint32 j) const;
    bool wideWithinTolerance(qint32 i, qint32 j) const;
    bool alignBoth(QList<NcMatch> &matches, QList<NcMatch> &mirrored);
    bool matchesEarlier(const QList<NcMatch> &a, const QList<NcMatch> &b) const;
    double valueDifference(qint32 i, qint32 j, quint32 k) const;
    void pairHunk(qint32 a0, qint32 a1, qint32 b0, qint32 b1);
    void pairAlike(qint32 a0, qint32 a1, qint32 b0, qint32 b1);
    double likeness(qint32 i, qint32 j);
    const std::vector<quint64> &signature(int side, qint32 block);
    // A block's amount words: each one's address hash (in upper case) and value, by address,
    // in the block's order within one address.
    struct Amount
    {
        quint64 address;
        NcCanonical::Item word;
    };
    const std::vector<Amount> &amounts(int side, qint32 block);
    qint64 distance(qint32 i, qint32 j);
    void onlyIn1(qint32 i, qint32 after2);
    void onlyIn2(qint32 j, qint32 after1);
    void changed(qint32 i, qint32 j);
    bool explainAll();
    void differencesFrom(const QList<NcMatch> &matches);
    void clearDifferences();
    // Asked between the steps of a long stage: false once the caller said stop (the
    // differences may be found twice, once each way round, and the bar never goes back).
    bool goOn(int permille) { return stages.goOn(permille); }
    // Pairing, with the blocks up to i and j dealt with: the share of both programs' blocks
    // behind it is the share of the stage done, as pairing costs by the block.
    bool goOnPairing(qint64 i, qint64 j)
    {
        const qint64 all = std::max<qint64>(1, side1.blocks.size() + side2.blocks.size());
        const qint64 done = std::clamp<qint64>(i + j, 0, all);
        return goOn(NcStage::Pairing
                    + int((NcStage::Explaining - NcStage::Pairing - 1) * done / all));
    }
    bool full() { return sink.full(); }

    const NcOptions &options;
    NcStageProgress stages;
    NcComparison &result;
    NcDifferenceSink sink;
    NcCanonical canonical;
    // Numbers too long for a double are compared as written, which only a block's form keeps.
    mutable NcCanonical withNumbers;
    Side side1;
    Side side2;
    qint32 hunk = 0;
    // Blocks of the equal start and of the equal end, after the dropped ones left out.
    qint32 unhashedHead = 0;
    qint32 unhashedTail = 0;
    NcLargestByAddress largest;
    NcLargestByAddress largestWithin;
    // By side * 2^32 + block; a map whose entries stay put, as likeness() holds two at once.
    std::unordered_map<qint64, std::vector<quint64>> signatures;
    std::unordered_map<qint64, std::vector<Amount>> blockAmounts; // keyed as signatures
    std::vector<NcCanonical::Item> items;
    std::string itemArena;
};

bool Comparer::sameWithinTolerance(qint32 i, qint32 j) const
{
    const quint32 count = side1.values.count(i);
    if (count != side2.values.count(j))
        return false;
    if (count == 0)
        return true;
    return ncSameValues(options, side1.values.values(i), side2.values.values(j), count, 0,
                        [&](quint32) { return wideWithinTolerance(i, j); });
}

bool Comparer::wideWithinTolerance(qint32 i, qint32 j) const
{
    withNumbers.build(side1.block(i));
    const std::vector<QByteArray> numbers1 = withNumbers.numbers();
    withNumbers.build(side2.block(j));
    const std::vector<NcValue> &values2 = withNumbers.values();
    const std::vector<QByteArray> &numbers2 = withNumbers.numbers();
    if (numbers1.size() != numbers2.size())
        return false;
    for (size_t k = 0; k < numbers1.size(); ++k) {
        const double tolerance = options.tolerances[values2[k].tolerance].tolerance;
        if (!NcDecimal::within(numbers1[k], numbers2[k], tolerance))
            return false;
    }
    return true;
}

// How far value k of block i is from value k of block j.
double Comparer::valueDifference(qint32 i, qint32 j, quint32 k) const
{
    const NcBlockValues values1 = side1.values.values(i);
    const NcBlockValues values2 = side2.values.values(j);
    if (!values1.wide(k) && !values2.wide(k))
        return std::abs(values1.value(k) - values2.value(k));
    withNumbers.build(side1.block(i));
    const QByteArray number1 = withNumbers.numbers()[k];
    withNumbers.build(side2.block(j));
    return NcDecimal::differenceValue(number1, withNumbers.numbers()[k]);
}

// Both programs cut into blocks side by side, then their blocks hashed in pieces on as many
// threads as the machine has.
bool Comparer::analyseBoth(bool trimEnds)
{
    qsizetype sameStart = 0;
    qsizetype sameEnd = 0;
    const auto cutSecond = [this] { side2.blocks = ncBlocks(side2.text); };
    const auto findEnds = [&] {
        sameStart = commonStart(side1.text, side2.text);
        sameEnd = commonEnd(side1.text, side2.text);
    };
    // On one core the threads would only take turns.
    std::thread second;
    std::thread ends;
    if (NcCores::count() > 1) {
        second = std::thread(cutSecond);
        ends = std::thread(findEnds);
    }
    side1.blocks = ncBlocks(side1.text);
    if (second.joinable()) {
        second.join();
        ends.join();
    } else {
        cutSecond();
        findEnds();
    }
    const bool tolerant = !options.tolerances.isEmpty();
    struct Piece
    {
        Side *side;
        qint32 from;
        qint32 to;
        bool hashed;
        NcValuePiece values;
    };
    std::vector<Piece> pieces;
    const auto [head, tail]
            = trimEnds ? equalEnds(side1, side2, sameStart, sameEnd) : std::pair<qint32, qint32>();
    // The equal ends keep hashes of 0 on both sides, so they match, and only what the options
    // drop is looked for in them.
    const bool drops = canonical.dropsBlocks();
    for (Side *side : {&side1, &side2}) {
        const qint32 n = qint32(side->blocks.size());
        side->exactHash.resize(size_t(n));
        side->dropped.resize(size_t(n));
        side->values.toleranceBytes
                = NcToleranceStore::toleranceBytesFor(options.tolerances.size());
        if (tolerant) {
            side->shapeHash.resize(size_t(n));
            side->valueCount.resize(size_t(n));
        }
        const qint32 ranges[][3] = {{0, head, 0}, {head, n - tail, 1}, {n - tail, n, 0}};
        for (const auto &[first, last, hashed] : ranges) {
            for (qint32 from = first; from < last; from += kBlocksBetweenChecks)
                pieces.push_back(
                        {side, from, std::min(last, from + kBlocksBetweenChecks), hashed != 0, {}});
        }
    }
    // The calling thread takes its share too, and asks now and then whether to go on.
    const bool done = NcCores::forEach(pieces.size(), [&](size_t k, unsigned worker) {
        Piece &piece = pieces[k];
        clearRange(*piece.side, tolerant, piece.from, piece.to);
        if (piece.hashed)
            analyseRange(*piece.side, options, piece.from, piece.to, piece.values);
        else if (drops)
            markDropped(*piece.side, canonical, piece.from, piece.to);
        return worker != 0 || goOn(int(NcStage::Hashing * (k + 1) / pieces.size()));
    });
    if (!done)
        return false;
    const qint32 n1 = qint32(side1.blocks.size());
    unhashedHead = qint32(std::count(side1.dropped.begin(), side1.dropped.begin() + head, 0));
    unhashedTail = qint32(std::count(side1.dropped.begin() + (n1 - tail), side1.dropped.end(), 0));
    std::vector<NcValuePiece> values1;
    std::vector<NcValuePiece> values2;
    for (Piece &piece : pieces)
        (piece.side == &side1 ? values1 : values2).push_back(std::move(piece.values));
    compact(side1, tolerant, values1);
    compact(side2, tolerant, values2);
    return true;
}

// Whether the shorter program's equal end, whose first block is block head and has no hash,
// stops the blocks with the same hashes at the start there, as it would with every block
// hashed: its first block differs from the other program's block at that place (which is not
// in that program's equal end, which starts later).
bool Comparer::equalEndStopsHead(qint32 head)
{
    const bool firstShorter = side1.blocks.size() < side2.blocks.size();
    const Side &shorter = firstShorter ? side1 : side2;
    const Side &longer = firstShorter ? side2 : side1;
    quint64 hash = 0;
    return exactHashOf(canonical, shorter.block(head), hash)
            && hash != longer.exactHash[size_t(head)];
}

// Whether the matches a pair blocks nearer the programs' starts than b at the first match where
// they differ, or of two matches as near, the block of the lesser hash: which of two alignments
// alike in their counts to take, so that it is the same whichever file comes first (a match's
// sum of lines, and its blocks, are the same both ways round).
bool Comparer::matchesEarlier(const QList<NcMatch> &a, const QList<NcMatch> &b) const
{
    auto key = [this](const NcMatch &m) {
        return std::pair(m.i + m.j, side1.exactHash[size_t(m.i)] + side2.exactHash[size_t(m.j)]);
    };
    return std::lexicographical_compare(
            a.cbegin(), a.cend(), b.cbegin(), b.cend(),
            [&](const NcMatch &x, const NcMatch &y) { return key(x) < key(y); });
}

// The matches of the programs' blocks. Few blocks are aligned both ways round as well, and of
// the two the way that pairs more blocks as changed is taken (mirrored, where it differs): then
// the counts are the same, mirrored, whichever file comes first.
bool Comparer::alignBoth(QList<NcMatch> &matches, QList<NcMatch> &mirrored)
{
    const NcAlignInput blocks = ncKeyedBlocks(
            side1.exactHash.data(), qint32(side1.blocks.size()), side2.exactHash.data(),
            qint32(side2.blocks.size()), side1.shapeHash.data(), side2.shapeHash.data(),
            options.tolerances.isEmpty()
                    ? std::function<bool(qint32, qint32)>()
                    : [this](qint32 i, qint32 j) { return sameWithinTolerance(i, j); });
    NcAlignHow how;
    how.bothWaysUpTo = kBothWaysUpTo;
    NcKeyedAlignment aligned;
    if (!ncAlignKeyed(blocks, how, stages, aligned))
        return false;
    matches = std::move(aligned.matches);
    // The ends are matched alike both ways round, so only the middles are compared; the
    // matches the other way are made only where they differ. The other way matched nothing at
    // all: then it is not taken.
    const QList<NcMatch> &other = aligned.otherMiddle;
    const bool bothWays
            = aligned.bothWays && (aligned.head > 0 || aligned.tail > 0 || !other.isEmpty());
    if (bothWays
        && !std::equal(other.cbegin(), other.cend(), matches.cbegin() + aligned.middleFrom,
                       matches.cbegin() + aligned.middleTo)) {
        mirrored.reserve(matches.size() - (aligned.middleTo - aligned.middleFrom) + other.size());
        mirrored.append(matches.sliced(0, aligned.middleFrom));
        mirrored.append(other);
        mirrored.append(matches.sliced(aligned.middleTo));
    }
    return true;
}

bool Comparer::run(QByteArrayView text1, QByteArrayView text2)
{
    side1.text = text1;
    side2.text = text2;
    if (!analyseBoth(true))
        return false;
    auto equalHead = [this] {
        qint32 head = 0;
        const qint32 n = qint32(std::min(side1.blocks.size(), side2.blocks.size()));
        while (head < n && side1.exactHash[size_t(head)] == side2.exactHash[size_t(head)])
            ++head;
        return head;
    };
    const qint32 head = equalHead();
    const qint32 tailFrom
            = qint32(std::min(side1.blocks.size(), side2.blocks.size())) - unhashedTail;
    if (unhashedTail > 0 && side1.blocks.size() != side2.blocks.size() && head >= tailFrom
        && !(head == tailFrom && equalEndStopsHead(head))) {
        // The blocks with the same hashes at the start run on into the equal end, whose blocks
        // stand at other places from the start and have no hashes: hash them all.
        side1 = Side();
        side2 = Side();
        side1.text = text1;
        side2.text = text2;
        if (!analyseBoth(false))
            return false;
    }
    if (!goOn(NcStage::Hashed))
        return false;
    QList<NcMatch> matches;
    QList<NcMatch> mirrored;
    if (!alignBoth(matches, mirrored))
        return false;
    differencesFrom(matches);
    if (!mirrored.isEmpty()) {
        const qint64 changed = result.summary.changed;
        clearDifferences();
        differencesFrom(mirrored);
        if (result.summary.changed < changed
            || (result.summary.changed == changed && !matchesEarlier(mirrored, matches))) {
            clearDifferences();
            differencesFrom(matches);
        }
    }
    // What only the alignment needed goes before the words are found, which is when the most
    // memory is held.
    for (Side *side : {&side1, &side2}) {
        side->exactHash = {};
        side->shapeHash = {};
        side->values.clear();
    }
    if (stages.isStopped())
        return false;
    result.differences.squeeze();
    if (!explainAll())
        return false;
    result.summary.hunks = hunk;
    result.summary.withinTolerance = result.withinTolerance.size();
    result.summary.largest = largest.values();
    result.summary.largestWithinTolerance = largestWithin.values();
    result.blocks1 = std::move(side1.blocks);
    result.blocks2 = std::move(side2.blocks);
    return true;
}

// The differences between the matched blocks, and the matches only within tolerance.
void Comparer::differencesFrom(const QList<NcMatch> &matches)
{
    const qint32 n1 = qint32(side1.blocks.size());
    const qint32 n2 = qint32(side2.blocks.size());
    // The matches of the equal start and end, which both ways round begin and end the matches,
    // pair blocks equal byte for byte, each the next one in both programs: they need no check,
    // and after the first of each run nothing is done for the rest.
    const qsizetype checkFrom = unhashedHead;
    const qsizetype checkTo = matches.size() - unhashedTail;
    const std::vector<char> wrong = collisions(matches, checkFrom, checkTo, options, side1, side2,
                                               [this] { return goOn(NcStage::Verifying); });
    qint32 i = 0;
    qint32 j = 0;
    for (qsizetype k = 0; k < matches.size(); ++k) {
        const NcMatch &m = matches[k];
        if ((k % kBlocksBetweenChecks == 0 && !goOnPairing(m.i, m.j)) || full())
            return;
        if (k >= checkFrom && k < checkTo && wrong[size_t(k - checkFrom)])
            continue;
        if (m.i > i || m.j > j)
            pairHunk(i, m.i, j, m.j);
        if (side1.exactHash[size_t(m.i)] != side2.exactHash[size_t(m.j)]) {
            result.withinTolerance.append({m.i, m.j});
            const quint32 count = side1.values.count(m.i);
            const NcBlockValues values1 = count > 0 ? side1.values.values(m.i) : NcBlockValues();
            for (quint32 k = 0; k < count; ++k) {
                const double d = valueDifference(m.i, m.j, k);
                if (d > 0)
                    ncNoteLargest(largestWithin, options.tolerances[values1.tolerance(k)].address,
                                  d, side1.blocks[m.i].line, side2.blocks[m.j].line);
            }
        }
        i = m.i + 1;
        j = m.j + 1;
        const qsizetype runEnd = k < checkFrom ? checkFrom : k >= checkTo ? matches.size() : k;
        if (runEnd > k + 1) {
            k = runEnd - 1;
            i = matches[k].i + 1;
            j = matches[k].j + 1;
        }
    }
    if (i < n1 || j < n2)
        pairHunk(i, n1, j, n2);
}

void Comparer::clearDifferences()
{
    sink.clear();
    result.withinTolerance.clear();
    hunk = 0;
    largestWithin.clear();
    signatures.clear();
    blockAmounts.clear();
}

void Comparer::onlyIn1(qint32 i, qint32 after2)
{
    sink.add(NcDifference::OnlyIn1, i, -1, i - 1, after2, hunk);
}

void Comparer::onlyIn2(qint32 j, qint32 after1)
{
    sink.add(NcDifference::OnlyIn2, -1, j, after1, j - 1, hunk);
}

void Comparer::changed(qint32 i, qint32 j)
{
    sink.add(NcDifference::Changed, i, j, i - 1, j - 1, hunk);
}

// A run of differences between two matched blocks: blocks with the same addresses in the same
// order pair up as changed first, then the rest by likeness.
void Comparer::pairHunk(qint32 a0, qint32 a1, qint32 b0, qint32 b1)
{
    // A small run is paired by likeness alone, which puts blocks of the same addresses first.
    if (a0 == a1 || b0 == b1 || qint64(a1 - a0) * (b1 - b0) <= kLargestPairingTable) {
        pairAlike(a0, a1, b0, b1);
        ++hunk;
        return;
    }
    std::vector<quint64> hashes1;
    std::vector<quint64> hashes2;
    for (qint32 i = a0; i < a1; ++i) {
        if ((i - a0) % kBlocksBetweenChecks == 0 && !goOnPairing(a0, b0))
            return;
        hashes1.push_back(canonical.skeletonHash(side1.block(i)));
    }
    for (qint32 j = b0; j < b1; ++j) {
        if ((j - b0) % kBlocksBetweenChecks == 0 && !goOnPairing(a0, b0))
            return;
        hashes2.push_back(canonical.skeletonHash(side2.block(j)));
    }
    NcAlignInput input;
    input.keepGoing = [this, a0, b0] { return goOnPairing(a0, b0); };
    input.exact1 = input.candidate1 = hashes1.data();
    input.exact2 = input.candidate2 = hashes2.data();
    input.size1 = a1 - a0;
    input.size2 = b1 - b0;
    qint32 i = a0;
    qint32 j = b0;
    QList<NcMatch> matches;
    if (!ncAlign(input, matches))
        return;
    for (const NcMatch &m : matches) {
        if (stages.isStopped() || full())
            return;
        pairAlike(i, a0 + m.i, j, b0 + m.j);
        changed(a0 + m.i, b0 + m.j);
        i = a0 + m.i + 1;
        j = b0 + m.j + 1;
    }
    pairAlike(i, a1, j, b1);
    ++hunk;
}

const std::vector<quint64> &Comparer::signature(int side, qint32 block)
{
    const qint64 key = (qint64(side) << 32) | quint32(block);
    auto at = signatures.find(key);
    if (at != signatures.end())
        return at->second;
    std::vector<quint64> keys;
    canonical.addressHashes(side == 1 ? side1.block(block) : side2.block(block), keys);
    sortFewDistinct(keys);
    return signatures.emplace(key, std::move(keys)).first->second;
}

const std::vector<Comparer::Amount> &Comparer::amounts(int side, qint32 block)
{
    const qint64 key = (qint64(side) << 32) | quint32(block);
    auto at = blockAmounts.find(key);
    if (at != blockAmounts.end())
        return at->second;
    const QByteArrayView text = side == 1 ? side1.block(block) : side2.block(block);
    canonical.items(text, items, itemArena);
    std::vector<Amount> found;
    for (const NcCanonical::Item &item : items) {
        const QByteArrayView address = item.key(itemArena);
        if (item.isNumber && !address.isEmpty() && ncIsAmountAddress(address))
            found.push_back({ncUpperHash(address), item});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Amount &a, const Amount &b) { return a.address < b.address; });
    return blockAmounts.emplace(key, std::move(found)).first->second;
}

// How far apart the values of two blocks are: over the addresses both have, each word with the
// word of the same address standing at the same place among those of that address, the sum of
// the differences, in units of kNearnessUnit. The same whichever block comes first.
qint64 Comparer::distance(qint32 i, qint32 j)
{
    const std::vector<Amount> &a1 = amounts(1, i);
    const std::vector<Amount> &a2 = amounts(2, j);
    qint64 sum = 0;
    for (size_t x = 0, y = 0; x < a1.size() && y < a2.size();) {
        if (a1[x].address < a2[y].address) {
            ++x;
        } else if (a2[y].address < a1[x].address) {
            ++y;
        } else {
            const double d = ncWordDistance(a1[x].word, a2[y].word);
            // A difference past what a double holds is as far as can be.
            const double word = std::isfinite(d) ? std::min(d, kFarthestWord) : kFarthestWord;
            sum = std::min(kFarthestPair, sum + std::llround(word / kNearnessUnit));
            ++x;
            ++y;
        }
    }
    return sum;
}

// How alike two blocks are: the share of their addresses (and kinds of text) they have in
// common, from 0 to 1; a block and the same block commented out are wholly alike.
double Comparer::likeness(qint32 i, qint32 j)
{
    // A block commented out, or back in, is that block changed.
    if (ncCommentedOut(side1.block(i), side2.block(j), canonical.options())
        || ncCommentedOut(side2.block(j), side1.block(i), canonical.options()))
        return 1;
    const std::vector<quint64> &s1 = signature(1, i);
    const std::vector<quint64> &s2 = signature(2, j);
    if (s1.empty() && s2.empty())
        return 0;
    size_t common = 0;
    for (size_t x = 0, y = 0; x < s1.size() && y < s2.size();) {
        if (s1[x] == s2[y]) {
            ++common;
            ++x;
            ++y;
        } else if (s1[x] < s2[y]) {
            ++x;
        } else {
            ++y;
        }
    }
    return 2.0 * double(common) / double(s1.size() + s2.size());
}

// Pairs the blocks of two runs that are alike, keeping their order, and leaves the rest as
// only in one file.
void Comparer::pairAlike(qint32 a0, qint32 a1, qint32 b0, qint32 b1)
{
    const qint32 n = a1 - a0;
    const qint32 m = b1 - b0;
    std::vector<NcMatch> pairs;
    if (n > 0 && m > 0 && qint64(n) * m <= kLargestPairingTable) {
        // Most likeness in all, by dynamic programming over the small table; of pairings alike
        // in that, the one with the most pairs, so that the count is the same whichever file
        // comes first; of those, the one whose paired blocks' values are nearest (of two
        // blocks alike in words, the one nearer in value is the one a reader takes for the
        // partner); of those, the one whose pairs stand nearest the same place in both runs,
        // and then nearest the runs' starts, and then by the blocks' hashes where all that is
        // alike (two runs crosswise alike), so that the same blocks pair up whichever file
        // comes first.
        struct Best
        {
            double likeness = 0;
            qint32 pairs = 0;
            qint64 apart = 0; // the sum of the pairs' distance()
            qint64 offset = 0; // the sum of |x - y| over the pairs
            qint64 later = 0; // the sum of x + y over the pairs
            quint64 blocks = 0; // the sum of the pairs' blocks' hashes, wrapping
            bool operator<(const Best &o) const
            {
                if (likeness != o.likeness)
                    return likeness < o.likeness;
                if (pairs != o.pairs)
                    return pairs < o.pairs;
                if (apart != o.apart)
                    return apart > o.apart;
                if (offset != o.offset)
                    return offset > o.offset;
                if (later != o.later)
                    return later > o.later;
                return blocks < o.blocks;
            }
            bool operator==(const Best &o) const = default;
        };
        std::vector<Best> best(size_t(n + 1) * size_t(m + 1));
        auto at = [&](qint32 x, qint32 y) -> Best & { return best[size_t(x) * (m + 1) + y]; };
        std::vector<double> like(size_t(n) * size_t(m));
        std::vector<qint64> apart(size_t(n) * size_t(m));
        auto paired = [&](qint32 x, qint32 y, double l) {
            const Best &before = at(x - 1, y - 1);
            return Best {before.likeness + l,
                         before.pairs + 1,
                         before.apart + apart[size_t(x - 1) * m + (y - 1)],
                         before.offset + std::abs(x - y),
                         before.later + x + y,
                         before.blocks + side1.exactHash[size_t(a0 + x - 1)]
                                 + side2.exactHash[size_t(b0 + y - 1)]};
        };
        for (qint32 x = 1; x <= n; ++x) {
            for (qint32 y = 1; y <= m; ++y) {
                const double l = likeness(a0 + x - 1, b0 + y - 1);
                like[size_t(x - 1) * m + (y - 1)] = l;
                Best v = std::max(at(x - 1, y), at(x, y - 1));
                if (l >= kAlike) {
                    apart[size_t(x - 1) * m + (y - 1)] = distance(a0 + x - 1, b0 + y - 1);
                    v = std::max(v, paired(x, y, l));
                }
                at(x, y) = v;
            }
        }
        for (qint32 x = n, y = m; x > 0 && y > 0;) {
            const double l = like[size_t(x - 1) * m + (y - 1)];
            if (l >= kAlike && at(x, y) == paired(x, y, l)) {
                pairs.push_back({a0 + x - 1, b0 + y - 1});
                --x;
                --y;
            } else if (at(x, y) == at(x - 1, y)) {
                --x;
            } else {
                --y;
            }
        }
        std::reverse(pairs.begin(), pairs.end());
    } else {
        for (qint32 k = 0; k < std::min(n, m); ++k) {
            if (k % kBlocksBetweenChecks == 0 && !goOnPairing(a0 + k, b0 + k))
                return;
            if (likeness(a0 + k, b0 + k) >= kAlike)
                pairs.push_back({a0 + k, b0 + k});
            // Each block is asked about once here: keeping them would hold a million.
            signatures.clear();
        }
    }
    qint32 i = a0;
    qint32 j = b0;
    auto onlyUpTo = [&](qint32 i1, qint32 j1) {
        for (; i < i1; ++i)
            onlyIn1(i, j - 1);
        for (; j < j1; ++j)
            onlyIn2(j, i - 1);
    };
    for (const NcMatch &p : pairs) {
        onlyUpTo(p.i, p.j);
        changed(p.i, p.j);
        i = p.i + 1;
        j = p.j + 1;
    }
    onlyUpTo(a1, b1);
    if (!signatures.empty())
        signatures.clear();
    if (!blockAmounts.empty())
        blockAmounts.clear();
}

// The changed blocks are explained on several threads at once: each block on its own, each
// piece of differences into words of its own, joined in order at the end.
bool Comparer::explainAll()
{
    if (!goOn(NcStage::Explaining))
        return false;
    return ncExplainAll({options, side1.text, side1.blocks, side2.text, side2.blocks},
                        result.differences, result.wordRecords, result.keptWords, largest,
                        largestWithin, [this](double done) {
                            return goOn(NcStage::Explaining
                                        + int((NcStage::Done - NcStage::Explaining - 1) * done));
                        });
}

} // namespace

NcLimits NcLimits::forMemory(qint64 machineBytes)
{
    NcLimits limits;
    if (machineBytes > 0) {
        limits.differenceBytes = std::min(limits.differenceBytes, machineBytes / 4);
        limits.pathBytes = std::min(limits.pathBytes, machineBytes / 4);
    }
    return limits;
}

NcComparison ncCompare(QByteArrayView text1, QByteArrayView text2, const NcOptions &options,
                       const NcProgress &progress, const NcLimits &limits)
{
    NcComparison result;
    result.options = options;
    result.text1 = text1;
    result.text2 = text2;
    Comparer comparer(options, progress, limits, result);
    if (!comparer.run(text1, text2) || (progress && !progress(NcStage::Done))) {
        NcComparison cancelled;
        cancelled.options = options;
        cancelled.cancelled = true;
        return cancelled;
    }
    return result;
}
