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
// Whether standard error is a terminal, where a progress line can be drawn over.
bool stderrIsTerminal();
// Draws text over the line the cursor is on, on standard error; empty text clears it.
void showProgress(QByteArrayView text);

} // namespace Console
