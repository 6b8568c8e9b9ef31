#pragma once

#include "filesource.h"
#include "panetext.h"
#include "textencoding.h"

#include <QString>

// Text-mode line input of a whole file into a pane. A line ends at a carriage return or at a
// carriage return followed by a line feed; a bare line feed is part of the line, and a last line
// without an ending still counts. The pane gets each line followed by CR LF.
//
// A file that is valid UTF-8 is read as UTF-8, anything else as Windows-1252. The file is read
// a piece at a time, so no copy of the whole file is held besides the pane's own.
struct LinesRead
{
    bool ok = false;
    qint32 count = 0;
    TextEncoding encoding = TextEncoding::Utf8;
    QString error; // when not ok; the pane is then cleared
};

LinesRead readLines(FileSource &file, PaneText &pane, qint32 lineLimit);
