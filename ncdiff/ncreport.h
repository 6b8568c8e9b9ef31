#pragma once

#include "ncdiff.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The comparison as people and scripts read it.
namespace NcReport {

// A difference or tolerance as people write it: "0.5", "100", "0.00004"; at most 12
// significant digits, so 0.5000000000001 reads 0.5.
QByteArray number(double value);

// "3 differences: 1 changed, 1 only in file 1, 1 only in file 2 (ignore case, tolerance
// Z=0.001); largest: Z 0.5 at line 12; within tolerance: Z 0.0004 at line 3", or "No
// differences (...)". No line end.
QByteArray summaryLine(const NcComparison &comparison);

// One difference on one line, no line end: both line numbers and what differs.
QByteArray differenceLine(const NcComparison &comparison, const NcDifference &difference,
                          bool colour = false);

// "more than N differences: the programs look unrelated", for a comparison that stopped at
// its memory bound; empty for one that did not.
QByteArray boundMessage(const NcComparison &comparison);
QByteArray boundMessage(qint64 boundedAt);

// The differences counted by kind, as every report and the status line say them.
struct KindCounts
{
    qint64 changed = 0;
    qint64 onlyIn1 = 0;
    qint64 onlyIn2 = 0;
    qint64 withinTolerance = 0; // said only where given
    qint64 total() const { return changed + onlyIn1 + onlyIn2; }
};
// "5 changed, 6 only in File 1, 2 within tolerance": the kinds that occur, each side named.
QString kindsPhrase(const KindCounts &counts, const QString &side1, const QString &side2);
// "17 differences: 5 changed, 6 only in file 1" (colon), "3 differences (2 changed, 1 only in
// new)" (parenthesised); `qualifier` follows the noun (" in motion"). For a count above 0.
enum class Phrase { Colon, Parenthesised };
QString differencesPhrase(const KindCounts &counts, const QString &side1, const QString &side2,
                          Phrase how, const QString &qualifier = {});

// The summary line, then one line per difference, each ending in lineEnd.
QByteArray text(const NcComparison &comparison, QByteArrayView lineEnd = "\n", bool colour = false);

// The JSON document (schema 1) for scripts.
QByteArray json(const NcComparison &comparison, const QString &file1, const QString &file2);

// Takes the next piece of a report; false stops the writing.
using Output = std::function<bool(QByteArrayView piece)>;

// The same reports handed to output in pieces of about a megabyte as they are written, so
// that a report of a million differences is never held whole. False when output said stop.
bool writeText(const NcComparison &comparison, QByteArrayView lineEnd, bool colour,
               const Output &output);
bool writeJson(const NcComparison &comparison, const QString &file1, const QString &file2,
               const Output &output);

} // namespace NcReport
