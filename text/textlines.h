#pragma once

#include <QByteArrayView>

// Lines of a text as the panes hold it: a CR, an LF or CR LF ends one.
namespace TextLines {

inline bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// The start of the line that holds `at`.
inline qsizetype lineStart(QByteArrayView text, qsizetype at)
{
    while (at > 0 && !isLineEnd(text[at - 1]))
        --at;
    return at;
}

// Where the line that holds `at` ends: its line end, or the end of the text.
inline qsizetype lineEnd(QByteArrayView text, qsizetype at)
{
    while (at < text.size() && !isLineEnd(text[at]))
        ++at;
    return at;
}

} // namespace TextLines
