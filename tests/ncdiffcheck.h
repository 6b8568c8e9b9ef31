#pragma once

#include "nccanonical.h"
#include "ncdiff.h"

#include <QString>

// Checks on an aligned comparison that hold whatever the programs: shared by the tests and the
// fuzz target.
namespace NcDiffCheck {

// Whether two blocks are the same under the comparison's options, worked out afresh.
inline bool sameUnderOptions(NcCanonical &canonical, QByteArrayView a, QByteArrayView b)
{
    canonical.build(a);
    const QByteArray exact = canonical.exact().toByteArray();
    const QByteArray shape = canonical.shape().toByteArray();
    const std::vector<NcValue> values = canonical.values();
    canonical.build(b);
    if (exact == canonical.exact())
        return true;
    if (!canonical.hasTolerances() || shape != canonical.shape()
        || values.size() != canonical.values().size())
        return false;
    for (size_t k = 0; k < values.size(); ++k) {
        const NcValue &v = values[k];
        const NcValue &w = canonical.values()[k];
        if (v.tolerance != w.tolerance
            || !ncWithinTolerance(v.value, w.value,
                                  canonical.options().tolerances[v.tolerance].tolerance))
            return false;
    }
    return true;
}

// Empty when the differences account for every block: applied to file 1 (changed blocks
// replaced by file 2's, blocks only in file 1 dropped, blocks only in file 2 put in) they give
// a program that file 2 equals block for block under the options. Otherwise what is wrong.
inline QString inconsistency(const NcComparison &c)
{
    NcCanonical canonical(c.options);
    const qint32 n1 = qint32(c.blocks1.size());
    const qint32 n2 = qint32(c.blocks2.size());
    qint32 i = 0;
    qint32 j = 0;
    auto sameUpTo = [&](qint32 i1, qint32 j1) -> QString {
        if (i1 - i != j1 - j || i1 > n1 || j1 > n2)
            return QStringLiteral("unmatched run %1..%2 against %3..%4")
                    .arg(i)
                    .arg(i1)
                    .arg(j)
                    .arg(j1);
        for (; i < i1; ++i, ++j) {
            if (!sameUnderOptions(canonical, c.blockText1(i), c.blockText2(j)))
                return QStringLiteral(
                               "blocks %1 and %2 differ but are not reported: \"%3\" / \"%4\"")
                        .arg(i)
                        .arg(j)
                        .arg(QString::fromUtf8(c.blockText1(i)),
                             QString::fromUtf8(c.blockText2(j)));
        }
        return {};
    };
    for (const NcDifference &d : c.differences) {
        QString wrong;
        switch (d.kind) {
        case NcDifference::Changed:
            if (d.block1 < i || d.block2 < j)
                return QStringLiteral("changed %1/%2 out of order").arg(d.block1).arg(d.block2);
            wrong = sameUpTo(d.block1, d.block2);
            ++i;
            ++j;
            break;
        case NcDifference::OnlyIn1:
            if (d.block1 < i || d.block2 >= 0)
                return QStringLiteral("only in 1: %1 out of order").arg(d.block1);
            wrong = sameUpTo(d.block1, j + (d.block1 - i));
            ++i;
            break;
        case NcDifference::OnlyIn2:
            if (d.block2 < j || d.block1 >= 0)
                return QStringLiteral("only in 2: %1 out of order").arg(d.block2);
            wrong = sameUpTo(i + (d.block2 - j), d.block2);
            ++j;
            break;
        }
        if (!wrong.isEmpty())
            return wrong;
    }
    if (n1 - i != n2 - j)
        return QStringLiteral("the ends do not meet: %1 of %2 and %3 of %4")
                .arg(i)
                .arg(n1)
                .arg(j)
                .arg(n2);
    return sameUpTo(n1, n2);
}

// Every block's tokens, joined, give back the block.
inline bool tokensGiveBack(QByteArrayView block)
{
    QByteArray joined;
    qsizetype expected = 0;
    bool inOrder = true;
    forEachNcToken(block, [&](const NcToken &t) {
        inOrder = inOrder && t.start == expected && t.length > 0;
        expected = t.start + t.length;
        joined += block.sliced(t.start, t.length);
    });
    return inOrder && joined == block;
}

} // namespace NcDiffCheck
