#pragma once

#include "ncdiff.h"
#include "toolpathprogram.h"

#include <QList>

// What a difference's mark on the path says about its block, as the panes' marks say it.
enum class ToolpathMark : quint8 {
    Changed, // the other file has the block in another form
    OnlyHere, // the other file lacks it
    WithinTolerance, // the same as the other file's only within tolerance
};

struct ToolpathMarkedBlock
{
    qint32 block; // into the program's blocks
    ToolpathMark kind;
};

// The blocks of one side that a comparison marks, as blocks of
// that side's path. The comparison must have been made on the text the program was read from.
QList<ToolpathMarkedBlock> toolpathMarks(const NcComparison &comparison, Side side,
                                         const ToolpathProgram &program);
