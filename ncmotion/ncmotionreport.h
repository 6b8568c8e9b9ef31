#pragma once

#include "ncmotioncompare.h"
#include "ncreport.h"
#include "ncsummary.h"

#include <QByteArray>
#include <QString>

// The motion comparison and the summaries as people and scripts read them.
namespace NcMotionReport {

// "path moves at most 0.012 mm (lines 6398–6408 / 6398–6459)", in file 1's unit; empty where
// the deviation rounds to nothing there; "path deviation not measured: more than 1677721 points
// to follow (lines …)" where it was not measured.
QByteArray deviationText(const NcMotionComparison &c, const NcHunkDeviation &d);
// The hunks whose path deviation was not measured: how many, and the first.
qsizetype notMeasured(const NcMotionComparison &c);
const NcHunkDeviation *firstNotMeasured(const NcMotionComparison &c);

// The summary line, one line per difference (what differs in effect, then as written), and
// each hunk's path deviation after its last difference.
QByteArray motionText(const NcMotionComparison &c, bool colour = false);
QByteArray motionJson(const NcMotionComparison &c, const QString &file1, const QString &file2);
// The same handed to output in pieces as they are written, so that a report of a million
// differences is never held whole. False when output said stop.
bool writeMotionText(const NcMotionComparison &c, bool colour, const NcReport::Output &output,
                     QByteArrayView lineEnd = "\n");
bool writeMotionJson(const NcMotionComparison &c, const QString &file1, const QString &file2,
                     const NcReport::Output &output);

struct Program
{
    QString file;
    const NcProgramSummary *summary = nullptr;
};

// One program's figures, or two side by side after their changes (two programs: changes
// given, in the first one's unit).
QByteArray summaryText(const QList<Program> &programs, const QList<NcSummaryChange> &changes);
QByteArray summaryJson(const QList<Program> &programs, const QList<NcSummaryChange> &changes);

} // namespace NcMotionReport
