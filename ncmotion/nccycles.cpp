#include "nccycles.h"

#include <algorithm>
#include <cmath>

namespace {

// How far above the last depth a peck returns, as controls commonly do: 0.010 inch.
double peckClearance(const NcModalState &s)
{
    return s.programUnits == NcUnits::Inch ? 0.010 : 0.254;
}

// The sum of `count` values that start at a and grow by step: a run of pecks' depths.
double sumOfSteps(double a, double count, double step)
{
    return count <= 0 ? 0 : count * a + step * count * (count - 1) / 2;
}

// The lengths a cycle travels, drawn and undrawn.
struct Travel
{
    double rapid = 0;
    double cut = 0;
};

class Legs
{
public:
    Legs(const NcModalState &s, qint32 block, QList<NcMove> &moves, qint64 &budget)
        : s(s),
          block(block),
          moves(moves),
          budget(budget),
          at(s.position),
          normal(ncPlaneAxes(s.plane).normal)
    { }

    double level() const { return ncAxis(at, normal); }

    // Each leg costs the budget, drawn or not, so that legs of no length end a loop too.
    void to(NcMove::Kind kind, const NcPoint &end)
    {
        --budget;
        if (end == at)
            return; // a leg already done: the tool stands there
        NcMove m;
        m.kind = kind;
        m.plane = s.plane;
        m.block = block;
        m.start = at;
        m.end = end;
        m.length = ncDistance(at, end);
        (kind == NcMove::Feed ? travel.cut : travel.rapid) += m.length;
        moves.append(m);
        at = end;
    }

    void toLevel(NcMove::Kind kind, double value)
    {
        NcPoint end = at;
        ncAxis(end, normal) = value;
        to(kind, end);
    }

    void leaveUndrawn(double rapid, double cut)
    {
        undrawn.rapid += rapid;
        undrawn.cut += cut;
    }

    Travel total() const { return {travel.rapid + undrawn.rapid, travel.cut + undrawn.cut}; }

    bool spent() const { return budget <= 0; }

    // The undrawn lengths go with the block's last move of their kind, so that the figures
    // count them where the block's own lengths are counted.
    void settle(qsizetype first)
    {
        auto last = [&](bool cut) -> NcMove * {
            for (qsizetype k = moves.size() - 1; k >= first; --k) {
                if ((moves[k].kind == NcMove::Feed) == cut)
                    return &moves[k];
            }
            return moves.size() > first ? &moves.last() : nullptr;
        };
        if (undrawn.rapid > 0)
            if (NcMove *m = last(false))
                m->undrawn += undrawn.rapid;
        if (undrawn.cut > 0)
            if (NcMove *m = last(true))
                m->undrawn += undrawn.cut;
    }

    const NcModalState &s;
    qint32 block;
    QList<NcMove> &moves;
    qint64 &budget;
    NcPoint at;
    int normal;
    Travel travel; // drawn
    Travel undrawn;
};

struct Pecks
{
    double drawn = 0;
    double left = 0; // undrawn
};

// Pecks of q down from r to bottom, the tool standing at r: G73 backs off a little to break
// the chip, G83 leaves the hole to R. Drawn while the budget lasts (the first always); the
// rest are counted by their sums.
Pecks pecks(Legs &legs, const NcModalState &s, double r, double bottom)
{
    const double q = s.cycleQ;
    const double c = peckClearance(s);
    const bool chipBreak = s.motion == 73;
    // Each depth is j pecks under R, so that no rounding adds up over many pecks, and one
    // within rounding of the bottom is the bottom itself, as a control counting in its
    // increments finds it.
    const double slack = 1e-12 * std::max({1.0, std::abs(r), std::abs(bottom)});
    const auto deeper = [&](double j) { return r - j * q > bottom + slack; };
    double count = std::max(0.0, std::ceil((r - bottom) / q) - 1);
    if (count < 0x1p52) {
        while (count > 0 && !deeper(count))
            --count;
        while (deeper(count + 1))
            ++count;
    }
    Pecks n;
    for (; n.drawn < count && (n.drawn == 0 || !legs.spent()); ++n.drawn) {
        const double depth = r - (n.drawn + 1) * q;
        legs.toLevel(NcMove::Feed, depth);
        legs.toLevel(NcMove::Rapid, chipBreak ? depth + c : r);
        if (!chipBreak)
            legs.toLevel(NcMove::Rapid, depth + c);
    }
    n.left = count - n.drawn;
    if (!(n.left > 0))
        return n;
    // The pecks left start u under R. Each feeds q + c from c above the one before, so that
    // with the final feed from c above the last drawn one they feed c more each; G73 backs off
    // c each, and G83 goes up to R and down to c above the depth.
    const double u = (n.drawn + 1) * q;
    double rapid = n.left * c;
    if (!chipBreak) {
        // Down to c above the depth is downwards from the first peck deeper than c under R.
        const double above = std::clamp(std::ceil((c - u) / q), 0.0, n.left);
        rapid = sumOfSteps(u, n.left, q) - sumOfSteps(u - c, above, q)
                + sumOfSteps(u - c + above * q, n.left - above, q);
    }
    legs.leaveUndrawn(rapid, n.left * c);
    return n;
}

// Where a hole is, `hops` repeats on from `from` under G91.
NcPoint holeAfter(const NcModalState &s, const NcWords &w, double scale, const NcPoint &from,
                  double hops)
{
    const NcPlaneAxes axes = ncPlaneAxes(s.plane);
    const char letters[3] = {'X', 'Y', 'Z'};
    NcPoint hole = from;
    for (int axis : {axes.first, axes.second}) {
        if (w.has(letters[axis]))
            ncAxis(hole, axis) = s.incremental
                    ? ncAxis(from, axis) + w[letters[axis]] * scale * hops
                    : w[letters[axis]] * scale;
    }
    return hole;
}

} // namespace

