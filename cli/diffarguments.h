#pragma once

#include "ncoptions.h"

#include <QString>
#include <QStringList>

// What the command was asked to do, read from its arguments.
struct DiffArguments
{
    enum class Output { Text, Json, Brief, Blocks, BlocksBrief };
    enum class Colour { Never, Always, Auto };
    enum class Mode { Words, Summary, Motion }; // compare as written, summarise, compare motion

    NcOptions options;
    QStringList tolerances; // the --tolerance specs as given
    Output output = Output::Text;
    Colour colour = Colour::Auto;
    QString file1;
    QString file2; // empty for the summary of one program
    Mode mode = Mode::Words;
    double rapidRate = 0; // --rapid, in the program's unit per minute; 0 for the default
};

// Reads the arguments (the program name first, as main() gets them). --help and --version are
// answered here, on standard output, and end the program with status 0. Otherwise true, or
// false with *error saying in one line what is wrong.
bool readDiffArguments(const QStringList &arguments, DiffArguments &result, QString *error);
