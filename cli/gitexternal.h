#pragma once

#include "diffarguments.h"

// velkor-diff as git's external diff driver (diff.<driver>.command "velkor-diff --git-external"):
// a line naming the path as git's own diff does ("velkor-diff a/prog.nc b/prog.nc", /dev/null for
// the side of an added or removed file), then the report of compareFiles on git's two files.
// git stops at an external diff that does not end with 0, so differences end with 0 here too,
// and only trouble with 2. Under git difftool the path is handed on to the difftool.
int gitExternalDiff(const DiffArguments &arguments,
                    int (*compareFiles)(const DiffArguments &arguments));
