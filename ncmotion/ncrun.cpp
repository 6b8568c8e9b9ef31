/*
 * Runs a comparison in the mode a request names and lets the caller read the outcome alike in
 * every mode. ncRun fills written for Written and motion for the other two, and keeps the mode in
 * the result. comparison() goes by that mode to pick the member that was filled, and cancelled(),
 * boundedAt() and the counts read through it.
 */
#include "ncrun.h"

NcRequest NcRequest::forOptions(const NcOptions &options)
{
    NcRequest request;
    request.options = options;
    if (options.compareMotion) {
        request.mode = Mode::Motion;
        // The mode says it: the report's options read as velkor-diff --motion's do.
        request.options.compareMotion = false;
    }
    return request;
}

const NcComparison &NcRunResult::comparison() const
{
    return mode == NcRequest::Mode::Written ? written : motion.comparison;
}

bool NcRunResult::cancelled() const
{
    return comparison().cancelled;
}

qint64 NcRunResult::boundedAt() const
{
    return comparison().boundedAt;
}

bool NcRunResult::different() const
{
    // A summary is judged by its figures alone: programs whose blocks differ but whose figures
    // agree are not different here. A cancelled summary run gives false too, since its changes
    // stay empty, so ask cancelled() before trusting a false.
    return mode == NcRequest::Mode::Summary ? !changes.isEmpty() : comparison().summary.total() > 0;
}

qint64 NcRunResult::changed() const
{
    return comparison().summary.changed;
}

qint64 NcRunResult::onlyIn1() const
{
    return comparison().summary.onlyIn1;
}

qint64 NcRunResult::onlyIn2() const
{
    return comparison().summary.onlyIn2;
}

NcRunResult ncRun(QByteArrayView text1, QByteArrayView text2, const NcRequest &request)
{
    NcRunResult result;
    result.mode = request.mode;
    switch (request.mode) {
    case NcRequest::Mode::Written:
        result.written = ncCompare(text1, text2, request.options, request.progress, request.limits);
        break;
    case NcRequest::Mode::Motion: {
        NcMotionCompareOptions how;
        how.explainWords = request.explainWords;
        result.motion = ncCompareMotion(text1, text2, request.options, how, request.progress,
                                        request.limits);
        break;
    }
    case NcRequest::Mode::Summary: {
        NcMotionCompareOptions how;
        how.summaries = true;
        how.rapidRate = request.rapidRate;
        how.explainWords = false;
        result.motion = ncCompareMotion(text1, text2, request.options, how, request.progress,
                                        request.limits);
        if (!result.motion.comparison.cancelled)
            result.changes = ncSummaryChanges(result.motion.summary1, result.motion.summary2,
                                              &result.motion);
        break;
    }
    }
    return result;
}
