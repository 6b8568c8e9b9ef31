#pragma once

#include <QtGlobal>

// A span of a pane's text, in bytes: [start, end).
struct ByteRange
{
    qsizetype start;
    qsizetype end;
    bool operator==(const ByteRange &) const = default;
};
