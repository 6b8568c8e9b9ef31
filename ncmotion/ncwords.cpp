#include "ncwords.h"

#include "ncblocks.h"

#include <charconv>
#include <cmath>

namespace {

bool readNumber(QByteArrayView text, double &value)
{
    const char *begin = text.data();
    const char *end = begin + text.size();
    if (begin != end && *begin == '+')
        ++begin;
    const std::from_chars_result r = std::from_chars(begin, end, value);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(value);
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
