/*
 * Decides whether two programs differ from a report already made, comparing what lies past its end
 * only when the report itself has no block that differs.
 */
#include "blockstatus.h"

#include <limits>

bool blocksDiffer(QByteArrayView text1, QByteArrayView text2, const ReportExtent &reported,
                  const CaseRule &rule)
{
    if (reported.notSimilar > 0)
        return true;
    const QByteArrayView rest1 = text1.sliced(reported.end1);
    const QByteArrayView rest2 = text2.sliced(reported.end2);
    // Equal bytes make a second comparison needless.
    if (rest1 == rest2)
        return false;
    ReportExtent rest;
    compareReport(rest1, rest2, std::numeric_limits<qint32>::max(), rule, {}, &rest);
    return rest.notSimilar > 0;
}
