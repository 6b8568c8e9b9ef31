#pragma once

#include <QByteArray>
#include <QByteArrayView>

// How a file's bytes became text: valid UTF-8 is read as such, anything else as Windows-1252,
// which gives every byte a character so that nothing is lost.
enum class TextEncoding { Utf8, Windows1252 };

namespace TextCodec {

bool isValidUtf8(QByteArrayView bytes);

// How far bytes read so far are valid UTF-8. Unless the bytes are complete, a sequence cut off
// at their end is not invalid: validLength stops before it, for more bytes to finish it.
struct Utf8Scan
{
    qsizetype validLength = 0;
    bool invalid = false; // the bytes at validLength can never be valid UTF-8
    bool nonAscii = false; // the valid part holds a character above U+007F
};
Utf8Scan scanUtf8(QByteArrayView bytes, bool complete);
bool isAscii(QByteArrayView bytes);

// Every byte maps to one character; the five bytes Windows-1252 leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) map to the control characters of the same number, as Windows does.
QByteArray windows1252ToUtf8(QByteArrayView bytes);
void appendWindows1252AsUtf8(QByteArrayView bytes, QByteArray &out);

// The reverse; false when the text holds a character Windows-1252 has no byte for (out is then
// unspecified).
bool utf8ToWindows1252(QByteArrayView utf8, QByteArray &out);

// Where the first character Windows-1252 has no byte for starts, in bytes, and what it is; an
// offset of -1 when there is none. A byte that is not UTF-8 counts as such a character, U+FFFD.
struct Unencodable
{
    qsizetype offset = -1;
    char32_t character = 0;
};
Unencodable firstNotInWindows1252(QByteArrayView utf8);

} // namespace TextCodec
