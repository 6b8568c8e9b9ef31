#pragma once

#include "ncmotion.h"

#include <QList>

#include <optional>

// A tool's diameter as a comment states it: "(T1 D=2 CR=0 - flat end mill)", "(T3 ENDMILL,
// DIAMETER = 0.25)", "(MSG, Change tool bit to drill size 0.6 mm)". `tool` is the number of the
// tool the comment must name at its start ("T1"), or -1 for a comment that need not name one
// (it stands next to the tool change). Given in `units` (the program's, unless the comment
// names one); nothing where the comment states none.
std::optional<double> toolpathDiameterInComment(QByteArrayView comment, qint64 tool, NcUnits units);

// Each tool's diameter (in `units`), 0 where no comment states it: a comment between the tool
// change before it and its own change (through the change's block) that states a size, else
// one anywhere in the program that names the tool first. `changes` are the blocks that change
// the tool, with the tool each takes.
QList<double> toolpathToolDiameters(QByteArrayView text, const QList<NcBlock> &blocks,
                                    const QList<NcTool> &tools,
                                    const QList<std::pair<qint32, qint32>> &changes, NcUnits units);
