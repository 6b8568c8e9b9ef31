#pragma once

#include <QTypeInfo>

// A span of a pane's text, in bytes: [start, end).
struct ByteRange
{
    qsizetype start;
    qsizetype end;
    bool operator==(const ByteRange &) const = default;
};
Q_DECLARE_TYPEINFO(ByteRange, Q_PRIMITIVE_TYPE); // a Compare may make a million of them
