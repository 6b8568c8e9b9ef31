#include "ncmodal.h"

#include "ncarcs.h"
#include "nccycles.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMillimetresPerInch = 25.4;

bool isCycle(quint8 motion);

} // namespace

// The G codes the model reads; any other is listed as not interpreted.
bool ncKnownG(qint16 code)
{
    static constexpr qint16 known[]
            = {0,   10,  20,  30,  40,  70,  80,  170, 180, 190, 200, 210, 280, 281,
               300, 301, 400, 410, 420, 430, 490, 530, 540, 550, 560, 570, 580, 590,
               591, 592, 593, 610, 611, 640, 730, 800, 810, 820, 830, 840, 850, 860,
               880, 890, 900, 901, 910, 911, 930, 940, 950, 960, 970, 980, 990};
    return std::binary_search(std::begin(known), std::end(known), code);
}

// The M codes the model reads: stops and ends, the spindle, tool change, coolant, overrides and
// outputs that move nothing. Calls (M98, M99) and vendors' own codes are not interpreted.
bool ncKnownM(qint16 code)
{
    return (code >= 0 && code <= 9) || code == 19 || code == 30 || (code >= 48 && code <= 53)
            || (code >= 60 && code <= 68);
}

QByteArray ncUnknownCodes(const NcWords &w)
{
    QByteArray out;
    auto add = [&out](const QByteArray &word) {
        if (!out.isEmpty())
            out += ' ';
        out += word;
    };
    for (qint16 g : w.g) {
        if (!ncKnownG(g))
            add("G" + QByteArray::number(g / 10)
                + (g % 10 ? "." + QByteArray::number(g % 10) : ""));
    }
    for (qint16 m : w.m) {
        if (!ncKnownM(m))
            add("M" + QByteArray::number(m));
    }
    return out;
}

namespace {

bool isCycle(quint8 motion)
{
    // G73 lies outside the run from 81, and 80 is left out because it cancels a cycle.
    return motion == 73 || (motion >= 81 && motion <= 89);
}

// The factor that takes a block's lengths to the program's unit.
double scaleOf(const NcModalState &s)
{
    if (s.blockUnits == s.programUnits)
        return 1;
    return s.blockUnits == NcUnits::Inch ? kMillimetresPerInch : 1 / kMillimetresPerInch;
}

// Where the axis words take the tool from `from`, absolute or incremental. Under G7 an X word
// is a diameter, absolute or incremental, and the tool goes to half of it (I and R are not).
NcPoint target(const NcPoint &from, const NcWords &w, bool incremental, double scale,
               bool diameter = false)
{
    NcPoint p = from;
    const char letters[3] = {'X', 'Y', 'Z'};
    for (int axis = 0; axis < 3; ++axis) {
        if (w.has(letters[axis]))
            ncAxis(p, axis) = (incremental ? ncAxis(from, axis) : 0)
                    + w[letters[axis]] * scale * (axis == 0 && diameter ? 0.5 : 1);
    }
    return p;
}

// Rotary letters count too, so a block with A alone still gives a move in motion modes 0 to 3,
// with its start and end the same.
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
        if (!ncKnownG(g))
            continue;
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
        case 70:
        case 80:
            s.diameter = g == 70;
            break;
        case 400:
        case 410:
        case 420:
            s.compensation = quint8(g / 10);
            s.compensationOffset = g == 400 ? 0 : w.has('D') ? qint16(w['D']) : 0;
            break;
        case 430:
            s.lengthOffset = w.has('H') ? qint16(w['H']) : -1;
            break;
        case 490:
            s.lengthOffset = 0;
            break;
        case 170:
        case 180:
        case 190:
            s.plane = quint8(g / 10);
            break;
        case 200:
        case 210:
            s.blockUnits = g == 200 ? NcUnits::Inch : NcUnits::Millimetre;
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
            s.retractWritten = true;
            break;
        default:
            if (g >= 540 && g <= 593)
                s.workOffset = g;
        }
    }
}

// Direction is kept apart from speed, so an M3 after an M5 takes up the last S again without its
// being written.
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
        // For G91 G28 Z0 this point is the present position, so the first move has no length and
        // the second takes Z alone to 0.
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

