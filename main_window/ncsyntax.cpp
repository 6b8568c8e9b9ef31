/*
 * Splits one program line into the tokens to colour, with offsets counted in bytes from the start
 * of the line. A line whose first non-blank is "%" becomes a single token; any other is cut at its
 * EOB markers, and the words of each stretch are sorted by address letter.
 */
#include "ncsyntax.h"

#include "ncblocks.h"

namespace NcSyntax {

namespace {

char upper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// For a letter not listed it returns false and leaves kind alone, and the caller then adds no
// token.
bool addressKind(char letter, Kind &kind)
{
    switch (upper(letter)) {
    case 'G':
    case 'M':
        kind = Kind::Command;
        return true;
    case 'X':
    case 'Y':
    case 'Z':
    case 'A':
    case 'B':
    case 'C':
    case 'U':
    case 'V':
    case 'W':
    case 'I':
    case 'J':
    case 'K':
    case 'R':
    case 'P':
    case 'Q':
        kind = Kind::Axis;
        return true;
    case 'F':
    case 'S':
        kind = Kind::FeedSpeed;
        return true;
    case 'T':
    case 'D':
    case 'H':
        kind = Kind::Tool;
        return true;
    case 'N':
    case 'O':
        kind = Kind::BlockNumber;
        return true;
    default:
        return false;
    }
}

// The length test comes first, so a line ending in "EO" is not read past its end.
bool isMarker(QByteArrayView line, qsizetype i)
{
    return i + 3 <= line.size() && upper(line[i]) == 'E' && upper(line[i + 1]) == 'O'
            && upper(line[i + 2]) == 'B';
}

} // namespace

// Words as the comparison reads them, so that "X  16.339" is one word here too. The markers end
// the comparison's blocks and are no part of them, so the line is cut at them first.
QList<Token> tokens(QByteArrayView line)
{
    QList<Token> found;
    qsizetype i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    if (i < line.size() && line[i] == '%') {
        found.append({Kind::Percent, 0, line.size()});
        return found;
    }
    qsizetype blockStart = 0;
    // Token offsets count from the block, so blockStart is added back. In "N10 G01EOB X5" the
    // marker is at 7 and the next block starts at 10, so X5, at 1 in its block, is reported at 11.
    const auto addBlock = [&](qsizetype end) {
        const QByteArrayView block = line.sliced(blockStart, end - blockStart);
        forEachNcToken(block, [&](const NcToken &token) {
            Kind kind = Kind::Axis;
            if (token.kind == NcToken::Comment)
                found.append({Kind::Comment, blockStart + token.start, token.length});
            else if (token.kind == NcToken::Word && token.addressLength == 1
                     && addressKind(block[token.start], kind))
                found.append({kind, blockStart + token.start, token.length});
        });
    };
    for (qsizetype at = 0; at < line.size(); ++at) {
        if (isMarker(line, at)) {
            addBlock(at);
            found.append({Kind::Marker, at, 3});
            // Stops on the marker's last byte; the loop's own step then moves past it.
            at += 2;
            blockStart = at + 1;
        }
    }
    // The text after the last marker, or the whole line when there is none.
    addBlock(line.size());
    return found;
}

} // namespace NcSyntax
