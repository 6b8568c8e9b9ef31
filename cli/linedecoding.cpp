/*
 * Gives each line of a program read as Windows-1252 its own choice of encoding.
 * readComparedProgram loads the file and passes it to readLineByLine, which turns the text back
 * into bytes, cuts them at line ends and decodes the pieces one by one.
 */
#include "linedecoding.h"

#include "textencoding.h"
#include "textlines.h"

#include <cstring>

using TextLines::isLineEnd;

ProgramFile readLineByLine(const ProgramFile &program)
{
    if (!program.ok || program.encoding != TextEncoding::Windows1252)
        return program;
    // Every byte of the file is one character of the text, so the bytes come back whole.
    QByteArray bytes;
    if (!TextCodec::utf8ToWindows1252(program.text, bytes))
        return program;
    ProgramFile result = program;
    QByteArray &text = result.text;
    text.clear();
    text.reserve(program.text.size());
    const char *p = bytes.constData();
    const char *const end = p + bytes.size();
    while (p < end) {
        const char *lineEnd = p;
        while (lineEnd < end && !isLineEnd(*lineEnd))
            ++lineEnd;
        const QByteArrayView line(p, lineEnd - p);
        // Plain ASCII is valid UTF-8, so such lines take this branch and come out unchanged.
        if (TextCodec::isValidUtf8(line))
            text.append(line);
        else
            TextCodec::appendWindows1252AsUtf8(line, text);
        p = lineEnd;
        // Line ends are copied as they stand, so blank lines survive.
        while (p < end && isLineEnd(*p))
            text.append(*p++);
    }
    return result;
}

ProgramFile readComparedProgram(const QString &path, const QByteArray &rawName)
{
    return readLineByLine(readProgramFile(path, rawName));
}
