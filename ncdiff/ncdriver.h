#pragma once

#include "ncalign.h"
#include "nccanonical.h"
#include "ncdiff.h"

#include <QList>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

// What the written and the motion comparison share: two sequences of keyed blocks aligned with
// their equal ends trimmed, the values their keys leave to tolerances, the rule that says when
// two values are within one, and the differences added up to the memory bound. Each comparison
// only says how a block gets its keys and how a hunk's blocks are paired.

// The values of some blocks under tolerances, held compactly, as a million blocks have millions
// of them: each value's double (NaN for a number too long for one, which is compared as written)
// and its tolerance's index plus one (0: none) in the fewest bytes that hold every index,
// lowest first.
struct NcValuePiece
{
    std::vector<double> numbers;
    std::vector<quint8> tolerances;

    size_t size() const { return numbers.size(); }
    void append(double value, qint32 tolerance, int toleranceBytes)
    {
        numbers.push_back(value);
        const quint32 index = quint32(tolerance + 1);
        if (toleranceBytes == 1)
            return tolerances.push_back(quint8(index));
        for (int b = 0; b < toleranceBytes; ++b)
            tolerances.push_back(quint8(index >> (8 * b)));
    }
    static double wide() { return std::numeric_limits<double>::quiet_NaN(); }
    // Back to the first count values, dropping the rest.
    void resize(size_t count, int toleranceBytes)
    {
        numbers.resize(count);
        tolerances.resize(count * size_t(toleranceBytes));
    }
    void clear()
    {
        numbers.clear();
        tolerances.clear();
    }
};

// The values of one block, read back.
struct NcBlockValues
{
    const double *numbers = nullptr;
    const quint8 *tolerances = nullptr;
    int toleranceBytes = 1;

    double value(quint32 k) const { return numbers[k]; }
    bool wide(quint32 k) const { return std::isnan(numbers[k]); }
    qint32 tolerance(quint32 k) const // -1 for none
    {
        if (toleranceBytes == 1)
            return qint32(tolerances[k]) - 1;
        quint32 index = 0;
        for (int b = 0; b < toleranceBytes; ++b)
            index |= quint32(tolerances[size_t(k) * toleranceBytes + b]) << (8 * b);
        return qint32(index) - 1;
    }
};

// The values of a program's blocks, in the pieces they were made in (by the threads that read
// the blocks), which are kept as they are: joined, they would take their memory twice over.
class NcToleranceStore
{
public:
    // The bytes a tolerance's index takes with so many tolerances.
    static int toleranceBytesFor(qsizetype tolerances);

    int toleranceBytes = 1;
    std::vector<quint32>
            blockStart; // per block the index of its first value, and one past the last

    void appendPiece(NcValuePiece &&piece);
    quint32 count(qint32 block) const
    {
        return blockStart[size_t(block) + 1] - blockStart[size_t(block)];
    }
    NcBlockValues values(qint32 block) const;
    void clear();

private:
    std::vector<NcValuePiece> pieces;
    std::vector<quint32> pieceStart; // the index of each piece's first value
};

// Whether two blocks' values are the same within their tolerances, and within floor where
// none is given or it is less; wide(k) decides the block pair when value k is too long for a
// double on either side. Asked for every pair the alignment looks at: inline.
template<typename Wide>
bool ncSameValues(const NcOptions &options, const NcBlockValues &a, const NcBlockValues &b,
                  quint32 count, double floor, const Wide &wide)
{
    for (quint32 k = 0; k < count; ++k) {
        const qint32 tolerance = a.tolerance(k);
        if (tolerance != b.tolerance(k))
            return false;
        if (a.wide(k) || b.wide(k))
            return wide(k);
        const double allowed
                = std::max(tolerance >= 0 ? options.tolerances[tolerance].tolerance : 0.0, floor);
        if (!ncWithinTolerance(a.value(k), b.value(k), allowed))
            return false;
    }
    return true;
}

inline bool ncSameValues(const NcOptions &options, const NcBlockValues &a, const NcBlockValues &b,
                         quint32 count, double floor)
{
    return ncSameValues(options, a, b, count, floor, [](quint32) { return false; });
}

// The stages' progress, told to the caller's progress from one thread: the bar is never told
// less than it was, and once the caller said stop every later question says stop (which other
// threads may read).
class NcStageProgress
{
public:
    explicit NcStageProgress(const NcProgress &progress) : progress(progress) { }
    bool goOn(int permille)
    {
        told = std::max(told, permille);
        if (!stopped && progress && !progress(told))
            stopped = true;
        return !stopped;
    }
    bool isStopped() const { return stopped; }
    void stop() { stopped = true; }

private:
    const NcProgress &progress;
    int told = 0;
    std::atomic<bool> stopped = false;
};

// The matches of two keyed sequences: the equal ends (blocks with equal exact keys at the start
// and at the end) matched at once, the middle between them aligned. Where the middle is no more
// than bothWaysUpTo blocks of both, it is also aligned with the sequences swapped, into
// otherMiddle, in the order of the first.
struct NcKeyedAlignment
{
    QList<NcMatch> matches;
    qsizetype middleFrom = 0; // the middle's matches are matches[middleFrom, middleTo)
    qsizetype middleTo = 0;
    qint32 head = 0;
    qint32 tail = 0;
    bool bothWays = false; // the middle was aligned the other way too
    QList<NcMatch> otherMiddle;
};

struct NcAlignHow
{
    bool swapped = false; // the middle aligned second against first, given in the first's order
    qint64 bothWaysUpTo = -1; // see NcKeyedAlignment::otherMiddle; -1: never
};

// The keys of two whole sequences: their exact keys, and where values are left to tolerances
// their candidates and same(), else the exact keys again.
NcAlignInput ncKeyedBlocks(const quint64 *exact1, qint32 size1, const quint64 *exact2, qint32 size2,
                           const quint64 *candidate1 = nullptr, const quint64 *candidate2 = nullptr,
                           std::function<bool(qint32 i, qint32 j)> same = {});

// Aligns two sequences keyed as ncKeyedBlocks gives them (their partners and keepGoing are the
// driver's own). False when progress said stop; it is told NcStage::Partnered, Aligning and
// Aligned.
bool ncAlignKeyed(const NcAlignInput &blocks, const NcAlignHow &how, NcStageProgress &progress,
                  NcKeyedAlignment &out);

// The differences of a comparison as they are found, in order: numbered by hunk and counted by
// kind, up to the memory bound.
class NcDifferenceSink
{
public:
    NcDifferenceSink(NcComparison &result, const NcLimits &limits)
        : result(result), mostDifferences(limits.mostDifferences())
    { }
    // Whether the differences have reached the memory bound (then said in the result).
    bool full()
    {
        if (result.differences.size() < mostDifferences)
            return false;
        result.boundedAt = mostDifferences;
        return true;
    }
    // False, with nothing added, at the bound.
    bool add(NcDifference::Kind kind, qint32 i, qint32 j, qint32 after1, qint32 after2, qint32 hunk)
    {
        if (full())
            return false;
        result.differences.append({kind, i, j, after1, after2, hunk});
        ++(kind == NcDifference::Changed           ? result.summary.changed
                   : kind == NcDifference::OnlyIn1 ? result.summary.onlyIn1
                                                   : result.summary.onlyIn2);
        return true;
    }
    void clear();

private:
    NcComparison &result;
    const qint64 mostDifferences;
};
