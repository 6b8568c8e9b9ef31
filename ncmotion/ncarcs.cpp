#include "ncarcs.h"

#include "ncbounds.h"
#include "ncmodal.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kOffCircle = 0.002;
constexpr double kSamePoint = 1e-9;

// How far a control lets an I J K arc's end be off its circle, in the block's unit: the small
// limit always, 0.1% of the larger radius where that is more, but never more than the large one.
// Measured on LinuxCNC's interpreter: 0.02 mm and 0.002 inch times the square root of 2.
constexpr double kOffCircleRelative = 0.001;

double offCircleLimit(NcUnits units, double radius)
{
    const double small = (units == NcUnits::Inch ? 0.002 : 0.02) * std::numbers::sqrt2;
    return std::max(small, std::min(kOffCircleRelative * radius, 100 * small));
}

// Start, end and centre of a move, reduced to the two axes of its plane.
struct Frame
{
    NcPlaneAxes axes;
    double s1, s2, e1, e2, c1, c2;
};

Frame frameOf(const NcMove &move)
{
    const NcPlaneAxes axes = ncPlaneAxes(move.plane);
    return {axes,
            ncAxis(move.start, axes.first),
            ncAxis(move.start, axes.second),
            ncAxis(move.end, axes.first),
            ncAxis(move.end, axes.second),
            ncAxis(move.centre, axes.first),
            ncAxis(move.centre, axes.second)};
}

double startAngle(const Frame &f)
{
    return std::atan2(f.s2 - f.c2, f.s1 - f.c1);
}

// Along an arc from its start, full turns included, and along the plane's normal for a helix.
// An end a little off the circle is reached by a spiral, as long as the mean of its radii.
double arcLength(const NcMove &move)
{
    const Frame f = frameOf(move);
    const double along
            = (std::hypot(f.s1 - f.c1, f.s2 - f.c2) + std::hypot(f.e1 - f.c1, f.e2 - f.c2)) / 2
            * ncArcSweep(move);
    return std::hypot(along, ncAxis(move.end, f.axes.normal) - ncAxis(move.start, f.axes.normal));
}

// Words a control reads before it looks at the geometry, and refuses: R with any of I J K, a
// centre word of the plane's normal axis, an absolute centre (G90.1) with a word left out, a P
// that is not a whole count of turns begun. Empty where the words can make an arc.
QString refusedWords(const NcArcWords &words, const NcPlaneAxes &axes, quint8 plane)
{
    const char letters[] = "IJK";
    if (words.radius && (words.offset[0] || words.offset[1] || words.offset[2]))
        return QStringLiteral("an arc takes its centre from R or from I J K, not both");
    if (words.offset[axes.normal])
        return QStringLiteral("%1 is no centre word in the G%2 plane, whose arcs take %3 and %4")
                .arg(QLatin1Char(letters[axes.normal]))
                .arg(plane)
                .arg(QLatin1Char(letters[std::min(axes.first, axes.second)]))
                .arg(QLatin1Char(letters[std::max(axes.first, axes.second)]));
    if (!words.radius && words.centreAbsolute)
        for (int axis : {axes.first, axes.second})
            if (!words.offset[axis])
                return QStringLiteral("%1 is missing: under G90.1 an arc's centre is written "
                                      "whole")
                        .arg(QLatin1Char(letters[axis]));
    if (words.turns) {
        // A control takes a P within 0.001 of a whole number as that number.
        const double p = *words.turns;
        const double n = std::round(p);
        if (!(std::abs(p - n) <= 0.001) || n > std::numeric_limits<qint32>::max())
            return QStringLiteral("P %1 is no whole number of an arc's turns").arg(p);
        if (n < 1)
            return QStringLiteral("P %1: an arc's turns begun are 1 or more").arg(p);
    }
    return {};
}

// Empty where a control takes an arc whose radii to start and end are r0 and r1 (in the
// program's unit), else why it refuses it.
QString offCircle(double r0, double r1, const NcArcWords &words)
{
    const double off = std::abs(r1 - r0) / words.scale;
    const double radius = std::max(r0, r1) / words.scale;
    const double limit = offCircleLimit(words.units, radius);
    if (!(off > limit))
        return {};
    const bool inch = words.units == NcUnits::Inch;
    const int decimals = inch ? 4 : 3;
    const QString unit = ncUnitsName(words.units);
    return QStringLiteral("the end is %1 %4 off the arc's circle (a control refuses more than "
                          "%2 %4 on a radius of %3 %4)")
            .arg(off, 0, 'f', decimals)
            .arg(limit, 0, 'f', decimals)
            .arg(radius, 0, 'f', decimals)
            .arg(unit);
}

} // namespace

