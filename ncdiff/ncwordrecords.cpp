/*
 * Packs a word that differs into a small record of offsets from its block's start, and rebuilds
 * the full word from the two texts when asked. NcComparison::append() tries ncWordRecord() first;
 * when that refuses, the word goes whole into keptWords and its record holds the index there. The
 * records lie in a store of separate pieces behind one running index. Rebuilt values point into
 * text1 and text2 instead of copying them, so the bytes of both texts must outlive them.
 */
#include "ncwordrecords.h"

#include <algorithm>
#include <limits>

static_assert(sizeof(NcWordRecord) == 20, "a million differences hold millions of records");

namespace {

// An address as a shared string: the single letters are made once.
QByteArray letter(char c)
{
    static const QList<QByteArray> letters = [] {
        QList<QByteArray> made;
        for (char l = 'A'; l <= 'Z'; ++l)
            made.append(QByteArray(1, l));
        return made;
    }();
    return letters[c - 'A'];
}

char upperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

QByteArray address(QByteArrayView letters, bool upper)
{
    // A lower-case letter wanted as written skips the shared letters, which exist in upper case
    // alone, and becomes a view of the text below.
    if (letters.size() == 1 && upperAscii(letters[0]) >= 'A' && upperAscii(letters[0]) <= 'Z'
        && (upper || (letters[0] >= 'A' && letters[0] <= 'Z')))
        return letter(upperAscii(letters[0]));
    if (!upper)
        return QByteArray::fromRawData(letters.data(), letters.size());
    QByteArray made(letters.size(), Qt::Uninitialized);
    for (qsizetype k = 0; k < letters.size(); ++k)
        made[k] = upperAscii(letters[k]);
    return made;
}

// Folds the first argument only, so address must already be in upper case: "x" matches "X", but
// "x" does not match "x".
bool sameUpper(QByteArrayView letters, QByteArrayView address)
{
    if (letters.size() != address.size())
        return false;
    for (qsizetype k = 0; k < letters.size(); ++k) {
        if (upperAscii(letters[k]) != address[k])
            return false;
    }
    return true;
}

// One side of a word: where its token stands, from its block's start, and its value as a part
// of the token.
bool recordSide(bool in, qsizetype start, qsizetype length, const QByteArray &value,
                QByteArrayView text, qsizetype base, quint16 &relStart, quint16 &relLength,
                quint8 &skip)
{
    // word() sets nothing for an absent side, so a side that carries anything else could not be
    // rebuilt and is refused.
    if (!in)
        return start < 0 && length == 0 && value.isNull();
    constexpr qsizetype most = std::numeric_limits<quint16>::max();
    // Offsets and lengths must fit 16 bits: with a block at 1000, a token at 66535 still fits and
    // one at 66536 does not.
    if (start < base || start - base > most || length < 0 || length > most
        || start + length > text.size())
        return false;
    const char *token = text.data() + start;
    // This compares pointers, not contents: a value with equal bytes in another buffer is refused,
    // as the record can only point into the token.
    if (value.constData() < token || value.constData() + value.size() > token + length)
        return false;
    const qsizetype before = value.constData() - token;
    const qsizetype after = token + length - (value.constData() + value.size());
    // The record stores no cut at the end, so the value must run to the token's last byte. For
    // X12.5 the skip is 1 and the length 5, which valueOf() turns back into 4 bytes.
    if (before > std::numeric_limits<quint8>::max() || after != 0)
        return false;
    relStart = quint16(start - base);
    relLength = quint16(length);
    skip = quint8(before);
    return true;
}

QByteArray valueOf(QByteArrayView text, qsizetype start, qsizetype length, quint8 skip)
{
    return QByteArray::fromRawData(text.data() + start + skip, length - skip);
}

} // namespace

bool ncWordRecord(const NcWordDifference &word, QByteArrayView text1, qsizetype base1,
                  QByteArrayView text2, qsizetype base2, NcWordRecord &record)
{
    // On a false return the record may be left half filled, so the caller has to replace it, as
    // append() does.
    record = {};
    if (!recordSide(word.in1, word.start1, word.length1, word.value1, text1, base1, record.start1,
                    record.length1, record.valueSkip1)
        || !recordSide(word.in2, word.start2, word.length2, word.value2, text2, base2,
                       record.start2, record.length2, record.valueSkip2))
        return false;
    record.flags = (word.in1 ? NcWordRecord::In1 : 0) | (word.in2 ? NcWordRecord::In2 : 0)
            | (word.wholeTokens ? NcWordRecord::WholeTokens : 0);
    if (word.difference) {
        record.flags |= NcWordRecord::HasDifference;
        record.setDifference(*word.difference);
    }
    if (word.address.isEmpty())
        return true;
    // The address is the letters at the start of a token, as written or in upper case.
    const bool from2 = !word.in1;
    const QByteArrayView text = from2 ? text2 : text1;
    const qsizetype start = from2 ? word.start2 : word.start1;
    const qsizetype length = from2 ? word.length2 : word.length1;
    if (word.address.size() > length || word.address.size() > 255)
        return false;
    const QByteArrayView letters = text.sliced(start, word.address.size());
    // The spelling in the text is tried first: for a token x10 the address "x" needs no flag,
    // while "X" sets AddressUpper.
    if (letters != word.address) {
        if (!sameUpper(letters, word.address))
            return false;
        record.flags |= NcWordRecord::AddressUpper;
    }
    if (from2)
        record.flags |= NcWordRecord::AddressFrom2;
    record.addressLength = quint8(word.address.size());
    return true;
}

