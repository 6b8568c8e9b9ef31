#pragma once

#include "filesource.h"
#include "panetext.h"
#include "textencoding.h"

#include <QString>

// Text-mode line input of a whole file into a pane. A line ends at a carriage return or at a
// carriage return followed by a line feed; a bare line feed is part of the line, and a last line
// without an ending still counts. The pane gets each line followed by CR LF, or the file's bytes
// with their line ends as they stand, so that saving writes back what was read.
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

enum class LineEnds {
    CrLf, // every line followed by CR LF: the text Compare reads
    Kept, // as the file has them
};

LinesRead readLines(FileSource &file, PaneText &pane, qint32 lineLimit,
                    LineEnds ends = LineEnds::CrLf);

// The text as readLines(..., LineEnds::CrLf) would have given it: the text itself when each of
// its lines already ends in CR LF, which needs no copy, else a copy made in storage.
QByteArrayView linesEndedInCrLf(QByteArrayView text, QByteArray &storage);

// The line end that a line typed into this text should get: the text's first, or CR LF when it
// has none.
QByteArrayView firstLineEnd(QByteArrayView text);
