#include "blocksplitter.h"

#include <QtAlgorithms>

#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace {

constexpr qsizetype kMarkerLength = 3;

constexpr unsigned char lowerAscii(unsigned char c)
{
    return c | 0x20; // exact for the letters asked about below
}

bool isMarkerAt(const unsigned char *p)
{
    return lowerAscii(p[0]) == 'e' && lowerAscii(p[1]) == 'o' && lowerAscii(p[2]) == 'b';
}

// Position of the next marker at or after from, or -1. Looks many bytes at a time for the
// marker's last letter, then checks the two bytes before each one found.
qsizetype findMarker(QByteArrayView text, qsizetype from)
{
    const auto *data = reinterpret_cast<const unsigned char *>(text.data());
    const unsigned char *end = data + text.size();
    if (end - (data + from) < kMarkerLength)
        return -1;
    const unsigned char *p = data + from + kMarkerLength - 1; // candidate positions of the 'b'
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const __m128i b = _mm_set1_epi8('b');
    while (end - p >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        unsigned found
                = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(chunk, caseBit), b)));
        while (found) {
            const int byte = qCountTrailingZeroBits(found);
            if (isMarkerAt(p + byte - 2))
                return p + byte - 2 - data;
            found &= found - 1;
        }
        p += 16;
    }
#else
    constexpr quint64 ones = 0x0101010101010101ULL;
    while (end - p >= 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        // A zero byte wherever the byte is 'b' or 'B'; the test may also flag a byte just above a
        // real one, so every flagged byte is checked.
        const quint64 x = (word | (ones * 0x20)) ^ (ones * 'b');
        quint64 flagged = (x - ones) & ~x & (ones * 0x80);
        while (flagged) {
            const int byte = qCountTrailingZeroBits(flagged) / 8;
            if (isMarkerAt(p + byte - 2))
                return p + byte - 2 - data;
            flagged &= flagged - 1;
        }
        p += 8;
    }
#endif
    for (; p < end; ++p) {
        if (isMarkerAt(p - 2))
            return p - 2 - data;
    }
    return -1;
}

} // namespace

BlockSplitter::BlockSplitter(QByteArrayView text) : text(text), pos(text.isEmpty() ? -1 : 0) { }

bool BlockSplitter::next(QByteArrayView &piece)
{
    if (pos < 0)
        return false;
    const qsizetype marker = findMarker(text, pos);
    if (marker < 0) {
        piece = text.sliced(pos);
        pos = -1;
    } else {
        piece = text.sliced(pos, marker - pos);
        pos = marker + kMarkerLength;
    }
    return true;
}

// `like` holds no whole marker, so the same bytes here hold none either, and no marker can
// straddle their end when one begins right after them (its first letter would have to be both
// 'e' and 'o' or 'b').
bool BlockSplitter::nextIfSame(QByteArrayView like, QByteArrayView &piece)
{
    if (pos < 0 || text.size() - pos < like.size()
        || std::memcmp(text.data() + pos, like.data(), size_t(like.size())) != 0)
        return false;
    const qsizetype end = pos + like.size();
    if (end == text.size()) {
        piece = text.sliced(pos);
        pos = -1;
        return true;
    }
    if (text.size() - end < kMarkerLength
        || !isMarkerAt(reinterpret_cast<const unsigned char *>(text.data()) + end))
        return false;
    piece = text.sliced(pos, like.size());
    pos = end + kMarkerLength;
    return true;
}

qsizetype BlockSplitter::consumed() const
{
    return pos < 0 ? text.size() : pos;
}

QByteArrayView blockAt(QByteArrayView text, qint32 index)
{
    BlockSplitter blocks(text);
    QByteArrayView piece;
    for (qint32 i = 0; i <= index; ++i) {
        if (!blocks.next(piece))
            return {};
    }
    return piece;
}
