/*
 * Turns blocks of an NC program into byte strings and hashes by which they are compared under the
 * given options. A block is trimmed, freed of blanks if spaces are ignored, and cut into tokens;
 * skipped() drops those the options ignore, and appendWord() and appendText() write the rest.
 * build() joins them into an exact form and, when there are tolerances, a shape without the
 * toleranced numbers, whose values are kept aside. skeletonHash(), addressHashes() and items()
 * walk the tokens the same way for other keys. The methods share member buffers, so one object
 * serves one thread at a time.
 */
#include "nccanonical.h"

#include "ncdecimal.h"
#include "textencoding.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Works on ASCII letters alone and ignores the locale, so the bytes of a multi-byte character pass
// through unchanged.
char upperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// Bytes 0 and 1 in a text are escaped, so that the separators between tokens stay unambiguous.
void escapeSeparators(std::string &out, size_t from)
{
    // Most text holds neither byte, and two scans cost less than building a copy.
    if (!std::memchr(out.data() + from, '\0', out.size() - from)
        && !std::memchr(out.data() + from, '\1', out.size() - from))
        return;
    std::string escaped;
    for (size_t i = from; i < out.size(); ++i) {
        const char c = out[i];
        if (c == '\0' || c == '\1') {
            escaped += '\1';
            // Byte 0 becomes 1 2 and byte 1 becomes 1 3. No 0 is left in the text, and each 1 is
            // followed by a byte that says what it stood for, so two different texts cannot end up
            // the same.
            escaped += char(c + 2);
        } else {
            escaped += c;
        }
    }
    out.resize(from);
    out += escaped;
}

void appendWithoutBlanks(QByteArrayView text, std::string &out)
{
    for (const char c : text) {
        if (!NcChar::isBlank(c))
            out += c;
    }
}

// Works on the digits as text and not through a double, so long numbers lose nothing. "+007.50"
// gives "7.5", ".5" gives "0.5", and "5." gives "5".
void appendNormalNumber(QByteArrayView number, std::string &out)
{
    qsizetype i = 0;
    bool negative = false;
    // Either sign is stepped over, but a plus leaves no trace in the result.
    if (i < number.size() && (number[i] == '+' || number[i] == '-'))
        negative = number[i++] == '-';
    qsizetype intStart = i;
    while (i < number.size() && NcChar::isDigit(number[i]))
        ++i;
    qsizetype intEnd = i;
    // With no decimal point both ends stay equal, which reads below as an empty fraction.
    qsizetype fracStart = i;
    qsizetype fracEnd = i;
    if (i < number.size() && number[i] == '.') {
        fracStart = fracEnd = i + 1;
        while (fracEnd < number.size() && NcChar::isDigit(number[fracEnd]))
            ++fracEnd;
    }
    while (intStart < intEnd && number[intStart] == '0')
        ++intStart;
    while (fracEnd > fracStart && number[fracEnd - 1] == '0')
        --fracEnd;
    // Checked after the zeros are stripped: "-0.00" has no digits left on either side, so it loses
    // its minus and equals "0".
    const bool zero = intStart == intEnd && fracStart == fracEnd;
    if (negative && !zero)
        out += '-';
    if (intStart == intEnd)
        out += '0';
    else
        out.append(number.data() + intStart, intEnd - intStart);
    if (fracEnd > fracStart) {
        out += '.';
        out.append(number.data() + fracStart, fracEnd - fracStart);
    }
}

} // namespace

// The view returned points into withoutBlanks and holds until the next call. If origin is given,
// its entry k is the index in block of the k-th byte kept: "X 1" gives "X1" with origins 0 and 2.
QByteArrayView NcCanonical::spaceless(QByteArrayView block, std::vector<qsizetype> *origin)
{
    withoutBlanks.clear();
    if (origin)
        origin->clear();
    for (qsizetype i = 0; i < block.size(); ++i) {
        if (NcChar::isBlank(block[i]))
            continue;
        withoutBlanks += block[i];
        if (origin)
            origin->push_back(i);
    }
    return view(withoutBlanks);
}

