/*
 * Translates between full word differences and flat records that hold 32-bit offsets from the
 * start of a block. NcComparison::append() writes the records of a difference in a row and notes
 * where they begin, and NcWordRange finds them again by that position. A word that ncWordRecord()
 * cannot express goes to keptWords, and its record carries just the index. Values are rebuilt as
 * views of the texts, whose bytes therefore have to stay in place while a rebuilt word is in use.
 */
#include "ncwords.h"

#include <limits>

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
    // c must be a capital from A to Z, which address() makes sure of before it calls.
    return letters[c - 'A'];
}

char upperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// Gives a shared letter, a view of the text as written, or a new upper-case copy. Only the view
// depends on the text staying alive.
QByteArray address(QByteArrayView letters, bool upper)
{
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

// The address is compared as it stands and must be in upper case already; only letters is folded.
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
                QByteArrayView text, qsizetype base, qint32 &relStart, qint32 &relLength,
                quint16 &skip, quint8 &cut)
{
    // An absent side must be blank, since word() restores nothing for it and any other content
    // would be lost.
    if (!in)
        return start < 0 && length == 0 && value.isNull();
    constexpr qsizetype most = std::numeric_limits<qint32>::max();
    if (start < base || start - base > most || length < 0 || length > most
        || start + length > text.size())
        return false;
    const char *token = text.data() + start;
    // The value has to lie inside the token's own bytes. Equal text stored elsewhere fails here,
    // and append() then keeps the word whole.
    if (value.constData() < token || value.constData() + value.size() > token + length)
        return false;
    const qsizetype before = value.constData() - token;
    const qsizetype after = token + length - (value.constData() + value.size());
    // Up to 65535 bytes may precede the value and up to 255 follow it within the token. For a
    // token X[10] with the value 10, skip is 2 and cut is 1, and valueOf() gets back 5 - 2 - 1 = 2
    // bytes.
    if (before > std::numeric_limits<quint16>::max() || after > std::numeric_limits<quint8>::max())
        return false;
    relStart = qint32(start - base);
    relLength = qint32(length);
    skip = quint16(before);
    cut = quint8(after);
    return true;
}

QByteArray valueOf(QByteArrayView text, qsizetype start, qint32 length, quint16 skip, quint8 cut)
{
    return QByteArray::fromRawData(text.data() + start + skip, length - skip - cut);
}

} // namespace

bool ncWordRecord(const NcWordDifference &word, QByteArrayView text1, qsizetype base1,
                  QByteArrayView text2, qsizetype base2, NcWordRecord &record)
{
    record = {};
    if (!recordSide(word.in1, word.start1, word.length1, word.value1, text1, base1, record.start1,
                    record.length1, record.valueSkip1, record.valueCut1)
        || !recordSide(word.in2, word.start2, word.length2, word.value2, text2, base2,
                       record.start2, record.length2, record.valueSkip2, record.valueCut2))
        return false;
    record.flags = (word.in1 ? NcWordRecord::In1 : 0) | (word.in2 ? NcWordRecord::In2 : 0);
    if (word.difference) {
        record.flags |= NcWordRecord::HasDifference;
        record.difference = *word.difference;
    }
    // An address length of 0 tells word() that there is no address to rebuild.
    if (word.address.isEmpty())
        return true;
    // The address is the letters at the start of a token, as written or in upper case.
    const bool from2 = !word.in1;
    const QByteArrayView text = from2 ? text2 : text1;
    const qsizetype start = from2 ? word.start2 : word.start1;
    const qsizetype length = from2 ? word.length2 : word.length1;
    // Besides fitting the 8-bit length, the address may not be longer than the token, which also
    // keeps the slice below inside the text.
    if (word.address.size() > length || word.address.size() > 255)
        return false;
    const QByteArrayView letters = text.sliced(start, word.address.size());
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

NcWordDifference NcComparison::word(const NcDifference &d, const NcWordRecord &r) const
{
    // A kept record has an index in start1, so it must be caught before start1 is read as an
    // offset.
    if (r.flags & NcWordRecord::Kept)
        return keptWords[r.start1];
    NcWordDifference w;
    w.in1 = r.flags & NcWordRecord::In1;
    w.in2 = r.flags & NcWordRecord::In2;
    if (w.in1) {
        w.start1 = blocks1[d.block1].start + r.start1;
        w.length1 = r.length1;
        w.value1 = valueOf(text1, w.start1, r.length1, r.valueSkip1, r.valueCut1);
    }
    if (w.in2) {
        w.start2 = blocks2[d.block2].start + r.start2;
        w.length2 = r.length2;
        w.value2 = valueOf(text2, w.start2, r.length2, r.valueSkip2, r.valueCut2);
    }
    if (r.addressLength) {
        const bool from2 = r.flags & NcWordRecord::AddressFrom2;
        // The start used here was filled in above, because AddressFrom2 is set only for a word
        // without a side in file 1.
        w.address = address(
                (from2 ? text2 : text1).sliced(from2 ? w.start2 : w.start1, r.addressLength),
                r.flags & NcWordRecord::AddressUpper);
    }
    if (r.flags & NcWordRecord::HasDifference)
        w.difference = r.difference;
    return w;
}

NcWordDifference NcWordRange::operator[](qsizetype k) const
{
    // The record is looked up anew on each call, so a range survives growth of wordRecords as long
    // as the comparison and the difference stay in place. k must be below wordCount.
    return c->word(*d, c->wordRecords[size_t(d->firstWord + k)]);
}

void NcComparison::append(NcDifference d, const QList<NcWordDifference> &words)
{
    // Taken before the loop adds anything, so it is the index of the first record about to be
    // written.
    d.firstWord = qint32(wordRecords.size());
    d.wordCount = qint32(words.size());
    for (const NcWordDifference &w : words) {
        NcWordRecord r;
        const bool fits = d.block1 >= 0 && d.block2 >= 0
                && ncWordRecord(w, text1, blocks1[d.block1].start, text2, blocks2[d.block2].start,
                                r);
        if (!fits) {
            // Clears what a refused ncWordRecord() may have left behind before the record is
            // reused for the index.
            r = {};
            r.flags = NcWordRecord::Kept;
            r.start1 = qint32(keptWords.size());
            keptWords.append(w);
        }
        wordRecords.push_back(r);
    }
    differences.append(d);
}