// The three results are cyclic orders of X, Y and Z, so each frame is right-handed and
// counter-clockwise has the same sign in every plane. Any value other than 18 or 19 means the XY
// plane.
NcPlaneAxes ncPlaneAxes(quint8 plane)
{
    switch (plane) {
    case 18:
        return {2, 0, 1};
    case 19:
        return {1, 2, 0};
    default:
        return {0, 1, 2};
    }
}

double &ncAxis(NcPoint &p, int axis)
{
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

double ncAxis(const NcPoint &p, int axis)
{
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

// The angle travelled in the arc's own direction, always positive for an arc. From 90 to 0 degrees
// it is 90 clockwise and, as -90 + 360, 270 counter-clockwise.
double ncArcSweep(const NcMove &move)
{
    if (!move.isArc())
        return 0;
    const Frame f = frameOf(move);
    const double a0 = startAngle(f);
    const double a1 = std::atan2(f.e2 - f.c2, f.e1 - f.c1);
    double sweep = move.kind == NcMove::ArcCcw ? a1 - a0 : a0 - a1;
    // Tested by distance, because rounding could make the angles of a closed circle differ by a
    // hair and yield almost no sweep. Only the plane counts, so an end straight above the start is
    // a full turn of a helix.
    if (std::hypot(f.e1 - f.s1, f.e2 - f.s2) <= kSamePoint)
        sweep = kTwoPi; // a full circle
    else
        while (sweep <= 0)
            sweep += kTwoPi;
    return sweep + kTwoPi * move.turns;
}

bool ncMakeArc(NcMove &move, const NcArcWords &words, QString &warning)
{
    const NcPlaneAxes axes = ncPlaneAxes(move.plane);
    warning = refusedWords(words, axes, move.plane);
    if (!warning.isEmpty())
        return false;
    bool taken = true;
    const double s1 = ncAxis(move.start, axes.first);
    const double s2 = ncAxis(move.start, axes.second);
    const double e1 = ncAxis(move.end, axes.first);
    const double e2 = ncAxis(move.end, axes.second);
    double c1 = s1;
    double c2 = s2;
    move.turns = words.turns ? qint32(std::round(*words.turns)) - 1 : 0;
    if (words.radius) {
        const double r = *words.radius;
        const double d1 = e1 - s1;
        const double d2 = e2 - s2;
        const double chord = std::hypot(d1, d2);
        if (chord <= kSamePoint || std::abs(r) <= kSamePoint) {
            warning = QStringLiteral("an R arc needs an end apart from its start");
            move.kind = NcMove::Feed;
            taken = false;
        } else {
            double h2 = r * r - chord * chord / 4;
            if (h2 < 0) {
                if (chord / 2 - std::abs(r) > kOffCircle) {
                    warning = QStringLiteral("R %1 cannot reach an end %2 away")
                                      .arg(std::abs(r))
                                      .arg(chord);
                    taken = false;
                }
                h2 = 0;
            }
            // R > 0 is the shorter way round: its centre lies left of the chord for G3, right
            // of it for G2; R < 0 swaps them.
            const double side = (move.kind == NcMove::ArcCcw ? 1 : -1) * (r > 0 ? 1 : -1);
            const double h = std::sqrt(h2) * side / chord;
            c1 = s1 + d1 / 2 - d2 * h;
            c2 = s2 + d2 / 2 + d1 * h;
        }
    } else {
        const double i1 = words.offset[axes.first].value_or(0);
        const double i2 = words.offset[axes.second].value_or(0);
        c1 = words.centreAbsolute ? i1 : s1 + i1;
        c2 = words.centreAbsolute ? i2 : s2 + i2;
        const double r0 = std::hypot(s1 - c1, s2 - c2);
        const double r1 = std::hypot(e1 - c1, e2 - c2);
        if (r0 <= kSamePoint) {
            warning = QStringLiteral("an arc needs a centre apart from its start");
            move.kind = NcMove::Feed;
            taken = false;
        } else if (const QString why = offCircle(r0, r1, words); !why.isEmpty()) {
            warning = why;
            move.kind = NcMove::Feed;
            taken = false;
        } else if (std::abs(r1 - r0) > kOffCircle) {
            warning = QStringLiteral("arc end is %1 off its circle").arg(std::abs(r1 - r0));
        }
    }
    move.centre = move.start;
    ncAxis(move.centre, axes.first) = c1;
    ncAxis(move.centre, axes.second) = c2;
    if (!move.isArc()) {
        move.turns = 0;
        move.centre = {};
        move.length = ncDistance(move.start, move.end);
        return taken;
    }
    move.length = arcLength(move);
    return taken;
}

void ncBoundTurns(NcMove &move, qint64 &budget, QList<QString> &warnings)
{
    if (move.turns <= 0)
        return;
    const qint64 cost = ncCountBudget().perTurn;
    const qint64 affordable = budget > 0 ? budget / cost : 0;
    if (move.turns <= affordable) {
        budget -= move.turns * cost;
        return;
    }
    const qint32 left = move.turns - qint32(affordable);
    const double full = move.length;
    move.turns = qint32(affordable);
    budget -= affordable * cost;
    move.length = arcLength(move);
    move.undrawn = full - move.length;
    warnings.append(QStringLiteral("%1 turns (P) beyond the drawing's budget are not drawn; "
                                   "length and time count them")
                            .arg(left));
}

NcPoint ncMovePoint(const NcMove &move, double t)
{
    // Returns the programmed end itself, free of rounding from sine and cosine.
    if (t >= 1)
        return move.end;
    if (!move.isArc())
        return {move.start.x + (move.end.x - move.start.x) * t,
                move.start.y + (move.end.y - move.start.y) * t,
                move.start.z + (move.end.z - move.start.z) * t};
    const Frame f = frameOf(move);
    const double r0 = std::hypot(f.s1 - f.c1, f.s2 - f.c2);
    const double r1 = std::hypot(f.e1 - f.c1, f.e2 - f.c2);
    // The radius slides from the start's to the end's, so an arc whose end is slightly off its
    // circle still arrives there without a jump.
    const double r = r0 + (r1 - r0) * t;
    const double angle
            = startAngle(f) + (move.kind == NcMove::ArcCcw ? 1 : -1) * ncArcSweep(move) * t;
    NcPoint p;
    ncAxis(p, f.axes.first) = f.c1 + r * std::cos(angle);
    ncAxis(p, f.axes.second) = f.c2 + r * std::sin(angle);
    const double n0 = ncAxis(move.start, f.axes.normal);
    ncAxis(p, f.axes.normal) = n0 + (ncAxis(move.end, f.axes.normal) - n0) * t;
    return p;
}

// Widens low and high without resetting them, so the caller must seed them and can gather many
// moves in one box.
void ncMoveExtents(const NcMove &move, NcPoint &low, NcPoint &high)
{
    auto take = [&](const NcPoint &p) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    };
    take(move.start);
    take(move.end);
    if (!move.isArc())
        return;
    // The circle's extreme points in the plane, where the sweep passes them.
    const Frame f = frameOf(move);
    const double sweep = ncArcSweep(move);
    const double a0 = startAngle(f);
    const double dir = move.kind == NcMove::ArcCcw ? 1 : -1;
    for (int k = 0; k < 4; ++k) {
        // Angle travelled from the start to each axis direction, folded into one turn; fmod keeps
        // the sign, hence the correction. A counter-clockwise half circle from 0 degrees gets 0,
        // 90, 180 and 270, and takes the first three.
        double to = (k * std::numbers::pi / 2 - a0) * dir;
        to = std::fmod(to, kTwoPi);
        if (to < 0)
            to += kTwoPi;
        if (to <= sweep)
            take(ncMovePoint(move, to / sweep));
    }
}

// The start is not appended, so successive moves join without doubled points.
void ncMovePolyline(const NcMove &move, double maxError, QList<NcPoint> &out)
{
    if (!move.isArc()) {
        out.append(move.end);
        return;
    }
    const Frame f = frameOf(move);
    const double r
            = std::max(std::hypot(f.s1 - f.c1, f.s2 - f.c2), std::hypot(f.e1 - f.c1, f.e2 - f.c2));
    const double sweep = ncArcSweep(move);
    // The largest angle whose chord strays at most maxError from the circle: r = 10 and 0.1 give
    // 0.283 radians, so 23 pieces for a full circle. The floor of 0.001 below keeps the division
    // finite when maxError is 0.
    const double step = r > maxError ? 2 * std::acos(1 - maxError / r) : sweep;
    const int n = int(std::clamp(std::ceil(sweep / std::max(step, 1e-3)), 1.0, 1e6));
    for (int i = 1; i < n; ++i)
        out.append(ncMovePoint(move, double(i) / n));
    out.append(move.end);
}
