/*
 * Turns a program's text into the moves that shape its stock, and sizes, checks and compares the
 * height grids made from such programs. ncStockProgram builds one: an NcStockBuilder takes each
 * block's moves through add, which scales them, leaves out those that would lower nothing and
 * stores the rest, and finish then settles the cutters and writes the warnings. A stored move
 * holds only its end, so its start is the end of the entry before it, and a Jump entry fills any
 * gap between the two. The free functions further down work on finished programs, grids and
 * heights, and expect those they are given together to share one unit.
 */
#include "ncstock.h"

#include "ncmodal.h"
#include "ncreader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// What a length in one unit is multiplied by to give it in the other: 2 inches become 50.8 mm, and
// 50.8 mm become 2 inches.
double unitFactor(NcUnits from, NcUnits to)
{
    if (from == to)
        return 1;
    return from == NcUnits::Inch ? 25.4 : 1 / 25.4;
}

} // namespace

// The factor k is fixed here, before any move arrives, because add scales as it goes. With no unit
// asked for, the program keeps its own and k is 1.
NcStockBuilder::NcStockBuilder(NcUnits own, std::optional<NcUnits> units, qsizetype blocks)
    : k(unitFactor(own, units.value_or(own))), own(own)
{
    program.units = units.value_or(own);
    program.moves.reserve(blocks + 16);
}

// Takes the effect and the moves of one block. The running block index is what ties a tool change
// to its place in the program, so it has to advance even for a block with no moves.
void NcStockBuilder::add(qint32 line, const NcBlockEffect &effect, const NcMove *moves,
                         qsizetype count)
{
    if (effect.toolChange)
        toolChanges.append({block, effect.tool});
    if (effect.status == NcBlockEffect::NotInterpreted) {
        if (program.notInterpreted++ == 0)
            program.firstNotInterpreted = line;
    }
    // The memory of places reached is only of use when a block has several moves, such as a
    // drilling cycle's pecks. It is emptied at the end of the block, so it never speaks for an
    // earlier one.
    manyMoves = count > 1;
    blockFirstMove = program.moves.size();
    for (qsizetype i = 0; i < count; ++i)
        addMove(line, moves[i]);
    if (!lowest.isEmpty())
        lowest.clear();
    ++block;
}

namespace {

// The key is the exact bits of X and Y, so only identical floats share a place. 0 and -0 count as
// two places, which at worst keeps a move that could have been left out.
quint64 placeKey(const float *at)
{
    return (quint64(std::bit_cast<quint32>(at[0])) << 32) | std::bit_cast<quint32>(at[1]);
}

} // namespace

// Keeps the lowest Z seen at each X and Y, whatever order the heights come in.
void NcStockBuilder::reached(const float *at)
{
    const auto it = lowest.find(placeKey(at));
    if (it == lowest.end())
        lowest.insert(placeKey(at), at[2]);
    else if (at[2] < *it)
        *it = at[2];
}

// A straight move along Z sweeps its cutter at its lower end only. Where this block's cutter
// already stood as low at that place, the heights there are at most what it would leave (they
// only go down), so it lowers no cell and is left out. One that goes lower right after another
// of its kind down the same line joins it: both are the cutter at the lower end.
bool NcStockBuilder::sweepsNothingNew(const NcStockMove &m, const float *start)
{
    // The memory holds for one tool only: a wider cutter at the same place and height would still
    // lower new cells.
    if (m.tool != lowestTool) {
        lowest.clear();
        lowestTool = m.tool;
    }
    if (m.kind == NcStockMove::Arc || start[0] != m.end[0] || start[1] != m.end[1])
        return false;
    const auto it = lowest.constFind(placeKey(start));
    if (it == lowest.constEnd())
        return false;
    // After a plunge to -5, a retract from -5 to 2 and a rapid back down to -4.5 both have lower
    // ends no deeper than -5, so both are dropped.
    if (*it <= std::min(start[2], m.end[2]))
        return true;
    // Continuing that example, the next feed from -4.5 to -8 goes deeper, and the last entry is
    // still the feed from 2 to -5, so that entry is lengthened to -8. The last entry must belong
    // to this block, whose moves share one line number, and needs an entry before it to give its
    // start. It must also be a downward move ending at the lowest height reached here, or moving
    // its end would change what it sweeps.
    const qsizetype n = program.moves.size();
    if (n < 2 || n - 1 < blockFirstMove || m.end[2] >= start[2])
        return false;
    NcStockMove &last = program.moves.last();
    const float *lastStart = program.moves[n - 2].end;
    if (last.kind != m.kind || last.tool != m.tool || lastStart[0] != m.end[0]
        || lastStart[1] != m.end[1] || last.end[0] != m.end[0] || last.end[1] != m.end[1]
        || last.end[2] != *it || last.end[2] > lastStart[2])
        return false;
    last.end[2] = m.end[2];
    reached(m.end);
    return true;
}

