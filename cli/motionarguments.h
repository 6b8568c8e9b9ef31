#pragma once

#include "diffarguments.h"

#include <QCommandLineParser>

// The options of the modes that read what the programs make the machine do: --summary,
// --motion and the rapid rate they time rapids at.
QList<QCommandLineOption> motionOptions();
bool readMotionArguments(const QCommandLineParser &parser, DiffArguments &result, QString *error);
