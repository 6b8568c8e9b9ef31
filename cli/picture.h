#pragma once

#include "diffarguments.h"
#include "programfile.h"

#include <QCommandLineOption>
#include <QCoreApplication>
#include <QList>

#include <memory>

class QCommandLineParser;

// velkor-diff --picture FILE.png|FILE.svg [--picture-size WxH]: the top view of both
// programs' toolpaths, fitted, with the differences of the aligned comparison in colour, drawn
// by the toolpath window's own code.
QList<QCommandLineOption> pictureOptions();
bool readPictureOptions(const QCommandLineParser &parser, DiffArguments &result, QString *error);

// The command's application object. A picture draws text, which needs a GUI application: it
// gets one on the offscreen platform, so no display is needed.
std::unique_ptr<QCoreApplication> diffApplication(int &argc, char **argv);

// Writes the picture; the exit status as for the comparison (0 the same, 1 different, 2
// trouble, with the reason on standard error).
int writePicture(const DiffArguments &a, const ProgramFile &p1, const ProgramFile &p2);
