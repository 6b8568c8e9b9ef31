#include "ncsyntax.h"

namespace NcSyntax {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

char upper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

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

bool isMarker(QByteArrayView line, qsizetype i)
{
    return i + 3 <= line.size() && upper(line[i]) == 'E' && upper(line[i + 1]) == 'O'
            && upper(line[i + 2]) == 'B';
}

} // namespace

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
    while (i < line.size()) {
        const char c = line[i];
        if (c == '(') {
            const qsizetype close = line.indexOf(')', i);
            const qsizetype end = close < 0 ? line.size() : close + 1;
            found.append({Kind::Comment, i, end - i});
            i = end;
        } else if (c == ';') {
            found.append({Kind::Comment, i, line.size() - i});
            break;
        } else if (isMarker(line, i)) {
            found.append({Kind::Marker, i, 3});
            i += 3;
        } else if (Kind kind; addressKind(c, kind) && i + 1 < line.size()) {
            qsizetype end = i + 1;
            if (line[end] == '-' || line[end] == '+')
                ++end;
            const qsizetype digits = end;
            while (end < line.size() && (isDigit(line[end]) || line[end] == '.'))
                ++end;
            if (end > digits) {
                found.append({kind, i, end - i});
                i = end;
            } else {
                ++i;
            }
        } else {
            ++i;
        }
    }
    return found;
}

} // namespace NcSyntax
