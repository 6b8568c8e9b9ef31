#include "programfile.h"

#include "filesource.h"
#include "linereader.h"
#include "panetext.h"

#include <limits>

ProgramFile readProgramFile(const QString &path)
{
    ProgramFile program;
    DiskFileSource file;
    if (!file.open(path)) {
        program.error = file.errorString();
        return program;
    }
    BytesPane pane(program.text);
    const LinesRead read = readLines(file, pane, std::numeric_limits<qint32>::max());
    file.close();
    program.ok = read.ok;
    program.lines = read.count;
    program.error = read.error;
    return program;
}
