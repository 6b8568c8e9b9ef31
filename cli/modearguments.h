#pragma once

#include "diffarguments.h"

// The arguments of velkor-diff's other ways of being run: -r on two folders, and git's external
// diff driver.

// git gives an external diff its arguments after the command's own, and a path may start with
// a dash: "--" goes in before them, so that they are never read as options.
QStringList withGitSeparator(QStringList arguments);

// The folders of -r, or git's arguments for --git-external, into result; false with *error
// when they are not what the mode takes.
bool readModeArguments(const QStringList &positional, DiffArguments &result, QString *error);

// What the chosen output and mode cannot do together.
bool checkModeOutput(const DiffArguments &result, QString *error);
