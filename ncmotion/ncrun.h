#pragma once

#include "ncdiff.h"
#include "ncmotioncompare.h"
#include "ncreport.h"
#include "ncsummary.h"

#include <QByteArrayView>
#include <QList>

// The one way in to the comparison for every caller (the window, velkor-diff for a pair, -r
// and --git-external): the request says what to compare and how, the run does that.
struct NcRequest
{
    enum class Mode {
        Written, // word by word, as written
        Motion, // what each block makes the machine do
        Summary, // each program's figures and those that differ, with the motion compared
    };
    Mode mode = Mode::Written;
    NcOptions options;
    bool explainWords = true; // Motion: also say which words differ as written
    double rapidRate = 0; // Summary: rapids timed at this rate; 0 for the unit's default
    NcProgress progress;
    NcLimits limits;

    // The mode the options choose: the motion where they say so, else as written.
    static NcRequest forOptions(const NcOptions &options);
};

struct NcRunResult
{
    NcRequest::Mode mode = NcRequest::Mode::Written;
    NcComparison written; // Written
    NcMotionComparison motion; // Motion and Summary
    QList<NcSummaryChange> changes; // Summary: the figures that differ, in the report's order

    // The differences, their words and counts, whichever the mode: what the marks show.
    const NcComparison &comparison() const;
    bool cancelled() const;
    qint64 boundedAt() const; // see NcComparison::boundedAt
    bool different() const;
    // The differences by kind, whichever the mode.
    qint64 changed() const;
    qint64 onlyIn1() const;
    qint64 onlyIn2() const;
};

NcRunResult ncRun(QByteArrayView text1, QByteArrayView text2, const NcRequest &request);

// The report of a run, as velkor-diff writes it and the window shows it: one writer for both,
// handed to output in pieces as it is made. file1 and file2 name the programs where the report
// does (the summary, the JSON). False when output said stop.
namespace NcRunReport {
bool writeText(const NcRunResult &result, const QString &file1, const QString &file2,
               QByteArrayView lineEnd, bool colour, const NcReport::Output &output);
bool writeJson(const NcRunResult &result, const QString &file1, const QString &file2,
               const NcReport::Output &output);
QByteArray json(const NcRunResult &result, const QString &file1, const QString &file2);
// "more than N differences: the programs look unrelated"; empty when the run was not bounded.
QByteArray boundMessage(const NcRunResult &result);
} // namespace NcRunReport
