#pragma once

#include <QtGlobal>

// Memory settings for documents of tens or hundreds of megabytes. Call first thing in main().
//
// Huge pages: a loaded file, its pane and the report are each tens of megabytes for CAM output.
// In huge pages, filling them costs one page fault per 2 MB instead of one per 4 KB: the editor
// clears a 50 MB document in about 8 ms instead of 37, and opening and comparing two
// five-million-line programs takes about a quarter less time. The C library reads this setting
// only as a program starts, so the first call starts the program again with it set; where that
// cannot be done the program simply goes on without. Nothing in the running program can do the
// same: the editor allocates and clears a document's buffer in one call, before any address of
// it is handed out to be advised.
//
// Freed memory kept for reuse: the C library gives blocks above 32 MB back to the system as
// soon as they are freed, and the next such block comes as fresh pages that the system has to
// clear first. Every load and every Compare replaces a document of much the same size (a
// program opened again, the report written again), so the program keeps freed memory and fills
// it again instead. Memory held after large documents are gone stays with the program, never
// more than the most it used at once.
//
// Settings the user has made for either through the C library's own variables stand.
// Both are glibc's on Linux; what Windows does instead is said where it is done.
void applyMemorySettings(char **argv);

// Gives what has been freed back to the system: after a comparison's results are replaced, the
// next one may be much smaller, and what the last one held is not kept for it.
void releaseFreedMemory();

// The machine's memory in bytes; 0 where it cannot be told.
qint64 machineMemoryBytes();