// A straight move over the path of one of the last few, either way round, with the same tool
// and kind: its sweep is theirs, so it lowers no cell. Passes back and forth over the same
// line are swept once.
bool NcStockBuilder::repeatsARecentMove(const NcStockMove &m, const float *start) const
{
    if (m.kind == NcStockMove::Arc)
        return false;
    const qsizetype n = program.moves.size();
    // Stops at index 1, since entry 0 has nothing before it to give a start. Jump entries never
    // match, because the kind must be that of the new move.
    for (qsizetype i = n - 1; i >= std::max<qsizetype>(1, n - kRecentMoves); --i) {
        const NcStockMove &o = program.moves[i];
        if (o.kind != m.kind || o.tool != m.tool)
            continue;
        const float *from = program.moves[i - 1].end;
        if ((std::equal(from, from + 3, start) && std::equal(o.end, o.end + 3, m.end))
            || (std::equal(from, from + 3, m.end) && std::equal(o.end, o.end + 3, start)))
            return true;
    }
    return false;
}

// Puts the tool at a point without sweeping. It adds nothing when the last entry already ends
// there, and on an empty list it always adds, so the list opens with a Jump that gives the first
// real move its start.
void NcStockBuilder::jumpTo(const float *to)
{
    if (program.moves.isEmpty() || !std::equal(to, to + 3, program.moves.constLast().end)) {
        NcStockMove jump;
        std::copy(to, to + 3, jump.end);
        jump.kind = NcStockMove::Jump;
        program.moves.append(jump);
    }
}

void NcStockBuilder::append(const NcStockMove &m, const float *start, const NcMove &move)
{
    // Moves may have been left out, or a helix's start shifted, since the last entry was stored;
    // without this the new move would be swept from the wrong place.
    jumpTo(start);
    if (move.isArc()) {
        const NcPlaneAxes axes = ncPlaneAxes(move.plane);
        NcStockArc arc;
        arc.centre[0] = f(ncAxis(move.centre, axes.first));
        arc.centre[1] = f(ncAxis(move.centre, axes.second));
        // Positive is counterclockwise. In G17 the sweep is held to one turn, matching the single
        // turn addMove keeps of a longer helix; in other planes the full count of turns stays.
        arc.sweep = float(std::min(ncArcSweep(move), double(m.plane == 17 ? 2 * M_PI : kInfinity))
                          * (move.kind == NcMove::ArcCcw ? 1 : -1));
        // Arcs sit in a list of their own, one for each Arc entry and in the same order, so the
        // two must be appended together.
        program.arcs.append(arc);
    }
    program.moves.append(m);
    if (manyMoves) {
        reached(start);
        reached(m.end);
    }
}

