/*
 * Binds NcReport::writeText to CRLF line ends; its result is returned unchanged.
 */
#include "alignedreport.h"

#include "ncreport.h"

bool writeAlignedReport(const NcComparison &comparison,
                        const std::function<bool(QByteArrayView piece)> &output)
{
    return NcReport::writeText(comparison, "\r\n", false, output);
}
