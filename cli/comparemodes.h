#pragma once

#include "diffarguments.h"
#include "ncrun.h"
#include "programfile.h"

// What the arguments ask of the comparison core: the mode, the options and the rapid rate, for
// one pair and for each pair of -r alike. explainWords: whether the motion's report needs the
// words as written.
NcRequest requestFor(const DiffArguments &arguments, bool explainWords);

// --brief's answer: "Files a.nc and b.nc differ" (in motion, with --motion) when they do;
// returns the exit status.
int briefAnswer(bool different, const DiffArguments &arguments);
// velkor-diff on the two programs read, as written or with --motion: the report (or the answer
// of --brief) on standard output; returns the exit status.
int comparePrograms(const DiffArguments &arguments, const ProgramFile &program1,
                    const ProgramFile &program2);
// velkor-diff --summary: reads its one or two files itself, since one is enough.
int runSummary(const DiffArguments &arguments);
