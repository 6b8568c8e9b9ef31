#pragma once

#include "bytesink.h"
#include "nccores.h"

#include <atomic>
#include <memory>
#include <new>
#include <vector>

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

    // Lines [0, n) as appendLine(out, k) makes them, handed to output in order. A piece of
    // lines a core at a time: what is made ahead of the output stays a few megabytes, and a
    // million lines are made on every core. A thread that runs out of memory stops the others,
    // and the caller hears of it as std::bad_alloc.
    template<typename AppendLine, typename Output>
    static bool writeLines(qsizetype n, const AppendLine &appendLine, const Output &output)
    {
        constexpr qsizetype kLinesPerPiece = 4096;
        if (n <= kLinesPerPiece || NcCores::count() == 1) {
            NcReportBuffer out(kPiece + 4096);
            for (qsizetype k = 0; k < n; ++k) {
                appendLine(out, k);
                if (!drain(out, output))
                    return false;
            }
            return drain(out, output, true);
        }
        std::vector<std::unique_ptr<NcReportBuffer>> pieces;
        for (unsigned k = 0; k < NcCores::count(); ++k)
            pieces.push_back(std::make_unique<NcReportBuffer>(kLinesPerPiece * 128));
        const qsizetype stretch = kLinesPerPiece * qsizetype(pieces.size());
        for (qsizetype from = 0; from < n; from += stretch) {
            const size_t used
                    = size_t((std::min(n - from, stretch) + kLinesPerPiece - 1) / kLinesPerPiece);
            std::atomic<bool> outOfMemory = false;
            NcCores::forEach(used, [&](size_t k, unsigned) {
                NcReportBuffer &out = *pieces[k];
                out.clear();
                const qsizetype start = from + qsizetype(k) * kLinesPerPiece;
                try {
                    for (qsizetype line = start; line < std::min(n, start + kLinesPerPiece); ++line)
                        appendLine(out, line);
                } catch (const std::bad_alloc &) {
                    outOfMemory = true;
                    return false;
                }
                return true;
            });
            if (outOfMemory)
                throw std::bad_alloc();
            for (size_t k = 0; k < used; ++k) {
                if (!output(pieces[k]->bytes()))
                    return false;
            }
        }
        return true;
    }
};
