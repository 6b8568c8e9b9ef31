#pragma once

#include <QByteArray>
#include <QByteArrayView>

// How a file's bytes became text: valid UTF-8 is read as such, anything else as Windows-1252,
// which gives every byte a character so that nothing is lost.
enum class TextEncoding { Utf8, Windows1252 };

namespace TextCodec {

bool isValidUtf8(QByteArrayView bytes);
bool isAscii(QByteArrayView bytes);

// Every byte maps to one character; the five bytes Windows-1252 leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) map to the control characters of the same number, as Windows does.
QByteArray windows1252ToUtf8(QByteArrayView bytes);

// The reverse; false when the text holds a character Windows-1252 has no byte for (out is then
// unspecified).
bool utf8ToWindows1252(QByteArrayView utf8, QByteArray &out);

} // namespace TextCodec
