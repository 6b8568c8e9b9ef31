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

bool NcRunResult::cancelled() const
{
    return mode == NcRequest::Mode::Written ? written.cancelled : motion.cancelled;
}

qint64 NcRunResult::boundedAt() const
{
    return mode == NcRequest::Mode::Written ? written.boundedAt : motion.boundedAt;
}

bool NcRunResult::different() const
{
    switch (mode) {
    case NcRequest::Mode::Written:
        return written.summary.total() > 0;
    case NcRequest::Mode::Motion:
        return motion.total() > 0;
    case NcRequest::Mode::Summary:
        break;
    }
    return !changes.isEmpty();
}

qint64 NcRunResult::changed() const
{
    return mode == NcRequest::Mode::Written ? written.summary.changed : motion.changed;
}

qint64 NcRunResult::onlyIn1() const
{
    return mode == NcRequest::Mode::Written ? written.summary.onlyIn1 : motion.onlyIn1;
}

qint64 NcRunResult::onlyIn2() const
{
    return mode == NcRequest::Mode::Written ? written.summary.onlyIn2 : motion.onlyIn2;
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
        if (!result.motion.cancelled)
            result.changes = ncSummaryChanges(result.motion.summary1, result.motion.summary2,
                                              &result.motion);
        break;
    }
    }
    return result;
}