QByteArray ncNormalNumber(QByteArrayView number)
{
    std::string out;
    appendNormalNumber(number, out);
    return QByteArray(out.data(), qsizetype(out.size()));
}

double ncNumberValue(QByteArrayView number)
{
    // std::from_chars accepts a leading minus but no plus.
    if (!number.isEmpty() && number.front() == '+')
        number = number.sliced(1);
    // Stays 0 when the number cannot be read, since std::from_chars leaves its target alone on
    // failure.
    double value = 0;
    std::from_chars(number.data(), number.data() + number.size(), value);
    return value;
}

quint64 ncHash(QByteArrayView bytes)
{
    quint64 hash = 0;
    ncHashWords(
            bytes, [](quint64 &) { return true; }, hash);
    return hash;
}

quint64 ncUpperHash(QByteArrayView address)
{
    // Most addresses are one letter: their hashes are made once.
    static const auto letters = [] {
        std::array<quint64, 256> made {};
        for (int c = 0; c < 256; ++c) {
            const char upper = upperAscii(char(c));
            made[size_t(c)] = ncHash(QByteArrayView(&upper, 1));
        }
        return made;
    }();
    // The cast keeps a byte above 127 from becoming a negative index where char is signed.
    if (address.size() == 1)
        return letters[(unsigned char)address[0]];
    // Addresses of up to 32 bytes are folded on the stack, without an allocation. Longer ones go
    // through QByteArray, which gives the same bytes for ASCII letters, so the hash does not
    // depend on the path taken.
    char upper[32];
    if (address.size() > qsizetype(sizeof upper))
        return ncHash(address.toByteArray().toUpper());
    for (qsizetype k = 0; k < address.size(); ++k)
        upper[k] = upperAscii(address[k]);
    return ncHash(QByteArrayView(upper, address.size()));
}

// isPlain is set when ignoring letter case is the one option at work and the locale folds ASCII in
// the plain way. Its initializer reads tolerant and rule, so the class has to declare both before
// it.
NcCanonical::NcCanonical(const NcOptions &options, bool keepNumbers)
    : opts(options),
      rule(CaseRule::forSystemLocale()),
      tolerant(!options.tolerances.isEmpty()),
      isPlain(options.ignoreCase && !options.ignoreSpaces && !options.ignoreBlockNumbers
              && !options.ignoreComments && !options.numbersByValue && !options.ignoreWordOrder
              && !tolerant && rule.foldsAsciiPlainly()),
      keepNumbers(keepNumbers)
{
    // A table from letter to index in opts.tolerances, -1 meaning none, spares a search for each
    // word. When a letter is listed twice, the later entry wins.
    std::fill(std::begin(letterTolerance), std::end(letterTolerance), -1);
    for (qint32 k = 0; k < opts.tolerances.size(); ++k) {
        const QByteArray &address = opts.tolerances[k].address;
        if (address.size() == 1 && address[0] >= 'A' && address[0] <= 'Z')
            letterTolerance[address[0] - 'A'] = k;
    }
}

// A one-byte address must be an ASCII letter, as the address of a Word token is; another byte
// would index outside the table.
qint32 NcCanonical::toleranceIndex(QByteArrayView address) const
{
    if (address.size() == 1)
        return letterTolerance[upperAscii(address[0]) - 'A'];
    return opts.toleranceIndex(address);
}

bool NcCanonical::skipped(QByteArrayView block, const NcToken &token) const
{
    switch (token.kind) {
    case NcToken::Space:
        return true;
    case NcToken::Comment:
        return opts.ignoreComments;
    case NcToken::Word:
        // Just the single letter N in either case marks a block number, so a longer address that
        // begins with N is kept.
        return opts.ignoreBlockNumbers && token.addressLength == 1
                && upperAscii(block[token.start]) == 'N';
    case NcToken::Text:
        return false;
    }
    return false;
}

// True as well for an empty block, which has no token to keep.
bool NcCanonical::ignoresWhole(QByteArrayView block) const
{
    bool kept = false;
    forEachNcToken(block, [&](const NcToken &token) { kept = kept || !skipped(block, token); });
    return !kept;
}

