#pragma once

#include "ncmodal.h"

#include <QList>
#include <QString>

// What the model trusts of a program's numbers. A value beyond what any machine moves (or not
// finite) makes its block not interpreted, so that no position, distance or picture coordinate
// made from it can overflow; a count (pecks, repeats, turns) multiplies the moves only within a
// budget in proportion to the program's size, and is counted in full for length and time.

// The largest magnitude of a written value, and of a position in the program's unit.
inline constexpr double kNcLargestValue = 1e9;
// The slowest feed other than 0, so that a length over a feed (and every sum of them) stays
// finite.
inline constexpr double kNcSmallestFeed = 1e-9;

// How many moves the counts of one program may make: the larger of `floor` and `perByte`
// times its size in bytes, a turn of a helix costing `perTurn` (about as many points as it is
// drawn with). 500,000 moves are some 60 MB; a program's own moves (one or two per block)
// are not counted against it.
struct NcCountBudget
{
    qint64 floor = 500000;
    qint64 perByte = 2;
    qint64 perTurn = 128;
};

// The budget in force. Tests lower it to see a program cut short with few moves.
NcCountBudget &ncCountBudget();

// The moves a program of `bytes` bytes may make from its counts.
qint64 ncCountBudgetFor(qsizetype bytes);

// Why the block read into `step` (its moves at moves[first, end)) must not be interpreted: a
// word the model cannot hold, or a position or figure beyond what a machine could move. Empty
// when the block is within bounds.
QString ncOutOfBounds(const NcWords &words, const NcStep &step, const QList<NcMove> &moves,
                      qsizetype first);
