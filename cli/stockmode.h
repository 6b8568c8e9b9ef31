#pragma once

#include "diffarguments.h"

// velkor-diff --stock: reads its one or two files itself, since one is enough, and keeps
// only their moves.
int runStock(const DiffArguments &arguments);
