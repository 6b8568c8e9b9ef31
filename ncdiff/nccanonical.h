#pragma once

#include "caserule.h"
#include "ncblocks.h"
#include "ncdecimal.h"
#include "ncoptions.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

// A block as the options see it: the canonical bytes two blocks share exactly when they are the
// same, and, where tolerances apply, the values they leave to be compared within tolerance.
struct NcValue
{
    double value;
    qint32 tolerance; // index into NcOptions::tolerances
    bool wide = false; // too many digits for the double: compared as a decimal
};

// The normalised form of a number: no sign for zero, no '+', no leading zeros, no trailing
// fraction zeros, no lone point: "+014.10" -> "14.1", "-.5" -> "-0.5", "1." -> "1".
QByteArray ncNormalNumber(QByteArrayView number);
double ncNumberValue(QByteArrayView number); // the value of a number as the tokenizer reads it

// A block without the spaces and tabs at its ends, which never count, also where a comment
// runs to the end; *lead, when given, is told how many were left out at the start.
QByteArrayView ncTrimmed(QByteArrayView block, qsizetype *lead = nullptr);

// Whether `comment` is the block `code` commented out: one comment, "( ... )" or "; ...",
// around code's words, the same under the options ("T0 M6" and "( T0 M6 )").
bool ncCommentedOut(QByteArrayView code, QByteArrayView comment, const NcOptions &options);

// Whether two values are the same within a tolerance, as the decimals they were read from.
// Reading a decimal, subtracting and reading the tolerance each stray by half a unit of the last
// binary place; where |a - b| is that close to the tolerance, the doubles cannot tell a value
// exactly at the tolerance from one a last-digit step past it (999999999999999 and ...998 under
// 0.5), and the decimals decide (a double's shortest decimal is the decimal it was read from).
inline bool ncWithinTolerance(double a, double b, double tolerance)
{
    if (a == b)
        return true;
    constexpr double unit = std::numeric_limits<double>::epsilon();
    const double difference = std::abs(a - b);
    const double stray = 2 * unit * (std::abs(a) + std::abs(b) + tolerance);
    if (difference > tolerance + stray || !std::isfinite(difference))
        return false;
    return difference + stray < tolerance || NcDecimal::withinAsRead(a, b, tolerance);
}

// A 64-bit hash of a byte string, the same on every run and platform, fed eight bytes at a time.
class NcHasher
{
public:
    explicit NcHasher(qsizetype length) : h(quint64(length) * kMultiplier) { }
    void add(quint64 word)
    {
        h ^= word * kMultiplier;
        h = (h << 29) | (h >> 35);
        h *= 0xBF58476D1CE4E5B9ULL;
    }
    quint64 result() const
    {
        quint64 x = h;
        x ^= x >> 33;
        x *= 0xFF51AFD7ED558CCDULL;
        x ^= x >> 33;
        x *= 0xC4CEB9FE1A85EC53ULL;
        return x ^ (x >> 33);
    }

private:
    static constexpr quint64 kMultiplier = 0x9E3779B97F4A7C15ULL;
    quint64 h;
};

// Hashes bytes eight at a time, each word (the last padded with zeros) first passed to
// take(word), which may change it, or refuse it by returning false: then so does this.
template<typename Take>
bool ncHashWords(QByteArrayView bytes, Take &&take, quint64 &hash)
{
    const char *p = bytes.data();
    qsizetype n = bytes.size();
    NcHasher hasher(n);
    for (; n > 0; p += 8, n -= 8) {
        quint64 word = 0;
        std::memcpy(&word, p, size_t(std::min<qsizetype>(n, 8)));
        if (!take(word))
            return false;
        hasher.add(word);
    }
    hash = hasher.result();
    return true;
}

quint64 ncHash(QByteArrayView bytes);
// The hash of an address in upper case, which is how words pair up in any letter case.
quint64 ncUpperHash(QByteArrayView address);

class NcCanonical
{
public:
    // keepNumbers: values() come with their numbers as written, in numbers().
    explicit NcCanonical(const NcOptions &options, bool keepNumbers = false);

