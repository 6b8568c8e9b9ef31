#pragma once

#include "ncdiff.h"
#include "ncmotion.h"
#include "ncsummary.h"

#include <QByteArray>
#include <QList>

#include <vector>

// The quantities of one difference, read back as texts: for (QByteArrayView q : c.quantities(d)).
class NcQuantityRange
{
public:
    struct Piece
    {
        QByteArray text; // the quantities one after another
        std::vector<quint32> ends; // where each ends in text
    };
    NcQuantityRange(const Piece *piece, qint32 first, qint32 count)
        : piece(piece), first(first), count(count)
    { }
    qsizetype size() const { return count; }
    bool isEmpty() const { return count == 0; }
    QByteArrayView operator[](qsizetype k) const
    {
        const size_t at = size_t(first + k);
        const quint32 start = at == 0 ? 0 : piece->ends[at - 1];
        return QByteArrayView(piece->text).sliced(start, piece->ends[at] - start);
    }

    class Iterator
    {
    public:
        Iterator(const NcQuantityRange *range, qsizetype k) : range(range), k(k) { }
        QByteArrayView operator*() const { return (*range)[k]; }
        Iterator &operator++()
        {
            ++k;
            return *this;
        }
        bool operator!=(const Iterator &o) const { return k != o.k; }

    private:
        const NcQuantityRange *range;
        qsizetype k;
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, count}; }

private:
    const Piece *piece;
    qint32 first;
    qint32 count;
};

// The quantities of all differences, in pieces as the threads that named them made them, so
// that they are never copied into one array; a difference's quantities are in one piece.
class NcQuantityStore
{
public:
    qint64 size() const { return total; }
    NcQuantityRange range(qint64 first, qint32 count) const;
    void appendPiece(NcQuantityRange::Piece &&piece);

private:
    std::vector<NcQuantityRange::Piece> pieces;
    std::vector<qint64> starts; // the index of each piece's first quantity
    qint64 total = 0;
};

// How far the new path is from the old over one hunk whose blocks move.
struct NcHunkDeviation
{
    qint32 hunk = 0;
    // False where its paths take more points than NcMotionComparison::mostPathPoints: then no
    // figure is known, and deviation is 0.
    bool measured = true;
    double deviation = 0;
    qint32 firstLine1 = 0; // the hunk's lines on each side, 0 where a side has none
    qint32 lastLine1 = 0;
    qint32 firstLine2 = 0;
    qint32 lastLine2 = 0;
};

// What the motion comparison says of one difference beyond the written comparison's result.
struct NcMotionDetail
{
    // What differs in effect: "end Z -6.625 → -7", "feed 300 → 280", read with
    // NcMotionComparison::quantities().
    qint32 firstQuantity = 0;
    quint16 quantityCount = 0;
    // A block of it is read past (not interpreted, in whole or in part, or after the program's
    // end): its text may be all that differs, and no figure shows that.
    bool readPast = false;
};

// Two programs compared by what each block makes the machine do, not by how it is written:
// blocks are the same when their resolved effect is (end point, motion, arc centre, feed,
// spindle, tool, coolant, dwell, and any text not interpreted). Blocks that change nothing a
// machine does (a modal word alone, a comment) take no part.
struct NcMotionComparison
{
    // The differences, their kinds, blocks, hunks and words as written, the counts, the largest
    // amounts by quantity (X Y Z for ends and centres, A B C, F, S, P), the bound and a stop,
    // as every view of a comparison reads them; blocks1 and blocks2 hold every block, as
    // ncBlocks gives them.
    NcComparison comparison;
    QList<NcMotionDetail> details; // per difference of comparison, in order
    NcQuantityStore quantityTexts; // the differences' quantities, in order
    QList<NcHunkDeviation> deviations; // hunks with moves, in order
    qint32 largestDeviation = -1; // index into deviations, of those measured
    qint64 mostPathPoints = 0; // the points a hunk's two paths may take to be measured
    NcUnits units1 = NcUnits::Millimetre;
    NcUnits units2 = NcUnits::Millimetre;
    // Filled when asked for: each program's summary, read in the same pass.
    NcProgramSummary summary1;
    NcProgramSummary summary2;

    bool converted() const { return units1 != units2; } // file 2's figures are in file 1's unit
    // The quantities of comparison.differences[k].
    NcQuantityRange quantities(qsizetype k) const
    {
        return quantityTexts.range(details[k].firstQuantity, details[k].quantityCount);
    }
};

struct NcMotionCompareOptions
{
    bool summaries = false; // also fill summary1 and summary2
    double rapidRate = 0; // for the summaries; 0 for the unit's default
    bool explainWords = true; // say which words differ as written
};

// Progress and the memory bound as ncCompare takes them, at the same stages.
NcMotionComparison ncCompareMotion(QByteArrayView text1, QByteArrayView text2,
                                   const NcOptions &options, const NcMotionCompareOptions &how = {},
                                   const NcProgress &progress = {},
                                   const NcLimits &limits = NcLimits());
