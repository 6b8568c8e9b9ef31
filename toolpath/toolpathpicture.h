#pragma once

#include "toolpathscene.h"

#include <QSize>
#include <QString>

class QFileDevice;

// Writes the top view of the scene, fitted, as a picture of `size` pixels into the open file:
// an SVG, or a PNG. False, with *error saying why, when the file cannot be written.
bool writeToolpathPicture(const ToolpathScene &scene, QSize size, QFileDevice &file, bool svg,
                          QString *error);
