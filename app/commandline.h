#pragma once

// velkor --help and --version, answered on standard output before any window is made, when one
// of them is the only argument; every other argument names a file to open, as file managers and
// git difftool pass them (a file name may start with a dash). Returns only when nothing was
// asked.
void answerHelpOrVersion(int argc, char *argv[]);
