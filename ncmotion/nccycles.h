#pragma once

#include "ncmodal.h"

// The moves of one drilling cycle block (G73, G81 to G89) with the cycle's words in force,
// appended in order, and the position where the tool is left. The block's X Y (or the plane's
// first two axes) are the hole; L repeats it, each repeat one more step under G91. Pecks and
// repeats beyond `budget` (moves, taken from it) are counted in the moves' undrawn lengths and
// the dwell, with a warning, not drawn.
void ncCycleMoves(const NcModalState &state, const NcWords &words, double scale, qint32 block,
                  QList<NcMove> &moves, NcPoint &position, double &dwell, qint64 &budget,
                  QList<QString> &warnings);
