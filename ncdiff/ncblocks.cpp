#include "ncblocks.h"

#include <QtAlgorithms>

#include <algorithm>
#include <limits>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace {

bool isMarkerAt(const char *p, const char *end)
{
    return end - p >= 3 && (p[0] | 0x20) == 'e' && (p[1] | 0x20) == 'o' && (p[2] | 0x20) == 'b';
}

bool onlyBlanks(const char *p, const char *end)
{
    for (; p < end; ++p) {
        if (!NcChar::isBlank(*p))
            return false;
    }
    return true;
}

bool isStop(unsigned char c)
{
    return c == '\r' || c == '\n' || (c | 0x20) == 'e';
}

// The next byte at or after p that may end a block: a line end or the first letter of a
// marker. Looks at sixteen bytes at a time where it can.
const char *nextStop(const char *p, const char *end)
{
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i e = _mm_set1_epi8('e');
    const __m128i caseBit = _mm_set1_epi8(0x20);
    while (end - p >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i found
                = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)),
                               _mm_cmpeq_epi8(_mm_or_si128(chunk, caseBit), e));
        if (const int mask = _mm_movemask_epi8(found))
            return p + qCountTrailingZeroBits(unsigned(mask));
        p += 16;
    }
#endif
    while (p < end && !isStop((unsigned char)*p))
        ++p;
    return p;
}

} // namespace

QList<NcBlock> ncBlocks(QByteArrayView text)
{
    QList<NcBlock> blocks;
    blocks.reserve(text.size() / 40 + 1);
    const char *const begin = text.data();
    const char *const end = begin + text.size();
    const char *p = begin;
    // A byte-order mark says how the file is encoded and is no part of the program.
    if (text.startsWith("\xEF\xBB\xBF"))
        p += 3;
    const char *blockStart = p;
    qint32 line = 1;
    qint32 blockLine = 1;
    auto close = [&](const char *blockEnd) {
        if (onlyBlanks(blockStart, blockEnd))
            return;
        // A block longer than a length can say goes in as several.
        constexpr qsizetype longest = std::numeric_limits<qint32>::max();
        for (const char *from = blockStart; from < blockEnd; from += longest)
            blocks.append({from - begin, qint32(std::min<qsizetype>(blockEnd - from, longest)),
                           blockLine});
    };
    while ((p = nextStop(p, end)) < end) {
        const unsigned char c = (unsigned char)*p;
        if (c == '\r' || c == '\n') {
            close(p);
            p += (c == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
            ++line;
        } else if (isMarkerAt(p, end)) {
            close(p);
            p += 3;
        } else {
            ++p;
            continue;
        }
        blockStart = p;
        blockLine = line;
    }
    close(end);
    return blocks;
}

QList<NcToken> ncTokens(QByteArrayView block)
{
    QList<NcToken> tokens;
    forEachNcToken(block, [&](const NcToken &token) { tokens.append(token); });
    return tokens;
}
