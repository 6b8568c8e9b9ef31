#pragma once

#include "ncmotion.h"
#include "ncstock.h"
#include "ncsummary.h"
#include "side.h"

#include <QList>

#include <array>
#include <memory>
#include <optional>

// One point along a program's drawn path, in the program's unit; the segment that ends here
// belongs to `block`.
struct ToolpathPoint
{
    float x;
    float y;
    float z;
    qint32 block;
};

// Points that follow one another without a break and are drawn alike.
struct ToolpathRun
{
    qint32 first; // into ToolpathProgram::points
    qint32 count;
    bool rapid;
};

// Where a drilling cycle makes a hole: its bottom, and the tool's diameter where a comment
// states it (0 where none does), in the program's drawn unit.
struct ToolpathHole
{
    float x;
    float y;
    float z;
    float diameter;
    qint32 block;
};

struct ToolpathBox
{
    double min[3] = {0, 0, 0};
    double max[3] = {0, 0, 0};
    bool empty = true;
    void add(double x, double y, double z);
};

// What the toolpath view keeps of a program: its blocks (where each stands in the text) and
// the points of its rapid and cutting moves, arcs as short straight pieces. Machine moves are
// left out; each hole a drilling cycle makes is noted besides. Much smaller than the motion
// model: it is made as the program is read, the moves of each block dropped once its points
// are made.
struct ToolpathProgram
{
    QList<NcBlock> blocks;
    QList<ToolpathPoint> points; // in program order, so their blocks never decrease
    QList<ToolpathRun> runs; // in order
    QList<ToolpathHole> holes; // in program order
    ToolpathBox extents;
    NcUnits units = NcUnits::Millimetre;
    // The program's figures (in its own unit, rapids at the default rate), made while its
    // motion model was at hand.
    NcProgramSummary summary;

    // The block that holds the byte at `position` of the text, or the last one before it; -1
    // before the first block.
    qint32 blockAt(qsizetype position) const;
    // The first block that starts on line `line` (1-based) or after it; -1 when none does.
    qint32 blockOfLine(qint32 line) const;
    // The block that starts at exactly this byte, or -1.
    qint32 blockStartingAt(qsizetype position) const;
    // The points of a block's segments, [first, last]; first > last when it draws none. A
    // segment ends at each of them, so the one before `first` is where the block starts.
    std::pair<qint32, qint32> pointsOf(qint32 block) const;
    // Whether point i starts a run (no segment ends there).
    bool startsRun(qint32 point) const;
};

// The path of a program read from its text, its moves made and dropped block by block. `units`
// is the unit to give it in (an inch program beside a millimetre one is converted), its own
// when none is given; arcs are split finely enough for any zoom a user would take.
ToolpathProgram toolpathProgram(QByteArrayView text, std::optional<NcUnits> units = {});

using ToolpathPrograms = PerSide<std::shared_ptr<const ToolpathProgram>>;
// Each program's moves as the stock sweeps them, for the sides that hold a program.
using ToolpathStockPrograms = PerSide<std::shared_ptr<const NcStockProgram>>;

// Both programs' paths, each read on a thread of its own; an empty text gives none. File 2 is
// given in file 1's unit. With `stocks`, the same reading makes each program's stock program
// as ncStockProgram() makes it with no cutters given, the second in the first one's unit (a
// text of blanks gives none), so that the Stock view need not read the texts again.
ToolpathPrograms toolpathPrograms(QByteArrayView text1, QByteArrayView text2,
                                  ToolpathStockPrograms *stocks = nullptr);