// The order of steps matters: case is folded first, blanks are dropped next, and escaping comes
// last, over the bytes added here, so that separators already in out are left as they are.
void NcCanonical::appendText(QByteArrayView text, std::string &out) const
{
    const size_t from = out.size();
    if (!opts.ignoreCase) {
        out.append(text.data(), size_t(text.size()));
    } else if (rule.foldsAsciiPlainly() && TextCodec::isAscii(text)) {
        for (const char c : text)
            out += (c >= 'A' && c <= 'Z') ? char(c | 0x20) : c;
    } else {
        QByteArray lower;
        rule.appendLower(text, lower);
        out.append(lower.constData(), size_t(lower.size()));
    }
    if (opts.ignoreSpaces) {
        // A copy is needed because the result is appended to the same string the text is read
        // from.
        const std::string folded = out.substr(from);
        out.resize(from);
        appendWithoutBlanks(QByteArrayView(folded.data(), qsizetype(folded.size())), out);
    }
    escapeSeparators(out, from);
}

// Appends address, "=" and number to exact, and the same to shape except that a toleranced number
// becomes a single mark. With a tolerance on X, "X 10.0" gives "X=10" in exact, "X=" and the mark
// in shape, and 10 in value. Without a tolerance, value is left untouched.
void NcCanonical::appendWord(QByteArrayView block, const NcToken &token, std::string &exact,
                             std::string *shape, qint32 &tolerance, double &value,
                             QByteArrayView *numberOut) const
{
    const QByteArrayView address = block.sliced(token.start, token.addressLength);
    const size_t at = exact.size();
    if (opts.ignoreCase) {
        for (const char c : address)
            exact += upperAscii(c);
    } else {
        exact.append(address.data(), size_t(address.size()));
    }
    exact += '=';
    tolerance = tolerant ? toleranceIndex(address) : -1;
    if (shape)
        shape->append(exact, at);
    const QByteArrayView number
            = block.sliced(token.start + token.numberStart, token.length - token.numberStart);
    if (numberOut)
        *numberOut = number;
    if (tolerance >= 0 || opts.numbersByValue) {
        const size_t numberAt = exact.size();
        appendNormalNumber(number, exact);
        if (tolerance >= 0) {
            // Read from the normal form just written, which has no plus sign for std::from_chars
            // to stumble on.
            std::from_chars(exact.data() + numberAt, exact.data() + exact.size(), value);
            // One mark stands for whatever number was there, so words that differ just in a
            // toleranced value have equal shapes and their values can be compared separately.
            if (shape)
                *shape += '\1';
        } else if (shape) {
            shape->append(exact, numberAt);
        }
        return;
    }
    // Starts right after the address, so the blanks before the number count: "X 5" and "X5" differ
    // here unless spaces are ignored.
    const QByteArrayView written
            = block.sliced(token.start + token.addressLength, token.length - token.addressLength);
    const size_t numberAt = exact.size();
    if (opts.ignoreSpaces)
        appendWithoutBlanks(written, exact);
    else
        exact.append(written.data(), size_t(written.size()));
    if (shape)
        shape->append(exact, numberAt);
}

// A block of nothing but blanks gives an empty view, with lead equal to the block's size.
QByteArrayView ncTrimmed(QByteArrayView block, qsizetype *lead)
{
    qsizetype start = 0;
    qsizetype end = block.size();
    while (start < end && NcChar::isBlank(block[start]))
        ++start;
    while (end > start && NcChar::isBlank(block[end - 1]))
        --end;
    if (lead)
        *lead = start;
    return block.sliced(start, end - start);
}

