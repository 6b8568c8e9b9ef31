#pragma once

#include "diffarguments.h"
#include "ncdiff.h"
#include "programfile.h"
#include "toolpathprogram.h"

#include <QCommandLineOption>
#include <QCoreApplication>
#include <QList>

#include <memory>

class QCommandLineParser;
class QFile;

// velkor-diff --picture FILE.png|FILE.svg [--picture-size WxH]: the top view of both
// programs' toolpaths, fitted, with the differences of the aligned comparison in colour, drawn
// by the toolpath window's own code.
QList<QCommandLineOption> pictureOptions();
bool readPictureOptions(const QCommandLineParser &parser, DiffArguments &result, QString *error);

// The bytes of --picture's file name as the system gave them, where the name does not survive
// being read as text; empty otherwise.
QByteArray pictureNameBytes(const QString &decoded, int argc, char **argv,
                            const char *option = "--picture");

// Opens a picture's file for writing, by its name's bytes where they are given.
bool openPictureFile(const QString &name, const QByteArray &raw, QFile &file, QString *why);

// The command's application object. A picture draws text, which needs a GUI application: it
// gets one on the offscreen platform, so no display is needed.
std::unique_ptr<QCoreApplication> diffApplication(int &argc, char **argv);

// Writes the picture of the programs (file 2's none for the summary of one) with the
// differences marked; false, with the reason on standard error, when it cannot.
bool drawPicture(const DiffArguments &a, const ToolpathPrograms &programs,
                 const NcComparison *differences);

// The picture of the aligned comparison, in place of its report; the exit status as for the
// comparison (0 the same, 1 different, 2 trouble).
int writePicture(const DiffArguments &a, const ProgramFile &p1, const ProgramFile &p2);
