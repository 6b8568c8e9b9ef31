#pragma once

#include "toolpathscene.h"

#include <QSize>
#include <QString>

#include <QImage>

#include <functional>
#include <optional>

class QPainter;

class QFileDevice;

// Writes the scene as a picture of `size` pixels, as `camera` shows it (none: the top view,
// fitted): an SVG when the path ends in ".svg" (any letter case), otherwise a PNG. False, with
// *error saying why, when the file cannot be written.
bool writeToolpathPicture(const ToolpathScene &scene, QSize size, const QString &path,
                          QString *error, const std::optional<ToolpathCamera> &camera = {});
// The same into a file already open (an SVG or a PNG as `svg` says), for a name that only its
// bytes can open.
bool writeToolpathPicture(const ToolpathScene &scene, QSize size, QFileDevice &file, bool svg,
                          QString *error, const std::optional<ToolpathCamera> &camera = {});
// True, with *error saying why, where this build cannot write an SVG (made without Qt SVG) and
// one is asked for: to be asked before a file is made.
bool toolpathRefusesSvg(bool svg, QString *error);
// A picture that `paint` draws, `size` pixels, written into the open file as an SVG (titled
// `title`) or a PNG: what every picture Velkor writes goes through.
bool writePaintedPicture(QSize size, QFileDevice &file, bool svg, const QString &title,
                         const std::function<void(QPainter &)> &paint, QString *error);
// The same picture in memory.
QImage toolpathImage(const ToolpathScene &scene, QSize size,
                     const std::optional<ToolpathCamera> &camera = {});
