#include "toolpathprogram.h"

#include "backgroundwork.h"
#include "ncreader.h"
#include "nctools.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <optional>

void ToolpathBox::add(double x, double y, double z)
{
    const double p[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        min[i] = empty ? p[i] : std::min(min[i], p[i]);
        max[i] = empty ? p[i] : std::max(max[i], p[i]);
    }
    empty = false;
}

namespace {

double unitFactor(NcUnits from, NcUnits to)
{
    if (from == to)
        return 1;
    return from == NcUnits::Inch ? 25.4 : 1 / 25.4;
}

bool drawn(const NcMove &move)
{
    return move.kind != NcMove::Machine;
}

// Gathers a program's path, its figures and its blocks as its moves are read, block by block,
// so that the moves need not be kept. An arc's pieces depend on the size of the whole program,
// known only at its end: until then each arc stands as one point, its end, and the arcs' moves
// are kept, to be cut into pieces in finish().
class PathBuilder
{
public:
    PathBuilder(const QList<NcTool> *tools, double k, qsizetype blocks) : summary(tools), k(k)
    {
        program.points.reserve(blocks + blocks / 8 + 16);
    }

    void add(qint32 line, const NcBlockEffect &effect, const NcMove *moves, qsizetype count)
    {
        summary.add(line, effect, moves, count);
        if (effect.toolChange)
            toolChanges.append({block, effect.tool});
        const bool drilling = effect.motion == 73 || (effect.motion >= 81 && effect.motion <= 89);
        for (qsizetype i = 0; i < count; ++i) {
            addMove(moves[i]);
            if (drilling)
                addHole(moves[i], effect.tool);
        }
        ++block;
    }
    void warn(qint32 line, const QString &text) { summary.warn(line, text); }

    // The tool changes read, each as its block and the tool it takes.
    const QList<std::pair<qint32, qint32>> &changes() const { return toolChanges; }
    bool anyHoles() const { return !program.holes.isEmpty(); }

    // `diameters` by tool, in the program's own unit.
    ToolpathProgram finish(QList<NcBlock> &&blocks, const NcMotionReader &reader, NcUnits units,
                           const QList<double> &diameters)
    {
        for (qsizetype h = 0; h < program.holes.size(); ++h) {
            const qint32 tool = holeTools[h];
            if (tool >= 0 && tool < diameters.size())
                program.holes[h].diameter = float(diameters[tool] * k);
        }
        program.holes.squeeze();
        cutArcs();
        for (const ToolpathPoint &p : std::as_const(program.points))
            program.extents.add(p.x, p.y, p.z);
        program.points.squeeze();
        program.runs.squeeze();
        program.units = units;
        program.summary = summary.finish(reader, 0);
        program.blocks = std::move(blocks);
        return std::move(program);
    }

private:
    void append(const NcPoint &p, qint32 block)
    {
        program.points.append({float(p.x * k), float(p.y * k), float(p.z * k), block});
    }

    // A cycle's feed along the drill's axis drills a hole there, as deep as its deepest feed;
    // pecks and a tap's way back out are the same hole.
    void addHole(const NcMove &move, qint32 tool)
    {
        if (move.kind != NcMove::Feed)
            return;
        const NcPlaneAxes axes = ncPlaneAxes(move.plane);
        if (ncAxis(move.start, axes.first) != ncAxis(move.end, axes.first)
            || ncAxis(move.start, axes.second) != ncAxis(move.end, axes.second))
            return;
        const NcPoint &low = ncAxis(move.end, axes.normal) < ncAxis(move.start, axes.normal)
                ? move.end
                : move.start;
        if (!program.holes.isEmpty() && program.holes.constLast().block == move.block
            && sameHole(program.holes.constLast(), low, axes)) {
            ToolpathHole &hole = program.holes.last();
            const double depth = ncAxis(low, axes.normal) * k;
            float *level = axes.normal == 0 ? &hole.x : axes.normal == 1 ? &hole.y : &hole.z;
            *level = std::min(*level, float(depth));
            return;
        }
        program.holes.append(
                {float(low.x * k), float(low.y * k), float(low.z * k), 0.0f, move.block});
        holeTools.append(tool);
    }

    bool sameHole(const ToolpathHole &hole, const NcPoint &p, const NcPlaneAxes &axes) const
    {
        const float at[3] = {hole.x, hole.y, hole.z};
        return at[axes.first] == float(ncAxis(p, axes.first) * k)
                && at[axes.second] == float(ncAxis(p, axes.second) * k);
    }

