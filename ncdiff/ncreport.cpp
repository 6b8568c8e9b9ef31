#include "ncreport.h"

// Plain lines until the explained report is in: counts, then each difference's lines and kind.
namespace NcReport {

QByteArray summaryLine(const NcComparison &comparison)
{
    const NcSummary &s = comparison.summary;
    if (s.total() == 0)
        return "No differences";
    return QByteArray::number(s.total()) + " differences";
}

QByteArray differenceLine(const NcComparison &comparison, const NcDifference &difference, bool)
{
    static const char *const kinds[] = {"changed", "only in file 1", "only in file 2"};
    return "Line " + QByteArray::number(comparison.line1(difference)) + " / "
            + QByteArray::number(comparison.line2(difference)) + ": " + kinds[difference.kind];
}

QByteArray text(const NcComparison &comparison, QByteArrayView lineEnd, bool colour)
{
    QByteArray out = summaryLine(comparison);
    out += lineEnd;
    for (const NcDifference &difference : comparison.differences) {
        out += differenceLine(comparison, difference, colour);
        out += lineEnd;
    }
    return out;
}

} // namespace NcReport