bool ncCommentedOut(QByteArrayView code, QByteArrayView comment, const NcOptions &options)
{
    code = ncTrimmed(code);
    comment = ncTrimmed(comment);
    // Code that is itself a comment does not qualify, and a comment of one byte has nothing
    // inside.
    if (code.isEmpty() || code.front() == '(' || code.front() == ';' || comment.size() < 2)
        return false;
    // A ";" comment runs to the end, so all after it is inside. One in parentheses must close at
    // its last byte and not before: "(A) X1 (B)" begins and ends like a comment but holds code
    // between two.
    QByteArrayView inside;
    if (comment.front() == ';')
        inside = comment.sliced(1);
    else if (comment.front() == '(' && comment.back() == ')'
             && !comment.sliced(1, comment.size() - 2).contains(')'))
        inside = comment.sliced(1, comment.size() - 2);
    else
        return false;
    // The words inside are compared as the blocks themselves are: letter case counts where
    // the options say it does, spaces do not under -w, and so on.
    NcCanonical canonical(options);
    canonical.build(code);
    // Copied, because the next build() clears the form this one left.
    const QByteArray codeForm = canonical.exact().toByteArray();
    canonical.build(inside);
    return canonical.exact() == codeForm;
}

// Each token is written as a kind letter, its content and a 0 byte, so neighbours cannot run
// together. With no options set, "G1 X5" becomes W "G=1" 0, S " " 0, W "X=5" 0.
void NcCanonical::build(QByteArrayView block)
{
    block = ncTrimmed(block);
    // Without spaces the words are cut where they would be had none been written: "#1 = 2"
    // is "#1=2".
    if (opts.ignoreSpaces)
        block = spaceless(block);
    exactForm.clear();
    shapeForm.clear();
    blockValues.clear();
    blockNumbers.clear();
    // When word order is ignored, the forms are first built in scratch buffers, with a Piece
    // noting where each token lies, and then copied in sorted order into the block's own forms.
    std::string &exact = opts.ignoreWordOrder ? scratchExact : exactForm;
    std::string &shape = opts.ignoreWordOrder ? scratchShape : shapeForm;
    std::vector<NcValue> &values = opts.ignoreWordOrder ? scratchValues : blockValues;
    std::vector<QByteArray> &numbers = opts.ignoreWordOrder ? scratchNumbers : blockNumbers;
    if (opts.ignoreWordOrder) {
        exact.clear();
        shape.clear();
        values.clear();
        numbers.clear();
        pieces.clear();
    }
    std::string *shapeOut = tolerant ? &shape : nullptr;
    bool emitted = false;
    QByteArrayView pendingSpace;
    forEachNcToken(block, [&](const NcToken &token) {
        if (token.kind == NcToken::Space) {
            // Held back until a kept token follows. With comments ignored, "G1 (c) X5" has its
            // first space replaced by the second, so it gives the same form as "G1 X5".
            pendingSpace = block.sliced(token.start, token.length);
            return;
        }
        if (skipped(block, token))
            return;
        // Spacing counts between tokens, not before the first or after the last, and not at all
        // when the order of the words does not.
        if (emitted && !opts.ignoreSpaces && !opts.ignoreWordOrder && !pendingSpace.isEmpty()) {
            exact += 'S';
            exact.append(pendingSpace.data(), size_t(pendingSpace.size()));
            exact += '\0';
            if (shapeOut) {
                *shapeOut += 'S';
                shapeOut->append(pendingSpace.data(), size_t(pendingSpace.size()));
                *shapeOut += '\0';
            }
        }
        pendingSpace = {};
        emitted = true;
        // Pieces hold offsets and not pointers, since the strings may move in memory as they grow.
        const Piece start {qsizetype(exact.size()), 0, shapeOut ? qsizetype(shapeOut->size()) : 0,
                           0, -1};
        qint32 valueIndex = -1;
        if (token.kind == NcToken::Word) {
            exact += 'W';
            if (shapeOut)
                *shapeOut += 'W';
            qint32 tolerance = -1;
            double value = 0;
            QByteArrayView number;
            appendWord(block, token, exact, shapeOut, tolerance, value, &number);
            if (tolerance >= 0) {
                // The index ties the piece to its value, so that the value can follow its word
                // through the sort. With keepNumbers, numbers grows in step with values and the
                // same index fits both.
                valueIndex = qint32(values.size());
                values.push_back({value, tolerance, NcDecimal::isWide(number)});
                if (keepNumbers)
                    numbers.push_back(number.toByteArray());
            }
        } else {
            const char kind = token.kind == NcToken::Comment ? 'C' : 'T';
            exact += kind;
            const qsizetype at = exact.size();
            appendText(block.sliced(token.start, token.length), exact);
            if (shapeOut) {
                *shapeOut += kind;
                shapeOut->append(exact, size_t(at));
            }
        }
        exact += '\0';
        if (shapeOut)
            *shapeOut += '\0';
        if (opts.ignoreWordOrder) {
            Piece piece = start;
            piece.exactLength = exact.size() - start.exactStart;
            piece.shapeLength = shapeOut ? shapeOut->size() - start.shapeStart : 0;
            piece.value = valueIndex;
            pieces.push_back(piece);
        }
    });
    if (!opts.ignoreWordOrder)
        return;

    // In order of their forms, so that the same words in any order give the same block.
    const std::string &shapes = tolerant ? shape : exact;
    auto view = [](const std::string &bytes, qsizetype start, qsizetype length) {
        return QByteArrayView(bytes.data() + start, length);
    };
    auto shapeOf = [&](const Piece &p) {
        return tolerant ? view(shapes, p.shapeStart, p.shapeLength)
                        : view(shapes, p.exactStart, p.exactLength);
    };
    // Shape comes first, so that a toleranced number does not change where its word lands among
    // others. Words of equal shape, such as two toleranced X words, are ordered by their exact
    // bytes, which makes the result independent of the order written.
    std::sort(pieces.begin(), pieces.end(), [&](const Piece &x, const Piece &y) {
        const int byShape = shapeOf(x).compare(shapeOf(y));
        if (byShape != 0)
            return byShape < 0;
        return view(exact, x.exactStart, x.exactLength) < view(exact, y.exactStart, y.exactLength);
    });
    for (const Piece &p : pieces) {
        exactForm.append(exact, size_t(p.exactStart), size_t(p.exactLength));
        if (tolerant)
            shapeForm.append(shape, size_t(p.shapeStart), size_t(p.shapeLength));
        if (p.value >= 0) {
            // Appended in the sorted order, so that the k-th value belongs to the k-th toleranced
            // word of the shape.
            blockValues.push_back(values[size_t(p.value)]);
            if (keepNumbers)
                blockNumbers.push_back(scratchNumbers[size_t(p.value)]);
        }
    }
}

