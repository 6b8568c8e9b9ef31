#pragma once

#include "ncdiff.h"

// The compact record of a word that differs, for a difference between the blocks that start at
// base1 in text1 and base2 in text2. False when the word's bytes are not where the record can
// point (then the comparison keeps the word whole).
bool ncWordRecord(const NcWordDifference &word, QByteArrayView text1, qsizetype base1,
                  QByteArrayView text2, qsizetype base2, NcWordRecord &record);
