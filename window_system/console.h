#pragma once

#include <QByteArrayView>

// The little the command needs from the console it runs in.
namespace Console {

// Whether standard output is a terminal that shows colours.
bool stdoutShowsColour();
// Writes bytes to standard output as they are (no line-end translation); false on an error.
bool writeStdout(QByteArrayView bytes);
// One line on standard error.
void writeError(QByteArrayView line);

} // namespace Console
