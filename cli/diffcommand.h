#pragma once

struct DiffArguments;

// velkor-diff as a whole: reads the arguments (the program name first, as main() gets them),
// compares the pair, the folders or git's pair they name and writes the answer. Returns the exit
// status as diff and cmp give it: 0 the same, 1 different, 2 trouble.
int runDiffCommand(int argc, char *argv[]);

// One pair of files read, compared and reported: the command's own work.
int compareFiles(const DiffArguments &arguments);