// Scales one move, decides whether it needs sweeping, and then records what it cuts for the
// extents. The two parts are separate: a move dropped as a repeat still counts in the second.
void NcStockBuilder::addMove(qint32 line, const NcMove &move)
{
    // The moves of a block all carry its line, so remembering the last line counted makes the
    // block count once and not once for each move.
    if (move.kind != NcMove::Machine && move.undrawn > 0 && line != lastCutShort) {
        // A count beyond what the model draws: the moves it leaves out cut nothing here.
        lastCutShort = line;
        if (program.cutShort++ == 0)
            program.firstCutShort = line;
    }
    if (move.kind == NcMove::Machine || move.isNoOp())
        return;
    NcStockMove m;
    float start[3];
    for (int a = 0; a < 3; ++a) {
        start[a] = f(ncAxis(move.start, a));
        m.end[a] = f(ncAxis(move.end, a));
    }
    if (program.moves.isEmpty() && move.kind == NcMove::Rapid) {
        // Where the tool stands before the first move is not known: its rapid is no gouge.
        jumpTo(m.end);
        return;
    }
    // A helix of more than a turn in G17 leaves what its lowest turn leaves: each point of
    // an earlier turn (going down) or a later one (going up) has one a turn on below it.
    // Only that turn is kept, so that no count of turns loses the sweep's precision.
    float after[3];
    bool jumpAfter = false;
    if (move.isArc() && move.plane == 17) {
        const double total = ncArcSweep(move);
        const double turn = 2 * M_PI;
        // The small margin keeps a plain full circle, whose sweep may round to slightly over a
        // turn, from being treated as a longer helix.
        if (total > turn * (1 + 1e-9)) {
            const double dz = (move.end.z - move.start.z) * k;
            const double zs = move.start.z * k;
            const double sign = move.kind == NcMove::ArcCcw ? 1 : -1;
            // Going down, or flat, the last turn is kept by moving the start along the helix. With
            // 2.5 turns and a drop of 5, the new start is half a turn round from the old one and 5
            // * 1.5 / 2.5 = 3 below it; the end is unchanged.
            if (dz <= 0) {
                const double cx = move.centre.x * k, cy = move.centre.y * k;
                const double sx = move.start.x * k - cx, sy = move.start.y * k - cy;
                const double at = std::atan2(sy, sx) + sign * std::fmod(total, turn);
                const double rho = std::hypot(sx, sy);
                start[0] = float(cx + rho * std::cos(at));
                start[1] = float(cy + rho * std::sin(at));
                start[2] = float(zs + dz * (total - turn) / total);
            } else {
                // Going up, the first turn is kept, so it ends straight above its start: with 2.5
                // turns and a rise of 5, that is 2 higher. The true end is saved so that the tool
                // can be put there afterwards.
                std::copy(m.end, m.end + 3, after);
                jumpAfter = true;
                m.end[0] = start[0], m.end[1] = start[1];
                m.end[2] = float(zs + dz * turn / total);
            }
        }
    }
    m.line = line;
    // Clamped to fit the 16-bit field. Any negative tool becomes -1, which stands for no tool
    // chosen yet.
    m.tool = qint16(std::clamp(move.tool, -1, 32767));
    m.plane = move.plane;
    m.kind = move.kind == NcMove::Rapid ? NcStockMove::Rapid
            : move.isArc()              ? NcStockMove::Arc
                                        : NcStockMove::Feed;
    // The repeat check changes nothing, while sweepsNothingNew may clear the memory or lengthen
    // the last entry, so it is asked only about a move that is no repeat.
    if (!repeatsARecentMove(m, start) && (!manyMoves || !sweepsNothingNew(m, start)))
        append(m, start, move);
    if (jumpAfter)
        jumpTo(after);
    // Rapids stay in the list of moves but do not count as cuts: they neither widen the extents
    // nor mark their tool as used.
    if (m.kind == NcStockMove::Rapid)
        return;
    // What it reaches counts whether it is swept or not.
    const qsizetype slot = m.tool < 0 ? 0 : m.tool + 1;
    // Slot 0 is for cuts with no tool, and tool t has slot t + 1. The list grows only as far as
    // the highest tool that cuts, so finish reads a slot past its end as false.
    if (toolCuts.size() <= slot)
        toolCuts.resize(slot + 1);
    toolCuts[slot] = true;
    // The extents come from the move as read, not from the shortened copy, so a long helix counts
    // over its whole height.
    NcPoint low = move.start, high = move.start;
    ncMoveExtents(move, low, high);
    NcStockBox &e = program.cutExtent;
    for (int a = 0; a < 3; ++a) {
        const double lo = ncAxis(low, a) * k, hi = ncAxis(high, a) * k;
        e.min[a] = program.anyCut ? std::min(e.min[a], lo) : lo;
        e.max[a] = program.anyCut ? std::max(e.max[a], hi) : hi;
    }
    program.highestCutStart = program.anyCut ? std::max(program.highestCutStart, move.start.z * k)
                                             : move.start.z * k;
    // Set last, because the lines above use it to tell the first cut, which sets the extents, from
    // later ones, which widen them.
    program.anyCut = true;
}