    void addMove(const NcMove &move)
    {
        if (!drawn(move)) {
            open = false;
            return;
        }
        // An arc's whole sweep, so that a full circle sets its pieces by its own size.
        NcPoint low = move.start, high = move.start;
        ncMoveExtents(move, low, high);
        size.add(low.x, low.y, low.z);
        size.add(high.x, high.y, high.z);
        const bool rapid = move.kind == NcMove::Rapid;
        if (!open || program.runs.constLast().rapid != rapid || !(last == move.start)) {
            program.runs.append({qint32(program.points.size()), 0, rapid});
            append(move.start, move.block);
            ++program.runs.last().count;
        }
        if (move.isArc())
            arcs.append({qint32(program.points.size()), move});
        append(move.end, move.block);
        ++program.runs.last().count;
        last = move.end;
        open = true;
    }

    // The largest distance an arc's pieces may stray from it: a ten-thousandth of the
    // program's size, far under a pixel at any zoom the view allows, and never finer than the
    // unit's thousandth.
    double arcError() const
    {
        double extent = 0;
        for (int i = 0; i < 3; ++i)
            extent = std::max(extent, size.max[i] - size.min[i]);
        return std::max(extent * 1e-4, 1e-3);
    }

    // Each arc's one point becomes its pieces; the points after it move up to make room,
    // from the last arc back, so that each point moves once.
    void cutArcs()
    {
        if (arcs.isEmpty())
            return;
        const double maxError = arcError();
        QList<NcPoint> along;
        QList<qint32> pieces(arcs.size());
        qsizetype added = 0;
        for (qsizetype a = 0; a < arcs.size(); ++a) {
            along.clear();
            ncMovePolyline(arcs[a].move, maxError, along);
            pieces[a] = qint32(along.size());
            added += along.size() - 1;
        }
        // The runs first, while the points still stand where the arcs were found.
        qsizetype a = 0, before = 0; // pieces added by the arcs before the run
        for (ToolpathRun &run : program.runs) {
            for (; a < arcs.size() && arcs[a].point < run.first; ++a)
                before += pieces[a] - 1;
            qsizetype inside = 0;
            for (qsizetype b = a; b < arcs.size() && arcs[b].point < run.first + run.count; ++b)
                inside += pieces[b] - 1;
            run.first += qint32(before);
            run.count += qint32(inside);
        }
        const qsizetype oldSize = program.points.size();
        program.points.resize(oldSize + added);
        ToolpathPoint *points = program.points.data();
        qsizetype from = oldSize; // the points at and after it are in place
        qsizetype to = oldSize + added;
        for (qsizetype b = arcs.size() - 1; b >= 0; --b) {
            const Arc &arc = arcs[b];
            const qsizetype after = from - (arc.point + 1);
            to -= after;
            std::memmove(points + to, points + arc.point + 1,
                         size_t(after) * sizeof(ToolpathPoint));
            along.clear();
            ncMovePolyline(arc.move, maxError, along);
            to -= along.size();
            for (qsizetype i = 0; i < along.size(); ++i) {
                const NcPoint &p = along[i];
                points[to + i] = {float(p.x * k), float(p.y * k), float(p.z * k), arc.move.block};
            }
            from = arc.point;
        }
    }

    struct Arc
    {
        qint32 point; // where its end stands for it, until it is cut into pieces
        NcMove move;
    };

    ToolpathProgram program;
    QList<qint32> holeTools; // the tool of each hole
    QList<std::pair<qint32, qint32>> toolChanges;
    qint32 block = 0; // the block being read
    NcSummaryBuilder summary;
    const double k;
    ToolpathBox size; // of the drawn moves' ends, in the program's own unit
    QList<Arc> arcs;
    NcPoint last;
    bool open = false; // the last run can go on
};

// Hands each block to two builders, so that one reading of a text makes both.
template<typename First, typename Second>
struct BothBuilders
{
    First &first;
    Second &second;
    void add(qint32 line, const NcBlockEffect &effect, const NcMove *moves, qsizetype count)
    {
        first.add(line, effect, moves, count);
        second.add(line, effect, moves, count);
    }
    void warn(qint32 line, const QString &text)
    {
        first.warn(line, text);
        second.warn(line, text);
    }
};

// A program's path with its points multiplied by k, given as in `units` (its own unit when
// none is given); with `stock`, its program for the stock too, read in the same pass.
ToolpathProgram readPath(QByteArrayView text, double k, std::optional<NcUnits> units,
                         std::shared_ptr<const NcStockProgram> *stock = nullptr)
{
    QList<NcBlock> blocks = ncBlocks(text);
    NcMotionReader reader(text);
    PathBuilder builder(&reader.tools, k, blocks.size());
    const NcUnits own = reader.units();
    if (stock) {
        NcStockBuilder stockBuilder(own, units, blocks.size());
        BothBuilders<PathBuilder, NcStockBuilder> both {builder, stockBuilder};
        ncReadBlocksInto(text, blocks, reader, both);
        *stock = std::make_shared<const NcStockProgram>(
                stockBuilder.finish(text, blocks, reader.tools, NcStockCutters()));
    } else {
        ncReadBlocksInto(text, blocks, reader, builder);
    }
    // Only a program that drills needs its tools' sizes.
    QList<double> diameters;
    if (builder.anyHoles()) {
        for (const NcCutter &cutter :
             ncCuttersInComments(text, blocks, reader.tools, builder.changes(), own))
            diameters.append(cutter.diameter);
    }
    return builder.finish(std::move(blocks), reader, units.value_or(own), diameters);
}

// Whether a text holds more than blanks and line ends: a pane of blanks has no stock.
bool holdsProgram(QByteArrayView text)
{
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; });
}

} // namespace

