#pragma once

#include "toolpathscene.h"

#include <QSize>
#include <QString>

// Writes the top view of the scene, fitted, as a picture of `size` pixels: an SVG when the
// path ends in ".svg" (any letter case), otherwise a PNG. False, with *error saying why, when
// the file cannot be written.
bool writeToolpathPicture(const ToolpathScene &scene, QSize size, const QString &path,
                          QString *error);
