#pragma once

#include "programfile.h"

// A program as the aligned comparison reads it. The window reads a file that is not valid UTF-8
// wholly as Windows-1252, so one stray byte on line 3 would make line 1's "(café)" read
// "(cafÃ©)" and differ from the same bytes in a file of UTF-8. Here each line of such a file is
// read again on its own: as UTF-8 where it is valid UTF-8, else as Windows-1252; the same bytes
// then read the same in both files. A file of UTF-8 is as the window reads it.
//
// A file that starts with a UTF-16 byte-order mark is refused: its text would read as noise.
ProgramFile readLineByLine(const ProgramFile &program);

// A program read from disk and so, for every comparison but the window's Compare: of one pair,
// of each pair under -r, and for the summary alike.
ProgramFile readComparedProgram(const QString &path, const QByteArray &rawName = {});
