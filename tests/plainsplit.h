#pragma once

#include <QByteArray>
#include <QList>

// The block cut at its plainest: one byte at a time, "EOB" in any letter case. What the real
// splitter must agree with.
inline QList<QByteArray> plainSplit(const QByteArray &text)
{
    QList<QByteArray> pieces;
    if (text.isEmpty())
        return pieces;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i + 3 <= text.size()) {
        if (text.mid(i, 3).toLower() == "eob") {
            pieces.append(text.mid(start, i - start));
            i += 3;
            start = i;
        } else {
            ++i;
        }
    }
    pieces.append(text.mid(start));
    return pieces;
}
