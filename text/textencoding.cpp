/*
 * Checks bytes for valid UTF-8 and converts text between UTF-8 and Windows-1252. Scanning and the
 * conversion to UTF-8 pass over ASCII in bulk with asciiPrefix and handle single characters only
 * where a high byte stops it. scanUtf8 holds the rules of validity, and firstNotInWindows1252 asks
 * it about each non-ASCII sequence before decoding that sequence. One table, kHighControls, serves
 * both directions, so a character made from a byte goes back to the same byte.
 */
#include "textencoding.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace {

// Code points of bytes 0x80..0x9F; the rest of the range is Latin-1.
constexpr std::array<char16_t, 32> kHighControls
        = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
           0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
           0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Only 0x80 to 0x9F need the table: 0x93 takes entry 19, U+201C, while 0xE9 is U+00E9 already.
char32_t windows1252CodePoint(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return kHighControls[byte - 0x80];
    return byte;
}

// U+0080 to U+009F do not pass by range: U+0081 passes because the table holds it, U+0080 fails
// because byte 0x80 stands for U+20AC.
bool isInWindows1252(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return true;
    return std::find(kHighControls.begin(), kHighControls.end(), cp) != kHighControls.end();
}

// Three bytes are the longest form needed, as the code points passed here come from a byte or the
// table, all below U+10000. U+20AC gives E2 82 AC.
void appendUtf8(QByteArray &out, char32_t cp)
{
    if (cp < 0x80) {
        out.append(char(cp));
    } else if (cp < 0x800) {
        out.append(char(0xC0 | (cp >> 6)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else {
        out.append(char(0xE0 | (cp >> 12)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    }
}

constexpr bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Length of the ASCII run at the start of [p, end), many bytes at a time where it can.
qsizetype asciiPrefix(const unsigned char *p, const unsigned char *end)
{
    const unsigned char *start = p;
#if defined(__SSE2__) || defined(_M_X64)
    while (end - p >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        // A high bit anywhere in the chunk ends this loop without advancing; the loops below then
        // find the exact byte.
        if (_mm_movemask_epi8(chunk))
            break;
        p += 16;
    }
#endif
    while (end - p >= 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        if (word & 0x8080808080808080ULL)
            break;
        p += 8;
    }
    while (p < end && *p < 0x80)
        ++p;
    return p - start;
}

} // namespace

namespace TextCodec {

bool isAscii(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    return asciiPrefix(p, p + bytes.size()) == bytes.size();
}

Utf8Scan scanUtf8(QByteArrayView bytes, bool complete)
{
    const auto *begin = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *p = begin;
    const auto *end = p + bytes.size();
    Utf8Scan scan;
    while (p < end) {
        p += asciiPrefix(p, end);
        if (p == end)
            break;
        const unsigned char lead = *p;
        int extra;
        char32_t min;
        char32_t cp;
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            min = 0x80;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            min = 0x800;
            cp = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            min = 0x10000;
            cp = lead & 0x07;
        } else {
            // 80 to C1 and F5 to FF cannot start a sequence; C0 and C1 could only spell ASCII in
            // two bytes.
            scan.invalid = true;
            break;
        }
        // p[extra] must exist before the loop below reads it.
        if (end - p <= extra) {
            // Cut off by the end of the bytes: more may follow, unless these are all there are.
            scan.invalid = complete;
            break;
        }
        bool continued = true;
        for (int i = 1; i <= extra && continued; ++i) {
            continued = isContinuation(p[i]);
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // min turns away overlong forms: E0 80 80 decodes to 0, below 0x800. The upper limit
        // catches F4 90 80 80, which is 0x110000, and surrogates are not characters.
        if (!continued || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            scan.invalid = true;
            break;
        }
        scan.nonAscii = true;
        p += extra + 1;
    }
    scan.validLength = p - begin;
    return scan;
}

bool isValidUtf8(QByteArrayView bytes)
{
    return !scanUtf8(bytes, true).invalid;
}

void appendWindows1252AsUtf8(QByteArrayView bytes, QByteArray &out)
{
    out.reserve(out.size() + bytes.size() + bytes.size() / 8);
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    while (p < end) {
        const qsizetype run = asciiPrefix(p, end);
        out.append(reinterpret_cast<const char *>(p), run);
        p += run;
        if (p < end)
            appendUtf8(out, windows1252CodePoint(*p++));
    }
}

QByteArray windows1252ToUtf8(QByteArrayView bytes)
{
    QByteArray out;
    appendWindows1252AsUtf8(bytes, out);
    return out;
}

Unencodable firstNotInWindows1252(QByteArrayView utf8)
{
    const auto *begin = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *end = begin + utf8.size();
    const auto *p = begin;
    while (p < end) {
        p += asciiPrefix(p, end);
        if (p == end)
            break;
        // A stray continuation byte or impossible lead gets a length here too, but scanUtf8 then
        // finds nothing valid and it is reported as U+FFFD.
        const qsizetype length = *p >= 0xF0 ? 4 : *p >= 0xE0 ? 3 : 2;
        const QByteArrayView sequence(p, std::min<qsizetype>(end - p, length));
        if (scanUtf8(sequence, true).validLength != length)
            return {p - begin, U'\uFFFD'};
        // Shifting 0x7F by the length leaves the lead's payload bits: 0x1F, 0x0F or 0x07.
        char32_t cp = *p & (0x7F >> length);
        for (qsizetype i = 1; i < length; ++i)
            cp = (cp << 6) | (p[i] & 0x3F);
        if (!isInWindows1252(cp))
            return {p - begin, cp};
        p += length;
    }
    return {};
}

bool utf8ToWindows1252(QByteArrayView utf8, QByteArray &out)
{
    out.clear();
    out.reserve(utf8.size());
    // Bytes that are not UTF-8 become U+FFFD, and a character above U+FFFF becomes two surrogates;
    // the table holds neither, so the result is false.
    const QString text = QString::fromUtf8(utf8);
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        qsizetype i = 0;
        while (i < qsizetype(kHighControls.size()) && kHighControls[i] != u)
            ++i;
        if (i == qsizetype(kHighControls.size()))
            return false;
        out.append(char(0x80 + i));
    }
    return true;
}

} // namespace TextCodec
