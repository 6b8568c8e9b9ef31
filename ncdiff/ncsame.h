#pragma once

#include "ncoptions.h"

#include <QByteArrayView>

// Whether ncCompare would find no difference at all, told without aligning: the programs are
// the same exactly when their blocks (less those of nothing the options count) are the same one
// for one, in order. It stops at the first pair that differs and holds no more than the two
// lists of blocks, which is all -q needs.
bool ncSame(QByteArrayView text1, QByteArrayView text2, const NcOptions &options);
