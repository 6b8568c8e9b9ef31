#pragma once

#include "diffarguments.h"

// velkor-diff -r: the programs of two folders compared pair by pair, on every core. Prints one
// line per file that differs or is only in one folder and a total (or, with --json, one object
// per file); returns the exit status: 0 nothing differs, 1 something does, 2 trouble.
int compareFolders(const DiffArguments &arguments);
