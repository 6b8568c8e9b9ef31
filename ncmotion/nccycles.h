#pragma once

#include "ncmodal.h"

// The moves of one drilling cycle block (G73, G81 to G89) with the cycle's words in force,
// appended in order, and the position where the tool is left. The block's X Y (or the plane's
// first two axes) are the hole; L repeats it, each repeat one more step under G91. False, with
// nothing made, where the repeats and pecks would make more than kMostCycleFeeds feeds: a
// number in the file does not choose how much work and memory a block takes.
constexpr double kMostCycleFeeds = 100000;
bool ncCycleMoves(const NcModalState &state, const NcWords &words, double scale, qint32 block,
                  QList<NcMove> &moves, NcPoint &position, double &dwell);
