/*
 * Opens a file by its raw name bytes or else its path, and reads its lines through a pane into
 * program.text. Each early return leaves ok false.
 */
#include "programfile.h"

#include "filenamebytes.h"
#include "filesource.h"
#include "linereader.h"
#include "panetext.h"

#include <limits>

ProgramFile readProgramFile(const QString &path, const QByteArray &rawName)
{
    ProgramFile program;
    DiskFileSource file;
    if (!rawName.isEmpty()) {
        // Fills in program.error itself, so a negative handle needs no message here.
        const int handle = FileNameBytes::openForReading(rawName, &program.error);
        if (handle < 0)
            return program;
        if (!file.openHandle(handle)) {
            program.error = file.errorString();
            return program;
        }
    } else if (!file.open(path)) {
        program.error = file.errorString();
        return program;
    }
    BytesPane pane(program.text);
    // The limit is the largest count the qint32 lines field can hold.
    const LinesRead read = readLines(file, pane, std::numeric_limits<qint32>::max());
    file.close();
    program.ok = read.ok;
    program.lines = read.count;
    program.error = read.error;
    return program;
}