namespace {

// The first source that knows the tool wins: an option, then the tool table, then a comment with a
// diameter above zero. Otherwise the default cutter is used and the source is left as it was made,
// which finish looks for when it warns.
NcStockTool resolved(const QByteArray &name, const NcCutter &fromComment,
                     const NcStockCutters &cutters, NcUnits units)
{
    NcStockTool tool;
    tool.name = name;
    const qint64 number = ncToolNumber(name);
    if (const auto it = cutters.options.constFind(number); it != cutters.options.constEnd()) {
        tool.cutter = *it;
        tool.source = NcToolSource::Option;
    } else if (const auto t = cutters.table.constFind(number); t != cutters.table.constEnd()) {
        tool.cutter = *t;
        tool.source = NcToolSource::ToolTable;
    } else if (fromComment.diameter > 0) {
        tool.cutter = fromComment;
        tool.source = NcToolSource::Comment;
    } else {
        tool.cutter = ncDefaultCutter(units);
    }
    return tool;
}

} // namespace

NcCutter ncDefaultCutter(NcUnits units)
{
    NcCutter cutter;
    cutter.diameter = units == NcUnits::Inch ? 0.25 : 6;
    return cutter;
}

// The reader has to go through the blocks before finish is called, since the tools and tool
// changes finish relies on are gathered on the way.
NcStockProgram ncStockProgram(QByteArrayView text, const NcStockCutters &cutters,
                              std::optional<NcUnits> units)
{
    const QList<NcBlock> blocks = ncBlocks(text);
    NcMotionReader reader(text);
    NcStockBuilder builder(reader.units(), units, blocks.size());
    ncReadBlocksInto(text, blocks, reader, builder);
    return builder.finish(text, blocks, reader.tools, cutters);
}

// Completes the program and hands it over, so it is to be called once, after the last add.
NcStockProgram NcStockBuilder::finish(QByteArrayView text, const QList<NcBlock> &blocks,
                                      const QList<NcTool> &readTools, const NcStockCutters &cutters)
{
    // Sizes stated in the program's comments are in its own unit.
    const QList<NcCutter> comments = ncCuttersInComments(text, blocks, readTools, toolChanges, own);
    // Comment sizes are scaled to the program's unit before the choice is made: 0.5 in an inch
    // program read as millimetres becomes 12.7. Option and table cutters are taken as they stand.
    for (qsizetype t = 0; t < readTools.size(); ++t) {
        NcCutter stated = comments.value(t);
        stated.diameter *= k;
        stated.cornerRadius *= k;
        stated.flat *= k;
        program.tools.append(resolved(readTools[t].name, stated, cutters, program.units));
        program.tools.last().cuts = toolCuts.value(t + 1);
    }
    program.noTool.cutter = ncDefaultCutter(program.units);
    program.noTool.cuts = toolCuts.value(0);
    for (const NcStockTool &tool : std::as_const(program.tools)) {
        // A guessed size matters only if the tool cuts, so unused tools give no warning. The tools
        // were appended in the order of readTools, so the position of one in its list finds the
        // other.
        if (tool.source == NcToolSource::Default && tool.cuts)
            program.warnings.append(
                    {readTools.value(&tool - program.tools.constData()).firstBlock,
                     QStringLiteral("%1 has no size in an option, the tool table or a comment: "
                                    "taken as %2")
                             .arg(QString::fromUtf8(tool.name),
                                  ncCutterText(tool.cutter, program.units))});
    }
    // A block of -1 marks a warning that belongs to no single block.
    if (program.noTool.cuts)
        program.warnings.append({-1,
                                 QStringLiteral("cuts made before any tool is chosen are "
                                                "taken with a %1")
                                         .arg(ncCutterText(program.noTool.cutter, program.units))});
    if (program.cutShort > 0)
        program.warnings.append(
                {-1,
                 QStringLiteral("%1 with a count (pecks, repeats, turns) past what is drawn (the "
                                "first at line %2): the moves past it are not in the stock")
                         .arg(program.cutShort == 1
                                      ? QStringLiteral("1 block")
                                      : QStringLiteral("%1 blocks").arg(program.cutShort))
                         .arg(program.firstCutShort)});
    if (program.notInterpreted > 0)
        program.warnings.append(
                {-1,
                 (program.notInterpreted == 1
                          ? QStringLiteral("%1 block not interpreted (line %2): what it does is "
                                           "not in the stock")
                          : QStringLiteral("%1 blocks not interpreted (the first at line %2): "
                                           "what they do is not in the stock"))
                         .arg(program.notInterpreted)
                         .arg(program.firstNotInterpreted)});
    // A returned member is not moved by itself; without std::move the whole program would be
    // copied.
    return std::move(program);
}

