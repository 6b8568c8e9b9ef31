// velkor-diff: compares two NC programs as the window would, for scripts and CI. Exit status as
// diff and cmp: 0 the same, 1 different, 2 trouble.
#include "diffcommand.h"

int main(int argc, char *argv[])
{
    return runDiffCommand(argc, argv);
}
