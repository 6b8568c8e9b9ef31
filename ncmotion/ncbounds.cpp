/*
 * Decides whether a block's numbers are small enough to interpret, and how many moves a program's
 * counts may make. ncOutOfBounds looks first at trouble met while the words were read, then at the
 * positions and move lengths the block led to, and returns the first reason as text. The budget is
 * one shared object that ncCountBudgetFor reads anew at each call.
 */
#include "ncbounds.h"

#include <cmath>

namespace {

bool within(double v)
{
    return std::abs(v) <= kNcLargestValue; // false for NaN too
}

bool within(const NcPoint &p)
{
    return within(p.x) && within(p.y) && within(p.z);
}

// A word as a warning quotes it: a long one cut short.
QString quoted(QByteArrayView word)
{
    constexpr qsizetype kShown = 24;
    if (word.size() <= kShown)
        return QString::fromLatin1(word);
    return QString::fromLatin1(word.first(kShown)) + QStringLiteral("…");
}

QString unitName(const NcModalState &s)
{
    return s.programUnits == NcUnits::Inch ? QStringLiteral("inch") : QStringLiteral("mm");
}

} // namespace

NcCountBudget &ncCountBudget()
{
    static NcCountBudget budget;
    return budget;
}

qint64 ncCountBudgetFor(qsizetype bytes)
{
    // The two limits meet at 250,000 bytes: with the defaults a 1,000,000-byte program gets
    // 2,000,000 moves, a 10,000-byte one the floor of 500,000.
    const NcCountBudget &b = ncCountBudget();
    return std::max(b.floor, b.perByte * qint64(bytes));
}

QString ncOutOfBounds(const NcWords &words, const NcStep &step, const QList<NcMove> &moves,
                      qsizetype first)
{
    switch (words.trouble) {
    case NcWords::Exponent:
        return QStringLiteral("%1: an exponent is not NC syntax; the block is not interpreted")
                .arg(quoted(words.troubleText));
    case NcWords::OutOfRange:
        return QStringLiteral("%1 is beyond ±1000000000, more than a machine moves; the block is "
                              "not interpreted")
                .arg(quoted(words.troubleText));
    case NcWords::TooSlow:
        return QStringLiteral("%1 is a feed below 0.000000001, slower than a machine moves; the "
                              "block is not interpreted")
                .arg(quoted(words.troubleText));
    case NcWords::None:
        break;
    }
    const NcModalState &s = step.state;
    bool inside = within(s.position) && within(s.a) && within(s.b) && within(s.c);
    bool finite = true;
    for (qsizetype k = first; inside && k < moves.size(); ++k) {
        const NcMove &m = moves[k];
        // An arc's end can lie within bounds while its centre does not, so the centre is checked
        // too. The loop ends at the first move outside, since that alone decides the answer.
        inside = within(m.end) && (!m.isArc() || within(m.centre));
        finite = finite && std::isfinite(m.totalLength());
    }
    if (!inside)
        return QStringLiteral("the block takes the tool beyond ±1000000000 %1, more than a "
                              "machine moves; it is not interpreted")
                .arg(unitName(s));
    if (!finite)
        return QStringLiteral("the block's counts make a path longer than can be counted; it is "
                              "not interpreted");
    return {};
}
