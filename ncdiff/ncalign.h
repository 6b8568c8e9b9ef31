#pragma once

#include <QList>

#include <functional>
#include <utility>

// Aligns two sequences as a diff aligns lines: the longest run of matched pairs it can find in
// near-linear time, never quadratic.
//
// Each element carries two keys (hashes of its forms): `exact`, equal for elements that are
// surely the same, and `candidate`, equal wherever same() may hold (same() implies equal
// candidates; equal exact keys imply same()). same() need not be transitive, which lets a
// tolerance decide it.
struct NcAlignInput
{
    const quint64 *exact1 = nullptr;
    const quint64 *exact2 = nullptr;
    const quint64 *candidate1 = nullptr;
    const quint64 *candidate2 = nullptr;
    qint32 size1 = 0;
    qint32 size2 = 0;
    std::function<bool(qint32 i, qint32 j)> same; // empty: equal exact keys
    // Optional: for each element of the first sequence, the element of the second with the same
    // exact key when each is the only one of its key on its side, else -1. Saves counting them.
    const qint32 *partner1 = nullptr;
    std::function<bool()> keepGoing; // asked now and then; false stops the work
};

struct NcMatch
{
    qint32 i;
    qint32 j;
    bool operator==(const NcMatch &) const = default;
};

// For each element of the first sequence whose key no other element of either sequence has,
// the index of its one equal in the second (partner1 holds n1 entries, -1 for the others).
void ncUniquePartners(const quint64 *keys1, qint32 n1, const quint64 *keys2, qint32 n2,
                      qint32 *partner1);

// Appends the matched pairs, increasing in both, to matches, offset added to both indices.
// False, with nothing appended, when keepGoing said stop.
bool ncAlign(const NcAlignInput &input, QList<NcMatch> &matches, qint32 offset = 0);