// Cells are numbered along X first, then row by row: with nx 10, cell 0.5 and a corner at 0, the
// point (1.2, 0.7) is in column 2 of row 1, cell 12. Points outside give -1, and so do those
// exactly on the upper edges.
qint64 NcStockGrid::cellAt(double px, double py) const
{
    // Rounded down and compared as doubles before any cast. A cast alone would pull -0.2 into cell
    // 0, and the negated test also turns away NaN.
    const double fi = std::floor((px - box.min[0]) / cell);
    const double fj = std::floor((py - box.min[1]) / cell);
    if (!(fi >= 0 && fi < nx && fj >= 0 && fj < ny))
        return -1;
    return qint64(fj) * nx + qint64(fi);
}

// Joins the extents of the programs that cut and widens X and Y by the largest cutter reach. With
// no cuts at all the box is returned as it was made.
NcStockBox ncDefaultStockBox(const QList<const NcStockProgram *> &programs)
{
    NcStockBox box;
    bool any = false;
    double radius = 0;
    bool above = true; // every cut stays above Z 0
    double highest = 0;
    for (const NcStockProgram *p : programs) {
        if (!p->anyCut)
            continue;
        for (int a = 0; a < 3; ++a) {
            box.min[a] = any ? std::min(box.min[a], p->cutExtent.min[a]) : p->cutExtent.min[a];
            box.max[a] = any ? std::max(box.max[a], p->cutExtent.max[a]) : p->cutExtent.max[a];
        }
        highest = any ? std::max(highest, p->highestCutStart) : p->highestCutStart;
        above = above && p->cutExtent.min[2] >= 0;
        any = true;
    }
    if (!any)
        return box;
    // The top is Z 0 as soon as one program cuts below it; if none does, it is the highest Z at
    // which a cut starts.
    const double top = above ? highest : 0;
    const double deepest = box.min[2];
    for (const NcStockProgram *p : programs) {
        if (p->noTool.cuts)
            radius = std::max(radius, p->noTool.cutter.diameter / 2);
        for (const NcStockTool &t : p->tools) {
            if (!t.cuts)
                continue;
            // The reach depends on depth for a cutter such as a V, so it is taken at the full
            // height from the top to the deepest cut.
            radius = std::max(radius, ncCutterReach(t.cutter, top - deepest, p->units));
        }
    }
    for (int a = 0; a < 2; ++a) {
        box.min[a] -= radius;
        box.max[a] += radius;
    }
    box.max[2] = top;
    // Leaves at least one whole unit under the deepest cut: -4.3 gives a bottom of -6.
    box.min[2] = std::min(std::floor(deepest) - 1, top - 1);
    return box;
}

// Fits whole cells over the box, making them larger than asked if there would be too many. The
// lower corner stays put and the upper one moves out.
NcStockGrid ncStockGrid(const NcStockBox &box, double cell, QString *warning)
{
    NcStockGrid grid;
    grid.box = box;
    const double width = std::max(box.max[0] - box.min[0], 0.0);
    const double length = std::max(box.max[1] - box.min[1], 0.0);
    // The lower limit keeps the default cell above zero for a box with no width or length.
    const double longer = std::max({width, length, 1e-6});
    if (!(cell > 0))
        cell = longer / kNcStockDefaultCells;
    // A side gets at least one cell, and the small allowance stops a rounding error in the
    // division from adding another. The counts stay doubles so that a tiny cell cannot overflow an
    // integer before the limit is checked.
    auto count = [](double side, double c) { return std::max(1.0, std::ceil(side / c - 1e-9)); };
    if (count(width, cell) * count(length, cell) > double(kNcStockMostCells)) {
        const double asked = cell;
        // The square root gives the cell at which the area alone would just fill the limit.
        // Rounding each side up to whole cells can still exceed it, so the loop enlarges the cell
        // by 0.1% at a time until the count fits.
        cell = std::sqrt(std::max(width, cell) * std::max(length, cell)
                         / double(kNcStockMostCells));
        while (count(width, cell) * count(length, cell) > double(kNcStockMostCells))
            cell *= 1.001;
        if (warning)
            *warning = QStringLiteral("cells of %1 would make %2 cells, more than the %3 the stock "
                                      "may have: cells of %4 are used")
                               .arg(asked, 0, 'g', 6)
                               .arg(count(width, asked) * count(length, asked), 0, 'g', 3)
                               .arg(kNcStockMostCells)
                               .arg(cell, 0, 'f', 4);
    }
    grid.cell = cell;
    grid.nx = qint32(count(width, cell));
    grid.ny = qint32(count(length, cell));
    // A width of 10 with cells of 3 takes 4 cells, so the box becomes 12 wide.
    grid.box.max[0] = box.min[0] + grid.nx * cell;
    grid.box.max[1] = box.min[1] + grid.ny * cell;
    return grid;
}

