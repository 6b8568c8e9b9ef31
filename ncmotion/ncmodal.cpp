#include "ncmodal.h"

#include "ncarcs.h"
#include "nccycles.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMillimetresPerInch = 25.4;

// The G codes the model reads; any other makes its block not interpreted.
bool knownG(qint16 code)
{
    static constexpr qint16 known[]
            = {0,   10,  20,  30,  40,  170, 180, 190, 200, 210, 280, 281, 300, 301,
               400, 410, 420, 430, 490, 530, 540, 550, 560, 570, 580, 590, 591, 592,
               593, 610, 611, 640, 730, 800, 810, 820, 830, 840, 850, 860, 880, 890,
               900, 901, 910, 911, 930, 940, 950, 960, 970, 980, 990};
    return std::binary_search(std::begin(known), std::end(known), code);
}

// The M codes the model reads: stops and ends, the spindle, tool change, coolant, overrides and
// outputs that move nothing. Calls (M98, M99) and vendors' own codes are not interpreted.
bool knownM(qint16 code)
{
    return (code >= 0 && code <= 9) || code == 19 || code == 30 || (code >= 48 && code <= 53)
            || (code >= 60 && code <= 68);
}

bool isCycle(quint8 motion)
{
    return motion == 73 || (motion >= 81 && motion <= 89);
}

// The factor that takes a block's lengths to the program's unit.
double scaleOf(const NcModalState &s)
{
    if (!s.unitsKnown || s.blockUnits == s.programUnits)
        return 1;
    return s.blockUnits == NcUnits::Inch ? kMillimetresPerInch : 1 / kMillimetresPerInch;
}

// Where the axis words take the tool from `from`, absolute or incremental.
NcPoint target(const NcPoint &from, const NcWords &w, bool incremental, double scale)
{
    NcPoint p = from;
    const char letters[3] = {'X', 'Y', 'Z'};
    for (int axis = 0; axis < 3; ++axis) {
        if (w.has(letters[axis]))
            ncAxis(p, axis) = (incremental ? ncAxis(from, axis) : 0) + w[letters[axis]] * scale;
    }
    return p;
}

bool hasAxisWords(const NcWords &w)
{
    for (char c : {'X', 'Y', 'Z', 'A', 'B', 'C'})
        if (w.has(c))
            return true;
    return false;
}

void applyModes(NcModalState &s, const NcWords &w)
{
    for (qint16 g : w.g) {
        switch (g) {
        case 0:
        case 10:
        case 20:
        case 30:
            s.motion = quint8(g / 10);
            break;
        case 730:
        case 810:
        case 820:
        case 830:
        case 840:
        case 850:
        case 860:
        case 880:
        case 890:
            s.motion = quint8(g / 10);
            break;
        case 800:
            s.motion = 80;
            break;
        case 170:
        case 180:
        case 190:
            s.plane = quint8(g / 10);
            break;
        case 200:
        case 210:
            s.blockUnits = g == 200 ? NcUnits::Inch : NcUnits::Millimetre;
            if (!s.unitsKnown)
                s.programUnits = s.blockUnits;
            s.unitsKnown = true;
            break;
        case 900:
            s.incremental = false;
            break;
        case 910:
            s.incremental = true;
            break;
        case 901:
            s.arcAbsolute = true;
            break;
        case 911:
            s.arcAbsolute = false;
            break;
        case 930:
        case 940:
        case 950:
            s.feedMode = quint8(g / 10);
            break;
        case 980:
        case 990:
            s.retract = quint8(g / 10);
            break;
        default:
            if (g >= 540 && g <= 593)
                s.workOffset = g;
        }
    }
}

void applySpindleAndCoolant(NcModalState &s, const NcWords &w)
{
    for (qint16 m : w.m) {
        switch (m) {
        case 3:
            s.direction = 1;
            break;
        case 4:
            s.direction = -1;
            break;
        case 5:
            s.direction = 0;
            break;
        case 7:
            s.coolant |= 1;
            break;
        case 8:
            s.coolant |= 2;
            break;
        case 9:
            s.coolant = 0;
            break;
        default:
            break;
        }
    }
}

// M2 and M30 leave the control as it starts a program, as controls commonly do.
void endProgram(NcModalState &s)
{
    s.direction = 0;
    s.coolant = 0;
    s.plane = 17;
    s.incremental = false;
    s.feedMode = 94;
    s.motion = 1;
}

NcMove moveFrom(const NcModalState &s, NcMove::Kind kind, const NcPoint &end, qint32 block)
{
    NcMove m;
    m.kind = kind;
    m.plane = s.plane;
    m.block = block;
    m.start = s.position;
    m.end = end;
    m.length = ncDistance(s.position, end);
    return m;
}

// G28 and G30: through the point the words name (if any) to home, which is taken as 0 for
// the axes named, or for all when none are. Offsets are not applied, so work and machine
// coordinates are one.
void homeMoves(NcModalState &s, const NcWords &w, double scale, qint32 block, QList<NcMove> &moves)
{
    const char letters[3] = {'X', 'Y', 'Z'};
    const bool any = w.has('X') || w.has('Y') || w.has('Z');
    if (any) {
        const NcPoint through = target(s.position, w, s.incremental, scale);
        moves.append(moveFrom(s, NcMove::Machine, through, block));
        s.position = through;
    }
    NcPoint home = s.position;
    for (int axis = 0; axis < 3; ++axis) {
        if (!any || w.has(letters[axis]))
            ncAxis(home, axis) = 0;
    }
    moves.append(moveFrom(s, NcMove::Machine, home, block));
    s.position = home;
}