void ncCycleMoves(const NcModalState &s, const NcWords &w, double scale, qint32 block,
                  QList<NcMove> &moves, NcPoint &position, double &dwell, qint64 &budget,
                  QList<QString> &warnings)
{
    const qsizetype firstMove = moves.size();
    Legs legs(s, block, moves, budget);
    const double start = legs.level();
    const double r = s.incremental ? s.cycleStart + s.cycleR : s.cycleR;
    const double bottom = s.incremental ? r + s.cycleZ : s.cycleZ;
    const double clear = s.retract == 99 ? r : std::max(r, s.cycleStart);
    const double repeats = w.has('L') ? std::max(0.0, std::round(w['L'])) : 1;
    const bool pecking = (s.motion == 73 || s.motion == 83) && s.cycleQ > 0;
    const bool dwells
            = s.motion == 82 || s.motion == 84 || s.motion == 86 || s.motion == 88 || s.motion == 89;
    if (start < r)
        legs.toLevel(NcMove::Rapid, r);
    double pecksLeft = 0;
    double pecksEach = 0; // drawn or not, in one repeat
    double repeatsLeft = 0;
    Travel before; // the figures before the repeat drawn last
    double hop = 0; // the length of its move to the hole
    for (double k = 1; k <= repeats; ++k) {
        double hops = 1;
        // Once the budget is spent, the repeats but the last are counted, not drawn: each is
        // as long as the one before (the second on), and the last one's move to its hole
        // covers their moves to theirs.
        if (k >= 3 && k < repeats && legs.spent()) {
            repeatsLeft = repeats - k;
            const Travel now = legs.total();
            legs.leaveUndrawn((now.rapid - before.rapid - hop) * repeatsLeft,
                              (now.cut - before.cut) * repeatsLeft);
            pecksLeft += pecksEach * repeatsLeft;
            if (dwells)
                dwell += s.cycleP * repeatsLeft;
            hops += repeatsLeft;
            k = repeats;
        }
        before = legs.total();
        const NcPoint hole = holeAfter(s, w, scale, legs.at, hops);
        hop = ncDistance(legs.at, hole) / hops;
        legs.to(NcMove::Rapid, hole);
        legs.toLevel(NcMove::Rapid, r);
        if (pecking) {
            const Pecks n = pecks(legs, s, r, bottom);
            pecksEach = n.drawn + n.left;
            pecksLeft += n.left;
        }
        legs.toLevel(NcMove::Feed, bottom);
        // Where controls differ, the common Fanuc behaviour: a tap's P dwells at the bottom
        // as G82's does, the tap feeds all the way out as the spindle reverses, and G85 and
        // G89 feed out to R, then rapid to the return level. G98 returns to the level the tool
        // stood at when the run of cycles began, also after G99 blocks in that run; with
        // neither written a cycle returns there, as a control starts in G98.
        if (dwells)
            dwell += s.cycleP;
        if (s.motion == 84)
            legs.toLevel(NcMove::Feed, clear);
        if (s.motion == 85 || s.motion == 89)
            legs.toLevel(NcMove::Feed, r);
        legs.toLevel(NcMove::Rapid, clear);
    }
    legs.settle(firstMove);
    position = legs.at;
    if (repeatsLeft > 0)
        warnings.append(QStringLiteral("%1 repeats (L) beyond the drawing's budget are not "
                                       "drawn; length and time count them")
                                .arg(repeatsLeft, 0, 'f', 0));
    if (pecksLeft > 0)
        warnings.append(QStringLiteral("%1 pecks (Q) beyond the drawing's budget are not drawn; "
                                       "length and time count them")
                                .arg(pecksLeft, 0, 'g', 15));
}