QString ncStockCellWarning(const NcStockGrid &grid, const QList<const NcStockProgram *> &programs)
{
    const NcStockTool *narrowest = nullptr;
    // Starting from the cell size means only a cutter whose reach is below it can be picked: 0.5
    // is reported against cells of 0.6, while 0.6 is not. Of those that cut, the narrowest is
    // named.
    double least = grid.cell;
    NcUnits units = NcUnits::Millimetre;
    for (const NcStockProgram *p : programs) {
        // A V with no diameter is as wide as it goes: judged at the program's deepest cut.
        const double depth = grid.box.max[2] - p->cutExtent.min[2];
        auto look = [&](const NcStockTool &t) {
            const double reach = ncCutterReach(t.cutter, depth, p->units);
            if (t.cuts && reach < least) {
                least = reach;
                narrowest = &t;
                units = p->units;
            }
        };
        look(p->noTool);
        for (const NcStockTool &t : p->tools)
            look(t);
    }
    if (!narrowest)
        return {};
    return QStringLiteral("cells of %1 are more than half as wide as %2 (%3): its cuts may pass "
                          "between the cells' centres unseen")
            .arg(grid.cell, 0, 'g', 6)
            .arg(narrowest->name.isEmpty() ? QStringLiteral("the cutter before any tool")
                                           : QString::fromUtf8(narrowest->name),
                 ncCutterText(narrowest->cutter, units));
}

QString NcStock::warning() const
{
    if (firstCoarseArcLine == 0)
        return {};
    return QStringLiteral("an arc out of G17 at line %1 turns too often for the chords it may be "
                          "swept as: its stock is coarser than the cells")
            .arg(firstCoarseArcLine);
}

double ncDefaultStockTolerance(const NcStockGrid &grid, NcUnits units)
{
    // One cell's width, but never less than 0.01 mm, expressed in the unit in use.
    return std::max(grid.cell, units == NcUnits::Inch ? 0.01 / 25.4 : 0.01);
}

// Compares heights cell by cell, so both stocks must be on the same grid; positions are worked out
// from the first one's. The change in removed volume covers everything, including differences
// within the tolerance.
NcStockDifference ncStockDifference(const NcStock &first, const NcStock &second, double tolerance)
{
    NcStockDifference d;
    d.tolerance = tolerance;
    d.removedVolumeChange = second.removedVolume - first.removedVolume;
    const NcStockGrid &g = first.grid;
    const qint64 n = std::min(first.height.size(), second.height.size());
    const double area = g.cellArea();
    for (qint64 c = 0; c < n; ++c) {
        // The same difference both ways round, so that B A mirrors A B exactly.
        const double by = double(first.height[c]) - double(second.height[c]);
        const double amount = std::abs(by);
        if (!(amount > tolerance))
            continue;
        // With heights of -2 in the first and -3 in the second, the difference is 1, and the
        // second is deeper there.
        NcStockDifferenceSide &side = by > 0 ? d.deeper : d.shallower;
        ++side.cells;
        side.volume += amount * area;
        // Strictly greater, so among equal differences the first cell met is the one reported.
        if (amount > side.depth) {
            side.depth = amount;
            side.cell = c;
        }
    }
    for (NcStockDifferenceSide *side : {&d.deeper, &d.shallower}) {
        side->area = double(side->cells) * area;
        // A negative cell means nothing on this side passed the tolerance, so there is no place or
        // line to look up.
        if (side->cell < 0)
            continue;
        side->x = g.x(qint32(side->cell % g.nx));
        side->y = g.y(qint32(side->cell / g.nx));
        side->line1 = first.line[side->cell];
        side->line2 = second.line[side->cell];
    }
    return d;
}
