#pragma once

#include "ncblocks.h"
#include "ncoptions.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <cstring>
#include <functional>
#include <optional>
#include <vector>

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

// A word that differs as the comparison keeps it: where it stands in the texts, not copies of
// its bytes, so that a million changed blocks cost little. NcComparison::words() reads them back.
struct NcWordRecord
{
    enum Flag : quint8 {
        In1 = 1,
        In2 = 2,
        HasDifference = 4,
        AddressFrom2 = 8, // the address is file 2's token's letters, else file 1's
        AddressUpper = 16, // in upper case
        Kept = 32, // a word that does not fit this form: kept whole, see keptIndex()
        WholeTokens = 64,
    };
    // The bytes of a double: held so, the record packs into 20 bytes, not 24.
    unsigned char differenceBytes[sizeof(double)] = {};
    quint16 start1 = 0; // the token's place, counted from its block's start
    quint16 start2 = 0;
    quint16 length1 = 0;
    quint16 length2 = 0;
    quint8 valueSkip1 = 0; // the value shown is the token from this byte to its end
    quint8 valueSkip2 = 0;
    quint8 addressLength = 0;
    quint8 flags = 0;

    double difference() const
    {
        double d;
        std::memcpy(&d, differenceBytes, sizeof d);
        return d;
    }
    void setDifference(double d) { std::memcpy(differenceBytes, &d, sizeof d); }
    qint32 keptIndex() const { return qint32(start1 | (quint32(start2) << 16)); }
    static NcWordRecord kept(qint32 index);
};

// The records of all words, in pieces as the threads that explain the blocks made them, so that
// they are never copied into one array.
class NcWordStore
{
public:
    qint64 size() const { return total; }
    const NcWordRecord &operator[](qint64 k) const;
    // Appends a piece whole: its records follow those already here.
    void appendPiece(std::vector<NcWordRecord> &&piece);
    void append(const NcWordRecord &record);

private:
    std::vector<std::vector<NcWordRecord>> pieces;
    std::vector<qint64> starts; // the index of each piece's first record
    qint64 total = 0;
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
    // Changed only: its differing words, NcComparison::wordRecords[firstWord, + wordCount);
    // read them with NcComparison::words().
    qint32 firstWord = 0;
    qint32 wordCount = 0;
};

struct NcComparison;

// The differing words of one changed block, read back as NcWordDifference values:
// for (const NcWordDifference &w : comparison.words(d)).
class NcWordRange
{
public:
    NcWordRange(const NcComparison &c, const NcDifference &d);
    qsizetype size() const { return d->wordCount; }
    bool isEmpty() const { return d->wordCount == 0; }
    NcWordDifference operator[](qsizetype k) const;

    class Iterator
    {
    public:
        Iterator(const NcWordRange *range, qsizetype k) : range(range), k(k) { }
        NcWordDifference operator*() const { return (*range)[k]; }
        Iterator &operator++()
        {
            ++k;
            return *this;
        }
        bool operator!=(const Iterator &other) const { return k != other.k; }

    private:
        const NcWordRange *range;
        qsizetype k;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, size()); }

private:
    const NcComparison *c;
    const NcDifference *d;
    const NcWordRecord *first = nullptr; // a difference's records are in one piece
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
    NcWordStore wordRecords; // the changed blocks' words, in order
    QList<NcWordDifference> keptWords; // words that wordRecords cannot point at
    QList<std::pair<qint32, qint32>> withinTolerance; // block pairs, same only within tolerance
    NcSummary summary;
    bool cancelled = false; // the run was stopped; nothing else is filled
    // Not 0: more differences than this were found, which the memory bound left out; the
    // differences here are the first ones.
    qint64 boundedAt = 0;

    // The 1-based line of a difference's block on a side, or 0 when that side lacks it.
    qint32 line1(const NcDifference &d) const { return d.block1 < 0 ? 0 : blocks1[d.block1].line; }
    qint32 line2(const NcDifference &d) const { return d.block2 < 0 ? 0 : blocks2[d.block2].line; }
    QByteArrayView blockText1(qint32 block) const;
    QByteArrayView blockText2(qint32 block) const;
    NcWordRange words(const NcDifference &d) const { return NcWordRange(*this, d); }
    NcWordDifference word(const NcDifference &d, const NcWordRecord &record) const;
    // Appends a difference with these words, as made by hand rather than by ncCompare.
    void append(NcDifference d, const QList<NcWordDifference> &words = {});
};

// Told how far the work has come, from 0 to 1000; returns false to stop it.
using NcProgress = std::function<bool(int permille)>;

// How far the work has come at each stage, as progress is told it. Every stage asks often
// enough that a stop is honoured at once.
namespace NcStage {
constexpr int Hashing = 400; // up to this while the blocks are hashed
constexpr int Hashed = 450;
constexpr int Partnered = 500; // the blocks found once in each program
constexpr int Aligning = 700;
constexpr int Aligned = 900;
constexpr int Verifying = 910; // matches checked against hash collisions
constexpr int Pairing = 920; // up to Explaining while the differences are paired
constexpr int Explaining = 960; // up to Done while the words that differ are found
constexpr int Done = 1000;
} // namespace NcStage

// What a comparison may take of the machine.
struct NcLimits
{
    // Room for the differences, and so for how many there may be before the comparison stops
    // and says that the programs look unrelated.
    qint64 differenceBytes = qint64(1) << 30;
    // A difference and the words of a changed block, eight of them.
    static constexpr qint64 kBytesPerDifference
            = qint64(sizeof(NcDifference) + 8 * sizeof(NcWordRecord));
    qint64 mostDifferences() const { return differenceBytes / kBytesPerDifference; }
    // Room for the paths that the motion comparison holds to measure how far they are apart.
    qint64 pathBytes = qint64(1) << 30;
    // A gigabyte, or a quarter of the machine's memory when that is less (0: not known).
    static NcLimits forMemory(qint64 machineBytes);
};

// Compares two programs as the panes hold them (UTF-8; any line ends).
NcComparison ncCompare(QByteArrayView text1, QByteArrayView text2, const NcOptions &options,
                       const NcProgress &progress = {}, const NcLimits &limits = NcLimits());
