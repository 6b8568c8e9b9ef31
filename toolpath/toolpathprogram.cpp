#include "toolpathprogram.h"

#include <algorithm>
#include <cmath>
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

// The largest distance an arc's pieces may stray from it: a ten-thousandth of the program's
// size, far under a pixel at any zoom the view allows, and never finer than the unit's
// thousandth.
double arcError(const NcMotion &motion)
{
    ToolpathBox box;
    for (const NcMove &move : motion.moves) {
        if (!drawn(move))
            continue;
        box.add(move.start.x, move.start.y, move.start.z);
        box.add(move.end.x, move.end.y, move.end.z);
    }
    double size = 0;
    for (int i = 0; i < 3; ++i)
        size = std::max(size, box.max[i] - box.min[i]);
    return std::max(size * 1e-4, 1e-3);
}

} // namespace

ToolpathProgram toolpathProgram(NcMotion &&motion, NcUnits units)
{
    ToolpathProgram program;
    program.units = units;
    const double k = unitFactor(motion.units, units);
    const double maxError = arcError(motion);
    program.points.reserve(motion.moves.size() + motion.moves.size() / 8 + 16);
    QList<NcPoint> along;
    auto add = [&](const NcPoint &p, qint32 block) {
        const ToolpathPoint point {float(p.x * k), float(p.y * k), float(p.z * k), block};
        program.points.append(point);
        program.extents.add(point.x, point.y, point.z);
    };
    NcPoint last;
    bool open = false; // the last run can go on
    for (const NcMove &move : std::as_const(motion.moves)) {
        if (!drawn(move)) {
            open = false;
            continue;
        }
        const bool rapid = move.kind == NcMove::Rapid;
        if (!open || program.runs.constLast().rapid != rapid || !(last == move.start)) {
            program.runs.append({qint32(program.points.size()), 0, rapid});
            add(move.start, move.block);
            ++program.runs.last().count;
        }
        along.clear();
        ncMovePolyline(move, maxError, along);
        for (const NcPoint &p : std::as_const(along))
            add(p, move.block);
        program.runs.last().count += qint32(along.size());
        last = move.end;
        open = true;
    }
    program.blocks = std::move(motion.blocks);
    motion = NcMotion();
    return program;
}

qint32 ToolpathProgram::blockAt(qsizetype position) const
{
    const auto after = std::upper_bound(blocks.begin(), blocks.end(), position,
                                        [](qsizetype p, const NcBlock &b) { return p < b.start; });
    return qint32(after - blocks.begin()) - 1;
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

std::array<std::shared_ptr<const ToolpathProgram>, 2> toolpathPrograms(QByteArrayView text1,
                                                                       QByteArrayView text2)
{
    auto motion = [](QByteArrayView text) {
        return text.isEmpty() ? std::optional<NcMotion>() : std::optional(ncMotion(text));
    };
    std::future<std::optional<NcMotion>> second = std::async(std::launch::async, motion, text2);
    std::optional<NcMotion> first = motion(text1);
    std::array<std::shared_ptr<const ToolpathProgram>, 2> programs;
    NcUnits units = NcUnits::Millimetre;
    if (first) {
        units = first->units;
        // While file 1's motion becomes its path, file 2's is still being read.
        programs[0] = std::make_shared<const ToolpathProgram>(toolpathProgram(std::move(*first)));
        first.reset();
    }
    std::optional<NcMotion> other = second.get();
    if (other) {
        if (!programs[0])
            units = other->units;
        programs[1] = std::make_shared<const ToolpathProgram>(
                toolpathProgram(std::move(*other), units));
    }
    return programs;
}