// A looser key than the exact form, for blocks alike in structure: numbers of words are left out,
// and comments that are kept count as one mark whatever they say. "N10 G1 X5" and "g0 x7" both
// hash G, 0, X, 0.
quint64 NcCanonical::skeletonHash(QByteArrayView block)
{
    block = ncTrimmed(block);
    if (opts.ignoreSpaces)
        block = spaceless(block);
    std::string &out = scratchExact;
    out.clear();
    std::vector<qsizetype> &starts = skeletonStarts;
    starts.clear();
    forEachNcToken(block, [&](const NcToken &token) {
        if (skipped(block, token))
            return;
        const qsizetype at = out.size();
        if (token.kind == NcToken::Word) {
            if (token.addressLength == 1 && upperAscii(block[token.start]) == 'N')
                return; // renumbered blocks still pair up
            for (const char c : block.sliced(token.start, token.addressLength))
                out += upperAscii(c); // alike in any letter case
        } else if (token.kind == NcToken::Comment) {
            out += '(';
        } else {
            appendText(block.sliced(token.start, token.length), out);
        }
        out += '\0';
        // Noted just for tokens that wrote something, so each part runs from its start to the next
        // one, its closing 0 included.
        starts.push_back(at);
    });
    if (!opts.ignoreWordOrder)
        return ncHash(QByteArrayView(out.data(), qsizetype(out.size())));
    // These are views into out, which must not change until the sorted copy is made.
    std::vector<QByteArrayView> parts;
    for (size_t k = 0; k < starts.size(); ++k) {
        const qsizetype end = k + 1 < starts.size() ? starts[k + 1] : out.size();
        parts.push_back(QByteArrayView(out.data() + starts[k], end - starts[k]));
    }
    std::sort(parts.begin(), parts.end());
    std::string sorted;
    for (const QByteArrayView part : parts)
        sorted.append(part.data(), part.size());
    return ncHash(QByteArrayView(sorted.data(), qsizetype(sorted.size())));
}

