/*
 * Fixes the report writer's arguments in one place, so counting and writing passes agree.
 */
#include "aligned/alignedreport.h"

bool writeAlignedReport(const NcRunResult &run,
                        const std::function<bool(QByteArrayView piece)> &output)
{
    return NcRunReport::writeText(run, {}, {}, "\r\n", false, output);
}