// These figures are angles, so the unit factor is not applied. Under G91, A15 at 30 gives 45.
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
    e.compensation = s.compensation;
    e.compensationOffset = s.compensationOffset;
    e.lengthOffset = s.lengthOffset;
    return e;
}

NcStep ncStep(const NcModalState &previous, const NcWords &w, qint32 block, bool lathe,
              NcToolTable &tools, QList<NcMove> &moves, QList<QString> &warnings)
{
    NcStep step {previous, {}};
    NcModalState &s = step.state;
    if (previous.ended) {
        // Only blocks with words are something a control would have run.
        step.effect = ncEffectOf(previous);
        if (w.interpretable && !w.letters && w.g.isEmpty() && w.m.isEmpty())
            return step;
        step.effect.status = NcBlockEffect::NotRun;
        if (!(s.said & NcModalState::SaidNotRun)) {
            s.said |= NcModalState::SaidNotRun;
            warnings.append(QStringLiteral("blocks after the program's end are not run"));
        }
        return step;
    }
    // An unknown G code may own the block's axis words (a vendor's cycle, an offset setting)
    // and a call runs what the model cannot see: then nothing of the block is applied. Other
    // unknown codes are listed, and the words the model knows are applied.
    bool unknownG = false, unknownM = false, call = false;
    for (qint16 g : w.g)
        unknownG = unknownG || !ncKnownG(g);
    for (qint16 m : w.m) {
        unknownM = unknownM || !ncKnownM(m);
        call = call || m == 98 || m == 99;
    }
    const bool axisWords = hasAxisWords(w) || w.has('I') || w.has('J') || w.has('K') || w.has('R');
    if (!w.interpretable || call || (unknownG && axisWords)) {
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
    const qsizetype first = moves.size();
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
            const NcPoint end = target(s.position, w, s.incremental, scale, s.diameter);
            NcMove m = moveFrom(s, NcMove::Kind(s.motion), end, block);
            m.rotary = std::sqrt((s.a - previous.a) * (s.a - previous.a)
                                 + (s.b - previous.b) * (s.b - previous.b)
                                 + (s.c - previous.c) * (s.c - previous.c));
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
                arc.units = s.blockUnits;
                arc.scale = scale;
                if (w.has('P'))
                    arc.turns = w['P'];
                QString warning;
                const bool taken = ncMakeArc(m, arc, warning);
                if (!warning.isEmpty())
                    warnings.append(warning);
                if (!taken) {
                    // The control stops here: no move is made, and the block is not read as
                    // some other move that would compare as the same.
                    moves.resize(first);
                    step.state = previous;
                    step.effect = ncEffectOf(previous);
                    step.effect.status = NcBlockEffect::NotInterpreted;
                    return step;
                }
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
            if (!s.retractWritten && !(s.said & NcModalState::SaidRetract)) {
                s.said |= NcModalState::SaidRetract;
                warnings.append(QStringLiteral("no G98 or G99 is written: the cycle returns to "
                                               "the level it started from (G98), as most "
                                               "controls start"));
            }
            ncCycleMoves(s, w, scale, block, moves, s.position, dwell, s.countBudget, warnings);
        } else {
            warnings.append(QStringLiteral("axis words with no motion mode in force"));
        }
    }

    if (!s.unitsKnown && scale != 1 && moves.size() > first
        && !(s.said & NcModalState::SaidPowerUpUnits)) {
        s.said |= NcModalState::SaidPowerUpUnits;
        warnings.append(QStringLiteral("moves before the first G20/G21 are in mm, the "
                                       "control's power-up unit"));
    }
    step.effect = ncEffectOf(s);
    step.effect.partly = unknownG || unknownM;
    step.effect.dwell = dwell;
    step.effect.toolChange = toolChange && s.tool != previous.tool;
    step.effect.stop = w.hasM(0) || w.hasM(1);
    step.effect.programEnd = w.hasM(2) || w.hasM(30);
    // Nothing after M2 or M30 runs, so the state they leave is never used.
    s.ended = step.effect.programEnd;
    return step;
}