// Lists the kept tokens one by one. An item's start and length refer to whole, while its form lies
// in arena at an offset, which stays right when arena grows. found and arena therefore belong
// together and are both refilled by each call.
void NcCanonical::items(QByteArrayView whole, std::vector<Item> &found, std::string &arena)
{
    found.clear();
    found.reserve(size_t(whole.size() / 4));
    arena.clear();
    arena.reserve(size_t(whole.size()) * 2);
    qsizetype lead = 0;
    const QByteArrayView block = ncTrimmed(whole, &lead);
    // Under -w the tokens are those of the block without spaces, each placed back where its
    // bytes stand in the block.
    const QByteArrayView cut = opts.ignoreSpaces ? spaceless(block, &origins) : block;
    auto place = [&](qsizetype at) { return opts.ignoreSpaces ? origins[size_t(at)] : at; };
    // Maps a range of cut back to the bytes of block, from its first byte to its last, blanks
    // between them included. For "X 1 0" the cut is "X10" with origins 0, 2 and 4, so the number
    // at 1 with length 2 comes back as "1 0".
    auto original = [&](qsizetype from, qsizetype length) {
        // An empty range has no last byte to look up, and one at the very end has no origin
        // either, so it is placed at the end of the block.
        if (length == 0)
            return block.sliced(from < cut.size() ? place(from) : block.size(), 0);
        const qsizetype start = place(from);
        return block.sliced(start, place(from + length - 1) + 1 - start);
    };
    forEachNcToken(cut, [&](const NcToken &token) {
        if (skipped(cut, token))
            return;
        const QByteArrayView written = original(token.start, token.length);
        Item item;
        // written is a view into block, so the pointer difference is an offset there; lead adds
        // the blanks trimmed from the front of whole.
        item.start = lead + (written.data() - block.data());
        item.length = written.size();
        item.formStart = arena.size();
        if (token.kind == NcToken::Word) {
            double value = 0;
            // Just the form and the tolerance index are wanted here; the value read is dropped.
            appendWord(cut, token, arena, nullptr, item.tolerance, value);
            item.keyLength = token.addressLength;
            item.written = original(token.start + token.addressLength,
                                    token.length - token.addressLength)
                                   .trimmed();
            item.isNumber = true;
            // Blanks may stand inside the number as written, and reading "1 0" would stop at 1.
            // The value is therefore taken from the cut bytes, which give 10.
            if (opts.ignoreSpaces) {
                item.valueRead = true;
                item.value = ncNumberValue(cut.sliced(token.start + token.numberStart,
                                                      token.length - token.numberStart));
            }
        } else {
            arena += token.kind == NcToken::Comment ? 'C' : 'T';
            appendText(cut.sliced(token.start, token.length), arena);
            item.written = written;
        }
        item.formLength = arena.size() - item.formStart;
        found.push_back(item);
    });
}

// Gives one hash for each kept token, in order, with numbers left out and letter case ignored in
// addresses. "G1 X5 (a)" yields the hash of G, that of X and the one shared by all comments.
void NcCanonical::addressHashes(QByteArrayView block, std::vector<quint64> &found)
{
    found.clear();
    found.reserve(size_t(block.size() / 4));
    block = ncTrimmed(block);
    if (opts.ignoreSpaces)
        block = spaceless(block);
    static const quint64 comment = ncHash("C");
    static const quint64 text = ncHash("T");
    forEachNcToken(block, [&](const NcToken &token) {
        if (skipped(block, token))
            return;
        found.push_back(token.kind == NcToken::Word
                                ? ncUpperHash(block.sliced(token.start, token.addressLength))
                                : token.kind == NcToken::Comment ? comment
                                                                 : text);
    });
}
