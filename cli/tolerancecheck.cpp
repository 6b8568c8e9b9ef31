/*
 * Collects the addresses named before the equals sign of each spec, then crosses off those met in
 * the first program and, if some are left, in the second. What remains is returned in the order
 * first named.
 */
#include "tolerancecheck.h"

#include "ncblocks.h"

#include <QSet>

namespace {

// Stops after the block that empties the set; the blocks past it are not looked at.
void strikeUsed(QByteArrayView text, QSet<QByteArray> &unused)
{
    for (const NcBlock &block : ncBlocks(text)) {
        const QByteArrayView b = text.sliced(block.start, block.length);
        forEachNcToken(b, [&](const NcToken &token) {
            if (token.kind == NcToken::Word)
                unused.remove(b.sliced(token.start, token.addressLength).toByteArray().toUpper());
        });
        if (unused.isEmpty())
            return;
    }
}

} // namespace

QStringList unusedToleranceAddresses(const QStringList &specs, QByteArrayView text1,
                                     QByteArrayView text2)
{
    QStringList named;
    for (const QString &spec : specs) {
        const qsizetype equals = spec.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        // For example, "x, Y=0.001" gives X and Y; upper case here matches the upper case in
        // strikeUsed.
        for (const QString &name : spec.left(equals).split(QLatin1Char(','))) {
            const QString address = name.trimmed().toUpper();
            if (!named.contains(address))
                named.append(address);
        }
    }
    if (named.isEmpty())
        return {};
    QSet<QByteArray> unused;
    for (const QString &address : named)
        unused.insert(address.toLatin1());
    strikeUsed(text1, unused);
    if (!unused.isEmpty())
        strikeUsed(text2, unused);
    QStringList result;
    for (const QString &address : named) {
        if (unused.contains(address.toLatin1()))
            result.append(address);
    }
    return result;
}
