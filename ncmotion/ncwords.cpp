#include "ncwords.h"

#include "ncblocks.h"
#include "ncbounds.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

using NcChar::isBlank;
using NcChar::isDigit;
using NcChar::isLetter;

// The number at the start of [p, end) as the tokenizer takes it ([+-] digits [. digits] or
// [+-] . digits), read in the same pass: its end, or null when there is none. Up to 15 digits
// the value is their integer over a power of ten, which one division rounds correctly; longer
// ones go to the library, and ok is false when it cannot read them. One too small for a double
// (a point and hundreds of zeros) reads as 0, with tiny set.
const char *readNumber(const char *p, const char *end, double &value, bool &ok, bool &tiny)
{
    static constexpr double tens[]
            = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char *q = p;
    bool negative = false;
    if (q != end && (*q == '+' || *q == '-'))
        negative = *q++ == '-';
    const char *digitsStart = q;
    qint64 digits = 0;
    int count = 0;
    for (; q != end && isDigit(*q); ++q, ++count) {
        if (count < 16)
            digits = digits * 10 + (*q - '0');
    }
    const bool intDigits = q != digitsStart;
    int decimals = -1;
    if (q != end && *q == '.') {
        const char *r = q + 1;
        int fraction = 0;
        for (; r != end && isDigit(*r); ++r, ++fraction, ++count) {
            if (count < 16)
                digits = digits * 10 + (*r - '0');
        }
        if (intDigits || fraction > 0) {
            q = r;
            decimals = fraction;
        }
    }
    if (!intDigits && decimals < 0)
        return nullptr;
    ok = true;
    if (count > 15) {
        const std::from_chars_result r = std::from_chars(digitsStart, q, value);
        ok = r.ec == std::errc() && r.ptr == q && std::isfinite(negative ? -value : value);
        // Out of range with nothing but zeros before the point: too small, not too large.
        const char *point = std::find(digitsStart, q, '.');
        if (!ok && r.ptr == q && std::all_of(digitsStart, point, [](char c) { return c == '0'; })) {
            ok = true;
            tiny = true;
            value = 0;
        }
    } else {
        value = decimals > 0 ? double(digits) / tens[decimals] : double(digits);
    }
    if (negative)
        value = -value;
    return q;
}

// A code as ten times its value, when it has at most one decimal: G90.1 is 901.
bool readCode(double value, qint16 &code)
{
    const double tenfold = value * 10;
    const double rounded = std::round(tenfold);
    if (value < 0 || rounded > 9999 || std::abs(tenfold - rounded) > 1e-6)
        return false;
    code = qint16(rounded);
    return true;
}

// An exponent right after a number: "e3", "E-2".
const char *exponentEnd(const char *p, const char *end)
{
    if (p == end || (*p | 0x20) != 'e')
        return nullptr;
    const char *q = p + 1;
    if (q != end && (*q == '+' || *q == '-'))
        ++q;
    if (q == end || !isDigit(*q))
        return nullptr;
    while (q != end && isDigit(*q))
        ++q;
    return q;
}

void markTrouble(NcWords &w, NcWords::Trouble trouble, const char *from, const char *to)
{
    w.interpretable = false;
    w.trouble = trouble;
    w.troubleText = QByteArrayView(from, to - from);
}

} // namespace

// The blocks' tokens as forEachNcToken gives them, read in one pass with their numbers: this
// is the most of the work of reading a program. Spaces and comments read as nothing; reading
// stops at the first token that makes the block not interpretable.
NcWords ncReadWords(QByteArrayView block)
{
    NcWords w;
    const char *const p = block.data();
    const char *const end = p + block.size();
    bool first = true;
    const char *i = p;
    while (i != end) {
        const char c = *i;
        if (isBlank(c)) {
            ++i;
            continue;
        }
        if (c == '(') {
            const char *j = i + 1;
            while (j != end && *j != ')')
                ++j;
            i = j == end ? end : j + 1;
            continue;
        }
        if (c == ';')
            break;
        const bool leading = first;
        first = false;
        if (!isLetter(c)) {
            const char *j = i + 1;
            while (j != end && !isBlank(*j) && *j != '(' && *j != ';' && !isLetter(*j))
                ++j;
            // A program's "%" marks and a block-delete slash read as nothing.
            const QByteArrayView piece(i, j - i);
            if (piece == "%" || (leading && piece == "/")) {
                i = j;
                continue;
            }
            w.interpretable = false;
            return w;
        }
        const char *j = i + 1;
        while (j != end && isLetter(*j))
            ++j;
        const char *k = j;
        while (k != end && isBlank(*k))
            ++k;
        double value = 0;
        bool ok = false;
        bool tiny = false;
        const char *after = readNumber(k, end, value, ok, tiny);
        // Letters with no number after them, or an address of more than one.
        if (!after || j - i != 1) {
            w.interpretable = false;
            return w;
        }
        const char letter = char(c & ~0x20);
        if (const char *e = exponentEnd(after, end)) {
            markTrouble(w, NcWords::Exponent, i, e);
            return w;
        }
        // A block number's value is never used; any other must be one a position can hold.
        if (!ok || (letter != 'N' && !(std::abs(value) <= kNcLargestValue))) {
            markTrouble(w, NcWords::OutOfRange, i, after);
            return w;
        }
        // A feed is divided by: one this slow would make a time past what can be counted.
        if (letter == 'F' && (tiny || (value != 0 && std::abs(value) < kNcSmallestFeed))) {
            markTrouble(w, NcWords::TooSlow, i, after);
            return w;
        }
        if (letter == 'O') {
            w.interpretable = false;
            return w;
        }
        if (letter == 'G' || letter == 'M') {
            qint16 code = 0;
            if (!readCode(value, code)) {
                w.interpretable = false;
                return w;
            }
            (letter == 'G' ? w.g : w.m).append(letter == 'G' ? code : qint16(code / 10));
            (letter == 'G' ? w.gText : w.mText).append(QByteArrayView(i, after - i));
            if (letter == 'M' && code % 10) {
                w.interpretable = false;
                return w;
            }
        } else {
            const quint32 bit = 1u << (letter - 'A');
            // The same letter twice in one block is an error to a control, not a choice.
            if ((w.letters & bit) && letter != 'N') {
                w.interpretable = false;
                return w;
            }
            w.letters |= bit;
            w.value[letter - 'A'] = value;
            if (letter == 'T')
                w.toolText = QByteArrayView(i, after - i);
        }
        i = after;
    }
    return w;
}
