#pragma once

#include "ncmotion.h"

#include <utility>
#include <vector>

// One block of a hunk, as pairing sees it.
struct NcPairingBlock
{
    bool moves = false; // blocks that move pair only with blocks that move
    qint32 kind = -1; // G0 to G3, machine, or a cycle's G code
    NcPoint end; // in the unit both sides are compared in
};

// Hunks of more block pairs than this are paired by position.
constexpr qint64 kNcPairCells = qint64(1) << 20;

// Whether ncPairHunk pairs a hunk of n blocks against m by position, without looking at them.
inline bool ncPairedByPosition(qint64 n, qint64 m, qint64 maxCells = kNcPairCells)
{
    return n * m > maxCells;
}

// Pairs the blocks of one hunk: as many pairs as the blocks allow, then as few pairs of another
// kind, then the smallest sum of the distances between paired ends. Where the counts are equal
// that keeps each block with the one at its place in the sequence, whatever lies nearer; where
// one side has more, the blocks left over are those whose leaving out brings the ends closest.
// Pairs come increasing in both indices. A hunk of more than maxCells block pairs is paired
// by position.
std::vector<std::pair<qint32, qint32>> ncPairHunk(const std::vector<NcPairingBlock> &blocks1,
                                                  const std::vector<NcPairingBlock> &blocks2,
                                                  qint64 maxCells = kNcPairCells);