void applyRotary(NcModalState &s, const NcWords &w)
{
    double *values[3] = {&s.a, &s.b, &s.c};
    const char letters[3] = {'A', 'B', 'C'};
    for (int k = 0; k < 3; ++k) {
        if (w.has(letters[k]))
            *values[k] = (s.incremental ? *values[k] : 0) + w[letters[k]];
    }
}

} // namespace

NcBlockEffect ncEffectOf(const NcModalState &s)
{
    NcBlockEffect e;
    e.motion = s.motion;
    e.end = s.position;
    e.a = s.a;
    e.b = s.b;
    e.c = s.c;
    e.feed = s.feed;
    e.spindle = s.speed * s.direction;
    e.tool = s.tool;
    e.coolant = s.coolant;
    e.plane = s.plane;
    e.feedMode = s.feedMode;
    e.retract = s.retract;
    e.incremental = s.incremental;
    e.workOffset = s.workOffset;
    return e;
}

NcStep ncStep(const NcModalState &previous, const NcWords &w, qint32 block, bool lathe,
              NcToolTable &tools, QList<NcMove> &moves, QList<QString> &warnings)
{
    NcStep step {previous, {}};
    NcModalState &s = step.state;
    bool known = w.interpretable;
    for (qint16 g : w.g)
        known = known && knownG(g);
    for (qint16 m : w.m)
        known = known && knownM(m);
    if (!known) {
        step.effect = ncEffectOf(previous);
        step.effect.status = NcBlockEffect::NotInterpreted;
        return step;
    }

    applyModes(s, w);
    if (isCycle(s.motion) && !isCycle(previous.motion))
        s.cycleStart = ncAxis(s.position, ncPlaneAxes(s.plane).normal);
    const double scale = scaleOf(s);
    if (w.has('F'))
        s.feed = w['F'] * (s.feedMode == 93 ? 1 : scale);
    if (w.has('S'))
        s.speed = std::abs(w['S']);
    bool toolChange = false;
    if (w.has('T')) {
        s.selected = w.toolText;
        toolChange = lathe;
    }
    toolChange = toolChange || w.hasM(6);
    if (toolChange && !s.selected.isEmpty())
        s.tool = tools.toolIndex(s.selected, block);
    applySpindleAndCoolant(s, w);
    if (w.hasG(410) || w.hasG(420))
        warnings.append(QStringLiteral("cutter compensation is not applied: the path drawn is "
                                       "the programmed one"));

    double dwell = 0;
    const bool machine = w.hasG(280) || w.hasG(300) || w.hasG(530);
    if (w.hasG(40)) {
        dwell = w.has('P') ? w['P'] : w.has('X') ? w['X'] : 0;
    } else if (w.hasG(280) || w.hasG(300)) {
        homeMoves(s, w, scale, block, moves);
    } else if (w.hasG(530)) {
        // Machine coordinates, always absolute; with no offsets applied they are the work's.
        const NcPoint end = target(s.position, w, false, scale);
        moves.append(moveFrom(s, NcMove::Machine, end, block));
        s.position = end;
    }
    // An arc may name its centre alone: a full circle where the tool stands.
    const bool arcByCentre
            = (s.motion == 2 || s.motion == 3) && (w.has('I') || w.has('J') || w.has('K'));
    if (!w.hasG(40) && !machine && (hasAxisWords(w) || arcByCentre)) {
        applyRotary(s, w);
        if (s.motion <= 3) {
            const NcPoint end = target(s.position, w, s.incremental, scale);
            NcMove m = moveFrom(s, NcMove::Kind(s.motion), end, block);
            if (m.isArc()) {
                NcArcWords arc;
                const char offsets[3] = {'I', 'J', 'K'};
                for (int k = 0; k < 3; ++k) {
                    if (w.has(offsets[k]))
                        arc.offset[k] = w[offsets[k]] * scale;
                }
                if (w.has('R'))
                    arc.radius = w['R'] * scale;
                arc.centreAbsolute = s.arcAbsolute;
                // P counts the turns begun: P1 is the usual arc.
                arc.turns = w.has('P') ? qint32(std::clamp(std::round(w['P']), 1.0, 1e9)) - 1 : 0;
                QString warning;
                ncMakeArc(m, arc, warning);
                if (!warning.isEmpty())
                    warnings.append(warning);
                ncBoundTurns(m, s.countBudget, warnings);
            }
            moves.append(m);
            s.position = end;
        } else if (isCycle(s.motion)) {
            const char depth = "XYZ"[ncPlaneAxes(s.plane).normal];
            if (w.has('R'))
                s.cycleR = w['R'] * scale;
            if (w.has(depth))
                s.cycleZ = w[depth] * scale;
            if (w.has('Q'))
                s.cycleQ = std::abs(w['Q'] * scale);
            if (w.has('P'))
                s.cycleP = w['P'];
            ncCycleMoves(s, w, scale, block, moves, s.position, dwell, s.countBudget, warnings);
        } else {
            warnings.append(QStringLiteral("axis words with no motion mode in force"));
        }
    }

    step.effect = ncEffectOf(s);
    step.effect.dwell = dwell;
    step.effect.toolChange = toolChange && s.tool != previous.tool;
    step.effect.stop = w.hasM(0) || w.hasM(1);
    step.effect.programEnd = w.hasM(2) || w.hasM(30);
    if (step.effect.programEnd)
        endProgram(s);
    return step;
}
