#include "ncwords.h"

#include "ncblocks.h"

#include <charconv>
#include <cmath>

namespace {

// The tokenizer has checked the form: [+-] digits [. digits]. Up to 15 digits the value is
// their integer over a power of ten, which one division rounds correctly; longer ones go to
// the library.
bool readNumber(QByteArrayView text, double &value)
{
    static constexpr double tens[]
            = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char *p = text.data();
    const char *end = p + text.size();
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    qint64 digits = 0;
    int count = 0;
    int decimals = -1;
    for (const char *q = p; q != end; ++q) {
        if (*q == '.') {
            decimals = 0;
            continue;
        }
        digits = digits * 10 + (*q - '0');
        ++count;
        if (decimals >= 0)
            ++decimals;
        if (count > 15) {
            const std::from_chars_result r = std::from_chars(p, end, value);
            if (negative)
                value = -value;
            return r.ec == std::errc() && r.ptr == end && std::isfinite(value);
        }
    }
    value = decimals > 0 ? double(digits) / tens[decimals] : double(digits);
    if (negative)
        value = -value;
    return true;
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

} // namespace

NcWords ncReadWords(QByteArrayView block)
{
    NcWords w;
    bool first = true;
    forEachNcToken(block, [&](const NcToken &t) {
        if (!w.interpretable || t.kind == NcToken::Space || t.kind == NcToken::Comment)
            return;
        const QByteArrayView piece = block.sliced(t.start, t.length);
        const bool leading = first;
        first = false;
        if (t.kind == NcToken::Text) {
            // A program's "%" marks and a block-delete slash read as nothing.
            if (piece == "%" || (leading && piece == "/"))
                return;
            w.interpretable = false;
            return;
        }
        if (t.addressLength != 1) {
            w.interpretable = false;
            return;
        }
        const char letter = char(block[t.start] & ~0x20);
        double value = 0;
        if (!readNumber(block.sliced(t.start + t.numberStart, t.length - t.numberStart), value)
            || letter == 'O') {
            w.interpretable = false;
            return;
        }
        if (letter == 'G' || letter == 'M') {
            qint16 code = 0;
            if (!readCode(value, code)) {
                w.interpretable = false;
                return;
            }
            (letter == 'G' ? w.g : w.m).append(letter == 'G' ? code : qint16(code / 10));
            if (letter == 'M' && code % 10) {
                w.interpretable = false;
                return;
            }
        } else {
            const quint32 bit = 1u << (letter - 'A');
            // The same letter twice in one block is an error to a control, not a choice.
            if ((w.letters & bit) && letter != 'N') {
                w.interpretable = false;
                return;
            }
            w.letters |= bit;
            w.value[letter - 'A'] = value;
            if (letter == 'T')
                w.toolText = piece;
        }
    });
    return w;
}
