#include "nccycles.h"

#include <algorithm>
#include <cmath>

namespace {

// How far above the last depth a peck returns, as controls commonly do: 0.010 inch.
double peckClearance(const NcModalState &s)
{
    return s.programUnits == NcUnits::Inch ? 0.010 : 0.254;
}

class Legs
{
public:
    Legs(const NcModalState &s, qint32 block, QList<NcMove> &moves)
        : s(s), block(block), moves(moves), at(s.position), normal(ncPlaneAxes(s.plane).normal)
    { }

    double level() const { return ncAxis(at, normal); }

    void to(NcMove::Kind kind, const NcPoint &end)
    {
        if (end == at)
            return; // a leg already done: the tool stands there
        NcMove m;
        m.kind = kind;
        m.plane = s.plane;
        m.block = block;
        m.start = at;
        m.end = end;
        m.length = ncDistance(at, end);
        moves.append(m);
        at = end;
    }

    void toLevel(NcMove::Kind kind, double value)
    {
        NcPoint end = at;
        ncAxis(end, normal) = value;
        to(kind, end);
    }

    const NcModalState &s;
    qint32 block;
    QList<NcMove> &moves;
    NcPoint at;
    int normal;
};

} // namespace

bool ncCycleMoves(const NcModalState &s, const NcWords &w, double scale, qint32 block,
                  QList<NcMove> &moves, NcPoint &position, double &dwell)
{
    const NcPlaneAxes axes = ncPlaneAxes(s.plane);
    const char letters[3] = {'X', 'Y', 'Z'};
    const double r = s.incremental ? s.cycleStart + s.cycleR : s.cycleR;
    const double bottom = s.incremental ? r + s.cycleZ : s.cycleZ;
    const double clear = s.retract == 99 ? r : std::max(r, s.cycleStart);
    const double q = s.cycleQ;
    const bool pecking = (s.motion == 73 || s.motion == 83) && q > 0;
    // The feeds the block makes, counted before any is made: the repeats, each with its
    // pecks (the depths r - q, r - 2q, ... above the bottom) and its last feed.
    const double repeats = w.has('L') ? std::max(0.0, std::round(w['L'])) : 1;
    const double pecks = pecking && r > bottom ? std::ceil((r - bottom) / q) - 1 : 0;
    if (!(repeats * (pecks + 1) <= kMostCycleFeeds))
        return false;
    Legs legs(s, block, moves);
    const double start = legs.level();
    if (start < r)
        legs.toLevel(NcMove::Rapid, r);
    for (qint64 k = 0; k < qint64(repeats); ++k) {
        NcPoint hole = legs.at;
        for (int axis : {axes.first, axes.second}) {
            if (w.has(letters[axis]))
                ncAxis(hole, axis)
                        = (s.incremental ? ncAxis(hole, axis) : 0) + w[letters[axis]] * scale;
        }
        legs.to(NcMove::Rapid, hole);
        legs.toLevel(NcMove::Rapid, r);
        if (pecking) {
            // Pecks of Q: G73 backs off a little to break the chip, G83 leaves the hole to R.
            for (qint64 i = 1; i <= qint64(pecks); ++i) {
                const double depth = r - double(i) * q;
                legs.toLevel(NcMove::Feed, depth);
                legs.toLevel(NcMove::Rapid, s.motion == 73 ? depth + peckClearance(s) : r);
                if (s.motion == 83)
                    legs.toLevel(NcMove::Rapid, depth + peckClearance(s));
            }
        }
        legs.toLevel(NcMove::Feed, bottom);
        // Where controls differ, the common Fanuc behaviour: a tap's P dwells at the bottom
        // as G82's does, the tap feeds all the way out as the spindle reverses, and G85 and
        // G89 feed out to R, then rapid to the return level. G98 returns to the level the tool
        // stood at when the run of cycles began, also after G99 blocks in that run; with
        // neither written a cycle returns there, as a control starts in G98.
        if (s.motion == 82 || s.motion == 84 || s.motion == 86 || s.motion == 88 || s.motion == 89)
            dwell += s.cycleP;
        if (s.motion == 84)
            legs.toLevel(NcMove::Feed, clear);
        if (s.motion == 85 || s.motion == 89)
            legs.toLevel(NcMove::Feed, r);
        legs.toLevel(NcMove::Rapid, clear);
    }
    position = legs.at;
    return true;
}
