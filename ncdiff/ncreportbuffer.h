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

// Where a report goes: into one buffer, or out in pieces as it is written.
class NcReportPieces
{
public:
    static constexpr qsizetype kPiece = qsizetype(1) << 20;

    // Hands what out holds to output once it has a piece's worth; false when output said stop.
    template<typename Output>
    static bool drain(NcReportBuffer &out, const Output &output, bool last = false)
    {
        if (out.size() < kPiece && !(last && out.size() > 0))
            return true;
        const bool ok = output(out.bytes());
        out.clear();
        return ok;
    }
};