// The offsets count from the blocks of d, so r must be one of the records appended with that same
// difference.
NcWordDifference NcComparison::word(const NcDifference &d, const NcWordRecord &r) const
{
    // This test comes first because in a kept record start1 and start2 are halves of an index, not
    // offsets.
    if (r.flags & NcWordRecord::Kept)
        return keptWords[r.keptIndex()];
    NcWordDifference w;
    w.in1 = r.flags & NcWordRecord::In1;
    w.in2 = r.flags & NcWordRecord::In2;
    w.wholeTokens = r.flags & NcWordRecord::WholeTokens;
    if (w.in1) {
        w.start1 = blocks1[d.block1].start + r.start1;
        w.length1 = r.length1;
        w.value1 = valueOf(text1, w.start1, r.length1, r.valueSkip1);
    }
    if (w.in2) {
        w.start2 = blocks2[d.block2].start + r.start2;
        w.length2 = r.length2;
        w.value2 = valueOf(text2, w.start2, r.length2, r.valueSkip2);
    }
    if (r.addressLength) {
        const bool from2 = r.flags & NcWordRecord::AddressFrom2;
        w.address = address(
                (from2 ? text2 : text1).sliced(from2 ? w.start2 : w.start1, r.addressLength),
                r.flags & NcWordRecord::AddressUpper);
    }
    if (r.flags & NcWordRecord::HasDifference)
        w.difference = r.difference();
    return w;
}

NcWordRecord NcWordRecord::kept(qint32 index)
{
    NcWordRecord r;
    r.flags = Kept;
    // The index is split over two 16-bit fields, low half first: 70000 becomes 4464 and 1, as 1 *
    // 65536 + 4464.
    r.start1 = quint16(quint32(index) & 0xffff);
    r.start2 = quint16(quint32(index) >> 16);
    return r;
}

const NcWordRecord &NcWordStore::operator[](qint64 k) const
{
    // Finds the first piece that starts after k and steps back one. With starts 0, 3, 10 and k = 5
    // that is piece 1, record 2. k must lie from 0 to below total.
    const size_t piece
            = size_t(std::upper_bound(starts.begin(), starts.end(), k) - starts.begin()) - 1;
    return pieces[piece][size_t(k - starts[piece])];
}

void NcWordStore::appendPiece(std::vector<NcWordRecord> &&piece)
{
    // Skipping empty pieces keeps starts strictly rising.
    if (piece.empty())
        return;
    starts.push_back(total);
    total += qint64(piece.size());
    pieces.push_back(std::move(piece));
}

void NcWordStore::append(const NcWordRecord &record)
{
    if (pieces.empty())
        appendPiece({record});
    else {
        // No piece follows the last one, so no start changes, but growing it may move its records
        // and leave pointers to them dangling.
        pieces.back().push_back(record);
        ++total;
    }
}

NcWordRange::NcWordRange(const NcComparison &c, const NcDifference &d) : c(&c), d(&d)
{
    // One pointer serves the whole range because append() puts the records of a difference into a
    // single piece, side by side. The range also keeps the addresses of c and d, which must
    // outlive it.
    if (d.wordCount > 0)
        first = &c.wordRecords[d.firstWord];
}

NcWordDifference NcWordRange::operator[](qsizetype k) const
{
    return c->word(*d, first[k]);
}

void NcComparison::append(NcDifference d, const QList<NcWordDifference> &words)
{
    d.firstWord = qint32(wordRecords.size());
    d.wordCount = qint32(words.size());
    std::vector<NcWordRecord> records;
    for (const NcWordDifference &w : words) {
        NcWordRecord r;
        // The block numbers are tested before they index anything; a difference that lacks a block
        // on either side keeps its words whole.
        const bool fits = d.block1 >= 0 && d.block2 >= 0
                && ncWordRecord(w, text1, blocks1[d.block1].start, text2, blocks2[d.block2].start,
                                r);
        if (!fits) {
            r = NcWordRecord::kept(qint32(keptWords.size()));
            keptWords.append(w);
        }
        records.push_back(r);
    }
    wordRecords.appendPiece(std::move(records));
    differences.append(d);
}
