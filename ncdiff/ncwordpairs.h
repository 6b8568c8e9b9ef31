#pragma once

#include <QByteArrayView>

#include <utility>
#include <vector>

// How the words of a changed block pair up with those of its partner: in order, each a word of
// file 1 and one of file 2, -1 for a side that lacks it.
using NcWordSteps = std::vector<std::pair<qint32, qint32>>;

// The words of two blocks as compared: each one's form (address and value, or text) and its
// address (empty for text).
struct NcWordForms
{
    std::vector<QByteArrayView> forms1;
    std::vector<QByteArrayView> forms2;
    std::vector<QByteArrayView> keys1;
    std::vector<QByteArrayView> keys2;
};

// In any order: each word of file 1 in turn with the first free word of file 2 of the same
// form, then those left with the first free one of the same address; the words of file 2 left
// over come last.
void ncPairWordsUnordered(const NcWordForms &words, NcWordSteps &steps);

// The same words as hashes: of each form, and of each address in upper case.
struct NcWordHashes
{
    std::vector<quint64> forms1;
    std::vector<quint64> forms2;
    std::vector<quint64> keys1;
    std::vector<quint64> keys2;
};

// In order, for blocks too long for a table of every pair: the same forms aligned as a diff
// aligns lines, then, between those, words of the same address in any letter case aligned the
// same way. Near-linear in the number of words.
void ncPairWordsInOrder(const NcWordHashes &words, NcWordSteps &steps);
