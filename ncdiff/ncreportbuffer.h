#pragma once

#include "bytesink.h"

// A report being written: a byte sink that also writes numbers, without a detour through
// printf, since a report of a million differences is tens of millions of small pieces.
class NcReportBuffer : public ByteSink
{
public:
    explicit NcReportBuffer(qsizetype expectedBytes = 256) : ByteSink(expectedBytes) { }

    void appendInteger(qint64 value);
    // As NcReport::number writes it.
    void appendNumber(double value);
};
