#pragma once

// Backs the program's large buffers with huge pages. A loaded file lives in memory several times
// over while it is read and handed to its pane, tens of megabytes each for CAM output; in huge
// pages, filling them costs one page fault per 2 MB instead of one per 4 KB, which makes
// opening and comparing million-line programs about a third faster. The C library reads this
// setting only as a program starts, so the first call starts the program again with it set;
// where that cannot be done the program simply goes on without. Call first thing in main().
void useLargePages(char **argv);
