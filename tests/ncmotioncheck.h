#pragma once

#include "ncmotioncompare.h"
#include "ncsummary.h"

#include <QString>
#include <QStringList>

#include <algorithm>

// Checks on a motion comparison that hold whatever the programs: shared by the tests and the
// fuzz target.
namespace NcMotionCheck {

// Empty when B against A is A against B mirrored: the same blocks changed, those only in one
// file only in the other, the same path deviations over the same lines swapped, and for the
// summary the same figures with the values and lines swapped (so the same exit status).
// Otherwise what differs. A pair in two units gives its figures in the first file's unit each
// way: the same blocks, the same path deviations once in mm, and the same exit status.
inline QString mirrorFault(QByteArrayView a, QByteArrayView b, const NcOptions &options = {})
{
    NcMotionCompareOptions how;
    how.summaries = true;
    how.explainWords = false;
    const NcMotionComparison ab = ncCompareMotion(a, b, options, how);
    const NcMotionComparison ba = ncCompareMotion(b, a, options, how);
    QStringList faults;
    auto counts = [](const NcMotionComparison &c, bool mirrored) {
        return QStringLiteral("%1 changed, %2 only in 1, %3 only in 2, %4 hunks")
                .arg(c.comparison.summary.changed)
                .arg(mirrored ? c.comparison.summary.onlyIn2 : c.comparison.summary.onlyIn1)
                .arg(mirrored ? c.comparison.summary.onlyIn1 : c.comparison.summary.onlyIn2)
                .arg(c.comparison.summary.hunks);
    };
    if (counts(ab, false) != counts(ba, true))
        faults << counts(ab, false) + QStringLiteral(" against ") + counts(ba, true);
    auto blocks = [](const NcMotionComparison &c, bool mirrored) {
        QStringList out;
        for (qsizetype k = 0; k < c.comparison.differences.size(); ++k) {
            const NcDifference &d = c.comparison.differences[k];
            const qint32 b1 = mirrored ? d.block2 : d.block1;
            const qint32 b2 = mirrored ? d.block1 : d.block2;
            out << QStringLiteral("%1/%2 (%3 named)").arg(b1).arg(b2).arg(c.quantities(k).size());
        }
        out.sort();
        return out.join(QStringLiteral(", "));
    };
    if (blocks(ab, false) != blocks(ba, true))
        faults << QStringLiteral("blocks %1 against %2").arg(blocks(ab, false), blocks(ba, true));
    // In mm, to 12 digits: a length in inch is another double once converted.
    auto deviations = [](const NcMotionComparison &c, bool mirrored) {
        QStringList out;
        const double mm = c.converted() && c.units1 == NcUnits::Inch ? 25.4 : 1;
        for (const NcHunkDeviation &d : c.deviations) {
            const QString lines1 = QStringLiteral("%1-%2").arg(d.firstLine1).arg(d.lastLine1);
            const QString lines2 = QStringLiteral("%1-%2").arg(d.firstLine2).arg(d.lastLine2);
            out << QStringLiteral("%1 at %2 / %3")
                            .arg(d.measured ? QString::number(d.deviation * mm, 'g',
                                                              c.converted() ? 12 : 17)
                                            : QStringLiteral("not measured"))
                            .arg(mirrored ? lines2 : lines1, mirrored ? lines1 : lines2);
        }
        return out.join(QStringLiteral(", "));
    };
    if (deviations(ab, false) != deviations(ba, true))
        faults << QStringLiteral("path deviations %1 against %2")
                          .arg(deviations(ab, false), deviations(ba, true));
    auto figures = [](const QList<NcSummaryChange> &changes, bool mirrored) {
        QStringList out;
        for (const NcSummaryChange &c : changes) {
            // The path's deviation is one figure for both files, given as value 2.
            const bool both = c.figure == QStringLiteral("path_deviation");
            const bool swap = mirrored && !both;
            out << QStringLiteral("%1 %2 → %3 line %4 / %5")
                            .arg(c.figure)
                            .arg(c.hasValues ? (swap ? c.value2 : c.value1) : 0, 0, 'g', 17)
                            .arg(c.hasValues ? (swap ? c.value1 : c.value2) : 0, 0, 'g', 17)
                            .arg(mirrored ? c.line2 : c.line1)
                            .arg(mirrored ? c.line1 : c.line2);
        }
        out.sort();
        return out.join(QStringLiteral(", "));
    };
    const QList<NcSummaryChange> changes1 = ncSummaryChanges(ab.summary1, ab.summary2, &ab);
    const QList<NcSummaryChange> changes2 = ncSummaryChanges(ba.summary1, ba.summary2, &ba);
    if (ab.converted()) {
        // Each way in its first file's unit, rounded there: the same answer, not the same digits.
        if (changes1.isEmpty() != changes2.isEmpty())
            faults << QStringLiteral("summary %1 figures against %2")
                              .arg(changes1.size())
                              .arg(changes2.size());
        return faults.join(QStringLiteral("; "));
    }
    const QString summary1 = figures(changes1, false);
    const QString summary2 = figures(changes2, true);
    if (summary1 != summary2)
        faults << QStringLiteral("summary %1 against %2").arg(summary1, summary2);
    return faults.join(QStringLiteral("; "));
}

} // namespace NcMotionCheck