    // Builds the forms of one block: exact() and, with tolerances, shape() (the tolerance
    // addresses' values left out) and values() (those values, in the order shape() has them).
    void build(QByteArrayView block);
    QByteArrayView exact() const { return view(exactForm); }
    QByteArrayView shape() const { return view(tolerant ? shapeForm : exactForm); }
    const std::vector<NcValue> &values() const { return blockValues; }
    const std::vector<QByteArray> &numbers() const { return blockNumbers; }
    bool hasTolerances() const { return tolerant; }

    // What pairs blocks up as alike inside a run of differences, as a hash: the addresses in
    // order, block numbers left out, values ignored.
    quint64 skeletonHash(QByteArrayView block);

    // One comparable token of a block: what a changed block is explained with. Its forms are
    // kept in an arena the caller gives, so that explaining a million blocks allocates little.
    struct Item
    {
        qsizetype formStart = 0; // the exact form of the token (address and value, or folded
        qsizetype formLength = 0; // text) in the arena
        qsizetype keyLength = 0; // the address as compared: the form's first bytes; 0 for text
        QByteArrayView written; // the value as written, or the whole text
        qsizetype start = 0; // the token's place in the block
        qsizetype length = 0;
        bool isNumber = false;
        // The value, read when it is asked for, as only words that differ need it; read at once
        // where the word was cut from a copy of the block without spaces.
        bool valueRead = false;
        double value = 0;
        qint32 tolerance = -1;

        double number() const { return valueRead ? value : ncNumberValue(written); }

        QByteArrayView form(const std::string &arena) const
        {
            return QByteArrayView(arena.data() + formStart, formLength);
        }
        QByteArrayView key(const std::string &arena) const
        {
            return QByteArrayView(arena.data() + formStart, keyLength);
        }
    };
    void items(QByteArrayView block, std::vector<Item> &found, std::string &arena);
    // For each comparable token in turn, a hash of what makes blocks alike: a word's address in
    // upper case, or the kind of text.
    void addressHashes(QByteArrayView block, std::vector<quint64> &found);

    // Whether the options ignore every token of some blocks (comments, block numbers), which
    // then are no blocks at all; and whether they do so for this one.
    bool dropsBlocks() const { return opts.ignoreComments || opts.ignoreBlockNumbers; }
    bool ignoresWhole(QByteArrayView block) const;

    const NcOptions &options() const { return opts; }
    // Whether nothing but letter case is ignored and the locale folds ASCII letters plainly:
    // then an ASCII block's exact form is its text in lower case, spaces at its ends left out.
    bool plain() const { return isPlain; }
    const CaseRule &caseRule() const { return rule; }

private:
    bool skipped(QByteArrayView block, const NcToken &token) const;
    // The block without its spaces and tabs, in withoutBlanks; *origin, when given, is told
    // where each byte kept stands in the block.
    QByteArrayView spaceless(QByteArrayView block, std::vector<qsizetype> *origin = nullptr);
    qint32 toleranceIndex(QByteArrayView address) const;
    void appendText(QByteArrayView text, std::string &out) const;
    void appendWord(QByteArrayView block, const NcToken &token, std::string &exact,
                    std::string *shape, qint32 &tolerance, double &value,
                    QByteArrayView *number = nullptr) const;
    static QByteArrayView view(const std::string &bytes)
    {
        return QByteArrayView(bytes.data(), qsizetype(bytes.size()));
    }

    NcOptions opts;
    CaseRule rule;
    bool tolerant;
    bool isPlain;
    bool keepNumbers;
    qint32 letterTolerance[26];
    std::string exactForm;
    std::string shapeForm;
    std::vector<NcValue> blockValues;
    std::vector<QByteArray> blockNumbers;
    std::vector<QByteArray> scratchNumbers;

    struct Piece
    {
        qsizetype exactStart, exactLength, shapeStart, shapeLength;
        qint32 value; // index into blockValues, -1 for none
    };
    std::vector<Piece> pieces;
    std::string scratchExact;
    std::string scratchShape;
    std::vector<NcValue> scratchValues;
    std::vector<qsizetype> skeletonStarts;
    std::string withoutBlanks;
    std::vector<qsizetype> origins;
};
