#pragma once

#include "ncblocks.h"
#include "ncoptions.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <functional>
#include <optional>

// One word (or comment, or other text) that differs inside a changed block.
struct NcWordDifference
{
    QByteArray address; // as compared: "Z" (upper case unless case counts); empty for text
    // The number as written ("-1."), or the whole text; empty when missing. They share the
    // compared texts' bytes, so they live as long as those, and are not NUL-terminated.
    QByteArray value1;
    QByteArray value2;
    bool in1 = false; // the word is there in file 1
    bool in2 = false;
    // The addresses differ in letter case only, which counts: the words as written, address
    // and all, are [start, start + length) of each text.
    bool wholeTokens = false;
    std::optional<double> difference; // |value2 - value1| when both are numbers
    // Where the token stands in each text (bytes), for marks; -1 when missing on that side.
    qsizetype start1 = -1;
    qsizetype length1 = 0;
    qsizetype start2 = -1;
    qsizetype length2 = 0;
};

struct NcDifference
{
    enum Kind { Changed, OnlyIn1, OnlyIn2 };
    Kind kind = Changed;
    qint32 block1 = -1; // index into NcComparison::blocks1, -1 when file 1 lacks it
    qint32 block2 = -1;
    // Where the block stands or would stand: for a side that lacks it, the index of the block
    // after which it would come, -1 for before the first.
    qint32 after1 = -1;
    qint32 after2 = -1;
    qint32 hunk = 0; // consecutive differences share a hunk number, counted from 0
    QList<NcWordDifference> words; // Changed only
};

// The largest difference seen for one address, and where.
struct NcLargest
{
    QByteArray address;
    double difference = 0;
    qint32 line1 = 0;
    qint32 line2 = 0;
};

struct NcSummary
{
    qint64 changed = 0;
    qint64 onlyIn1 = 0;
    qint64 onlyIn2 = 0;
    qint64 withinTolerance = 0; // block pairs the same only within tolerance
    qint64 hunks = 0;
    QList<NcLargest> largest; // over changed blocks' numbers, by address
    QList<NcLargest> largestWithinTolerance; // over numbers that differ within tolerance
    qint64 total() const { return changed + onlyIn1 + onlyIn2; }
};

// The result of comparing two programs. Every view (text report, JSON, the window's marks and
// navigation) reads this and computes nothing of its own.
struct NcComparison
{
    NcOptions options;
    QByteArrayView text1; // the texts compared; the caller keeps them alive
    QByteArrayView text2;
    QList<NcBlock> blocks1;
    QList<NcBlock> blocks2;
    QList<NcDifference> differences; // in order of file 1, then file 2
    QList<std::pair<qint32, qint32>> withinTolerance; // block pairs, same only within tolerance
    NcSummary summary;
    bool cancelled = false; // the run was stopped; nothing else is filled

    // The 1-based line of a difference's block on a side, or 0 when that side lacks it.
    qint32 line1(const NcDifference &d) const { return d.block1 < 0 ? 0 : blocks1[d.block1].line; }
    qint32 line2(const NcDifference &d) const { return d.block2 < 0 ? 0 : blocks2[d.block2].line; }
    QByteArrayView blockText1(qint32 block) const;
    QByteArrayView blockText2(qint32 block) const;
};

// Told how far the work has come, from 0 to 1000; returns false to stop it.
using NcProgress = std::function<bool(int permille)>;

// Compares two programs as the panes hold them (UTF-8; any line ends).
NcComparison ncCompare(QByteArrayView text1, QByteArrayView text2, const NcOptions &options,
                       const NcProgress &progress = {});
