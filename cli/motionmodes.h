#pragma once

#include "diffarguments.h"
#include "programfile.h"

// velkor-diff --summary: reads its one or two files itself, since one is enough.
int runSummary(const DiffArguments &arguments);
// velkor-diff --motion on the two programs read.
int runMotion(const DiffArguments &arguments, const ProgramFile &program1,
              const ProgramFile &program2);