ToolpathProgram toolpathProgram(QByteArrayView text, std::optional<NcUnits> units)
{
    ToolpathProgram program = readPath(text, 1, std::nullopt);
    // A program's unit is known only once it is read (its first G20 or G21 may come late).
    if (units && program.units != *units)
        program = readPath(text, unitFactor(program.units, *units), units);
    return program;
}

qint32 ToolpathProgram::blockAt(qsizetype position) const
{
    const auto after = std::upper_bound(blocks.begin(), blocks.end(), position,
                                        [](qsizetype p, const NcBlock &b) { return p < b.start; });
    return qint32(after - blocks.begin()) - 1;
}

qint32 ToolpathProgram::blockOfLine(qint32 line) const
{
    const auto at = std::lower_bound(blocks.begin(), blocks.end(), line,
                                     [](const NcBlock &b, qint32 l) { return b.line < l; });
    return at == blocks.end() ? -1 : qint32(at - blocks.begin());
}

qint32 ToolpathProgram::blockStartingAt(qsizetype position) const
{
    const qint32 b = blockAt(position);
    return b >= 0 && blocks[b].start == position ? b : -1;
}

std::pair<qint32, qint32> ToolpathProgram::pointsOf(qint32 block) const
{
    const auto byBlock = [](const ToolpathPoint &p, qint32 b) { return p.block < b; };
    auto first = qint32(std::lower_bound(points.begin(), points.end(), block, byBlock)
                        - points.begin());
    const auto end
            = qint32(std::lower_bound(points.begin() + first, points.end(), block + 1, byBlock)
                     - points.begin());
    // A run's first point only says where the block starts.
    while (first < end && startsRun(first))
        ++first;
    return {first, end - 1};
}

bool ToolpathProgram::startsRun(qint32 point) const
{
    const auto run = std::lower_bound(runs.begin(), runs.end(), point,
                                      [](const ToolpathRun &r, qint32 p) { return r.first < p; });
    return run != runs.end() && run->first == point;
}

ToolpathPrograms toolpathPrograms(QByteArrayView text1, QByteArrayView text2,
                                  ToolpathStockPrograms *stocks)
{
    using Program = std::shared_ptr<const ToolpathProgram>;
    const PerSide<QByteArrayView> texts {{text1, text2}};
    auto read = [&](Side side, double k, std::optional<NcUnits> units, bool withStock) {
        const QByteArrayView text = texts[side];
        std::shared_ptr<const NcStockProgram> *stock
                = withStock && stocks && holdsProgram(text) ? &(*stocks)[side] : nullptr;
        return text.isEmpty()
                ? Program()
                : std::make_shared<const ToolpathProgram>(readPath(text, k, units, stock));
    };
    if (stocks)
        *stocks = {};
    // Both at once, file 2 in its own unit until file 1's is known; read again in file 1's
    // where they differ.
    std::future<Program> second
            = BackgroundWork::start([&] { return read(Side::File2, 1.0, std::nullopt, true); });
    ToolpathPrograms programs {{read(Side::File1, 1, std::nullopt, true), second.get()}};
    const Program &first = programs[Side::File1];
    if (first && programs[Side::File2] && programs[Side::File2]->units != first->units) {
        const NcUnits units = first->units;
        // The stock takes file 2 in file 1's unit only where file 1 has a stock: after a pane
        // of blanks it keeps its own.
        programs[Side::File2] = read(Side::File2, unitFactor(programs[Side::File2]->units, units),
                                     units, stocks && (*stocks)[Side::File1]);
    }
    return programs;
}
