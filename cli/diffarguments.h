#pragma once

#include "ncoptions.h"
#include "stocksettings.h"

#include <QSize>
#include <QString>
#include <QStringList>

// What the command was asked to do, read from its arguments.
struct DiffArguments
{
    enum class Output { Text, Json, Brief, Blocks, BlocksBrief, Picture };
    enum class Colour { Never, Always, Auto };
    // compare as written, summarise, compare motion, compare the stock left
    enum class Mode { Words, Summary, Motion, Stock };

    NcOptions options;
    QStringList tolerances; // the --tolerance specs as given
    Output output = Output::Text;
    Colour colour = Colour::Auto;
    QString file1;
    QString file2; // empty for the summary of one program
    Mode mode = Mode::Words;
    double rapidRate = 0; // --rapid, in the program's unit per minute; 0 for the default
    // The names' bytes as the system gave them, where they do not survive being read as text.
    QByteArray rawFile1;
    QByteArray rawFile2;
    // -r: file1 and file2 are folders, compared file by file.
    bool recursive = false;
    QStringList include; // file-name patterns for -r; empty: the program types
    bool allFiles = false;
    // --git-external: file1 and file2 come from git's arguments for one path.
    bool gitExternal = false;
    QStringList gitArguments; // as git gives them: 1, 7 or 9
    // How the report names the files where that is not as given: git's "a/" and "b/" paths.
    QString label1;
    QString label2;
    QString name1() const { return label1.isEmpty() ? file1 : label1; }
    QString name2() const { return label2.isEmpty() ? file2 : label2; }
    QString picture; // --picture: the file to write
    QByteArray rawPicture; // its name's bytes, where they do not survive being read as text
    QSize pictureSize {1200, 900};
    StockSettings stock; // --stock
};

// Reads the arguments (the program name first, as main() gets them). --help and --version are
// answered here, on standard output, and end the program with status 0. Otherwise true, or
// false with *error saying in one line what is wrong.
bool readDiffArguments(const QStringList &arguments, DiffArguments &result, QString *error);
