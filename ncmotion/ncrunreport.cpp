/*
 * Writes the report of a run by handing it to the writer that fits the result's mode. Written and
 * Motion reports go to writers that take the output callback themselves, while a summary is built
 * as one byte array and passed on in a single call. Either way the callback's answer comes back to
 * the caller, and json() gathers the same pieces in memory.
 */
#include "ncmotionreport.h"
#include "ncreportbuffer.h"
#include "ncrun.h"

namespace {

// A summary's text with the line ends asked for: it is made whole, being a few lines.
QByteArray withLineEnds(const QByteArray &text, QByteArrayView lineEnd)
{
    if (lineEnd == "\n")
        return text;
    // Each \n is replaced, so the text must come with bare \n: with "\r\n" asked for, a \r\n
    // already there would become \r\r\n.
    QByteArray out = text;
    out.replace('\n', lineEnd.toByteArray());
    return out;
}

QList<NcMotionReport::Program> programs(const NcRunResult &r, const QString &file1,
                                        const QString &file2)
{
    // The list holds pointers into r, so it must not outlive the result.
    return {{file1, &r.motion.summary1}, {file2, &r.motion.summary2}};
}

} // namespace

namespace NcRunReport {

bool writeText(const NcRunResult &r, const QString &file1, const QString &file2,
               QByteArrayView lineEnd, bool colour, const NcReport::Output &output)
{
    switch (r.mode) {
    case NcRequest::Mode::Written:
        return NcReport::writeText(r.written, lineEnd, colour, output);
    case NcRequest::Mode::Motion:
        return NcMotionReport::writeMotionText(r.motion, colour, output, lineEnd);
    case NcRequest::Mode::Summary:
        break;
    }
    return output(withLineEnds(NcMotionReport::summaryText(programs(r, file1, file2), r.changes),
                               lineEnd));
}

bool writeJson(const NcRunResult &r, const QString &file1, const QString &file2,
               const NcReport::Output &output)
{
    switch (r.mode) {
    case NcRequest::Mode::Written:
        return NcReport::writeJson(r.written, file1, file2, output);
    case NcRequest::Mode::Motion:
        return NcMotionReport::writeMotionJson(r.motion, file1, file2, output);
    case NcRequest::Mode::Summary:
        break;
    }
    return output(NcMotionReport::summaryJson(programs(r, file1, file2), r.changes));
}

QByteArray json(const NcRunResult &r, const QString &file1, const QString &file2)
{
    NcReportBuffer out;
    writeJson(r, file1, file2, [&](QByteArrayView piece) {
        out.append(piece);
        // The buffer takes every piece and never says stop, so writeJson's return value tells
        // nothing here.
        return true;
    });
    return out.take();
}

QByteArray boundMessage(const NcRunResult &r)
{
    return NcReport::boundMessage(r.boundedAt());
}

} // namespace NcRunReport
