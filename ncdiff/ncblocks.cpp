#include "ncblocks.h"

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

// The bytes that may end a block: line ends and the first letter of a marker.
struct StopTable
{
    bool stop[256] = {};
    constexpr StopTable()
    {
        stop[(unsigned char)'\r'] = stop[(unsigned char)'\n'] = true;
        stop[(unsigned char)'e'] = stop[(unsigned char)'E'] = true;
    }
};
constexpr StopTable kStops;

} // namespace

QList<NcBlock> ncBlocks(QByteArrayView text)
{
    QList<NcBlock> blocks;
    blocks.reserve(text.size() / 40 + 1);
    const char *const begin = text.data();
    const char *const end = begin + text.size();
    const char *p = begin;
    const char *blockStart = begin;
    qint32 line = 1;
    qint32 blockLine = 1;
    auto close = [&](const char *blockEnd) {
        if (!onlyBlanks(blockStart, blockEnd))
            blocks.append({blockStart - begin, blockEnd - blockStart, blockLine});
    };
    while (p < end) {
        const unsigned char c = (unsigned char)*p;
        if (!kStops.stop[c]) {
            ++p;
            continue;
        }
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
