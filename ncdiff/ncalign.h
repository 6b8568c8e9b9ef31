#pragma once

#include <QList>

#include <functional>
#include <utility>

// Aligns two sequences as a diff aligns lines: the longest run of matched pairs it can find in
// near-linear time, never quadratic.
//
// Each element carries two class ids (dense, below the given counts): `exact`, equal for
// elements that are surely the same, and `candidate`, equal wherever same() may hold (same()
// implies equal candidates; equal exact ids imply same()). same() need not be transitive, which
// lets a tolerance decide it.
struct NcAlignInput
{
    const quint32 *exact1 = nullptr;
    const quint32 *exact2 = nullptr;
    const quint32 *candidate1 = nullptr;
    const quint32 *candidate2 = nullptr;
    qint32 size1 = 0;
    qint32 size2 = 0;
    quint32 exactClasses = 0;
    quint32 candidateClasses = 0;
    std::function<bool(qint32 i, qint32 j)> same; // empty: equal exact ids
    // Optional: for each element of the first sequence, the element of the second with the same
    // exact id when each is the only one of its id on its side, else -1. Saves counting them.
    const qint32 *partner1 = nullptr;
    std::function<bool()> keepGoing; // asked now and then; false stops the work
};

struct NcMatch
{
    qint32 i;
    qint32 j;
};

// The matched pairs, increasing in both; empty and *stopped set when keepGoing said stop.
QList<NcMatch> ncAlign(const NcAlignInput &input, bool *stopped = nullptr);
