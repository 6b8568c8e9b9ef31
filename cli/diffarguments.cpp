/*
 * Turns the command line into a DiffArguments. The argument list is first rewritten into a form
 * QCommandLineParser can take, then parsed, and a chain of readers each fills its part of the
 * result; the first that fails ends the chain with its message in *error. NcOptions::flags()
 * drives the on-or-off comparison choices twice: once to declare them to the parser and once to
 * read them back. The readers' order matters, since readFiles looks at result.mode and the mode
 * and output checks look at what earlier steps stored.
 */
#include "diffarguments.h"
#include "diffoutput.h"
#include "folderwalk.h"
#include "modearguments.h"

#include "picture.h"

#include "motionarguments.h"
#include "stockarguments.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdlib>

namespace {

// QCommandLineParser has no option with an optional value: a bare --color means --color=auto,
// as it does for diff.
QStringList withColourValue(QStringList arguments)
{
    // Starts at 1 to pass over the program name and stops at "--", after which a file may itself
    // be called --color. The whole argument is compared, so --color=always goes through unchanged.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--"))
            break;
        if (arguments[i] == QLatin1String("--color"))
            arguments[i] = QStringLiteral("--color=auto");
    }
    return arguments;
}

// The match is exact, letter case included: "Always" is refused. On false, colour keeps the value
// it had.
bool readColour(const QString &when, DiffArguments::Colour &colour)
{
    static const std::pair<const char *, DiffArguments::Colour> names[] = {
            {"never", DiffArguments::Colour::Never},
            {"always", DiffArguments::Colour::Always},
            {"auto", DiffArguments::Colour::Auto},
    };
    for (const auto &[name, value] : names) {
        if (when == QLatin1String(name)) {
            colour = value;
            return true;
        }
    }
    return false;
}

// A comparison's on-or-off choice as velkor-diff offers it: its names and help come from the one
// list of those choices.
QCommandLineOption flagOption(const char *commandLine)
{
    for (const NcOptions::Flag &flag : NcOptions::flags()) {
        // A choice that is not offered on the command line has a null name; qstrcmp takes null and
        // counts it as different, where strcmp could not be given it.
        if (qstrcmp(flag.commandLine, commandLine) != 0)
            continue;
        QStringList names;
        // The letter goes in first and the long name last: the --blocks error in readOutput takes
        // the last name to show the long form.
        if (flag.commandLineLetter)
            names.append(QLatin1String(flag.commandLineLetter));
        names.append(QLatin1String(flag.commandLine));
        return QCommandLineOption(names, QLatin1String(flag.commandLineHelp));
    }
    // Reached only when a member of Options asks for a name the list lacks. That is a programming
    // error, and since Options is built on each call of readDiffArguments, it ends the program
    // whatever the user typed.
    qFatal("velkor-diff has no choice --%s", commandLine);
}

// The options velkor-diff takes, as its help lists them.
struct Options
{
    QCommandLineOption ignoreBlockNumbers = flagOption("ignore-block-numbers");
    QCommandLineOption ignoreComments = flagOption("ignore-comments");
    QCommandLineOption ignoreSpace = flagOption("ignore-space");
    QCommandLineOption numbersByValue = flagOption("numbers-by-value");
    QCommandLineOption tolerance {
            QStringLiteral("tolerance"),
            QStringLiteral("Values of these addresses are the same when they differ by at most "
                           "the tolerance, e.g. X,Y,Z=0.001 or F=1; a bare 0.001 stands for "
                           "X Y Z A B C U V W I J K R. Repeat for more addresses."),
            QStringLiteral("spec")};
    QCommandLineOption ignoreWordOrder = flagOption("ignore-word-order");
    QCommandLineOption caseSensitive = flagOption("case-sensitive");
    QCommandLineOption json {QStringLiteral("json"),
                             QStringLiteral("Write the report as JSON (schema 1).")};
    QCommandLineOption brief {{QStringLiteral("q"), QStringLiteral("brief")},
                              QStringLiteral("Say only whether the files differ.")};
    QCommandLineOption blocks {
            QStringLiteral("blocks"),
            QStringLiteral("Write the report of the window's Compare: block i against block i, "
                           "\"Line <i> : Similar\" or \"Line <i> : Not similar\".")};
    QCommandLineOption colour {
            QStringLiteral("color"),
            QStringLiteral("Colour the text report: never, always, or auto (on a terminal; "
                           "the default). A bare --color is auto."),
            QStringLiteral("when")};
    QCommandLineOption recursive {
            {QStringLiteral("r"), QStringLiteral("recursive")},
            QStringLiteral("FILE1 and FILE2 are folders: compare the programs in them that have "
                           "the same path, one line per file that differs or is only in one.")};
    QCommandLineOption include {
            QStringLiteral("include"),
            QStringLiteral("With -r, compare the files whose names match the pattern (a pattern "
                           "with a / matches the path in the folder), in place of the NC "
                           "program types %1. Repeat for more patterns.")
                    .arg(ncProgramPatterns().join(QStringLiteral(" "))),
            QStringLiteral("glob")};
    QCommandLineOption allFiles {QStringLiteral("all-files"),
                                 QStringLiteral("With -r, compare every file.")};
    QCommandLineOption gitExternal {
            QStringLiteral("git-external"),
            QStringLiteral("Run as git's external diff: take git's arguments (path old-file "
                           "old-hex old-mode new-file new-hex new-mode) in place of the files, "
                           "and write the report under the path.")};

    // Those that change what counts as the same.
    QList<QCommandLineOption> comparison() const
    {
        // Used both to register these options with the parser and to refuse them beside --blocks.
        // A new option that changes what counts as the same has to be listed here, or the parser
        // will not know it and --blocks will not turn it down.
        return {ignoreBlockNumbers, ignoreComments,  ignoreSpace,  numbersByValue,
                tolerance,          ignoreWordOrder, caseSensitive};
    }
};

bool readFiles(const QStringList &files, DiffArguments &result, QString *error)
{
    // A summary or a stock check can do with one file; the other modes need exactly two. The mode
    // must therefore be settled before this is called.
    const bool one = result.mode == DiffArguments::Mode::Summary
            || result.mode == DiffArguments::Mode::Stock;
    if (files.size() == 2 || (files.size() == 1 && one)) {
        result.file1 = files[0];
        // value(1) gives an empty string when there is one file, where files[1] would be out of
        // range. runSummary takes an empty file2 to mean a single program.
        result.file2 = files.value(1);
        return true;
    }
    *error = files.isEmpty() ? QStringLiteral("two files to compare are needed (see --help)")
            : files.size() == 1
            ? QStringLiteral("a second file to compare with \"%1\" is needed").arg(files[0])
            : QStringLiteral("only two files can be compared; \"%1\" is one too many")
                      .arg(files[2]);
    return false;
}

bool readComparison(const QCommandLineParser &parser, const Options &o, DiffArguments &result,
                    QString *error)
{
    NcOptions &options = result.options;
    // The specs are kept as typed beside the parsed options, because comparePrograms needs them to
    // warn about addresses neither file uses.
    result.tolerances = parser.values(o.tolerance);
    for (const NcOptions::Flag &flag : NcOptions::flags()) {
        // Each choice with a command-line name is assigned, given or not, so the default in
        // NcOptions does not survive for it. An option that turns its choice off gives true when
        // absent (false != true) and false when present (true != true); an ordinary one gives the
        // reverse. Choices without a name keep their default.
        if (flag.commandLine)
            options.*flag.member
                    = parser.isSet(QLatin1String(flag.commandLine)) != flag.commandLineTurnsOff;
    }
    // Repeated --tolerance options add up in the order given. The first one refused stops the
    // reading, and the error quotes it with the reason.
    for (const QString &spec : parser.values(o.tolerance)) {
        QString why;
        if (!options.addTolerance(spec, &why)) {
            *error = QStringLiteral("--tolerance %1: %2").arg(spec, why);
            return false;
        }
    }
    return true;
}

bool readOutput(const QCommandLineParser &parser, const Options &o, DiffArguments &result,
                QString *error)
{
    // The value is looked at only when --color was given; otherwise colour stays Auto, as
    // DiffArguments sets it.
    if (parser.isSet(o.colour) && !readColour(parser.value(o.colour), result.colour)) {
        *error = QStringLiteral("--color takes never, always or auto, not \"%1\"")
                         .arg(parser.value(o.colour));
        return false;
    }
    const bool brief = parser.isSet(o.brief);
    // With --json, --brief and --blocks all given, the message names --brief. Past this point
    // --json stands alone, so the order of the branches below cannot hide a conflict.
    if (parser.isSet(o.json) && (brief || parser.isSet(o.blocks))) {
        *error = QStringLiteral("--json cannot be combined with %1")
                         .arg(brief ? QStringLiteral("--brief") : QStringLiteral("--blocks"));
        return false;
    }
    if (parser.isSet(o.blocks)) {
        // The window's Compare has one rule, letter case ignored as the system's language
        // lowercases; an option that would change it cannot be honoured.
        for (const QCommandLineOption &option : o.comparison()) {
            if (parser.isSet(option)) {
                *error = QStringLiteral("--blocks compares as the window's Compare does and takes "
                                        "no --%1")
                                 .arg(option.names().constLast());
                return false;
            }
        }
        // --blocks with --brief has an output of its own, so it must be tested before plain
        // --brief. With none of the three options, result.output is left as it was.
        result.output = brief ? DiffArguments::Output::BlocksBrief : DiffArguments::Output::Blocks;
    } else if (parser.isSet(o.json)) {
        result.output = DiffArguments::Output::Json;
    } else if (brief) {
        result.output = DiffArguments::Output::Brief;
    }
    return true;
}

} // namespace

bool readDiffArguments(const QStringList &arguments, DiffArguments &result, QString *error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
            "Compares two NC programs block by block, aligned as diff aligns lines,\n"
            "and reports the words that differ.\n"
            "Exit status: 0 no differences, 1 differences, 2 trouble.\n"
            "Folders: velkor-diff -r [options] DIR1 DIR2. As git's diff driver:\n"
            "velkor-diff --git-external [options] PATH OLD-FILE OLD-HEX OLD-MODE NEW-FILE ..."));
    // The same option objects register the options and later look them up, so o has to live until
    // the last reader has run.
    const Options o;
    parser.addOptions(o.comparison());
    parser.addOptions({o.json, o.brief, o.blocks, o.colour});
    parser.addOptions({o.recursive, o.include, o.allFiles, o.gitExternal});
    parser.addOptions(pictureOptions());
    parser.addOptions(motionOptions());
    parser.addOptions(stockOptions());
    parser.addPositionalArgument(QStringLiteral("FILE1"), QStringLiteral("The first program."));
    parser.addPositionalArgument(QStringLiteral("FILE2"), QStringLiteral("The second program."));
    // This also registers --help-all, for which no option object is returned; it is therefore
    // looked up by name further down.
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();

    // The rewrites run from the inside out, colour first. parse() is used rather than process(),
    // which would print its own errors and end the program; here the caller gets the message, and
    // help and version have to be answered by hand.
    if (!parser.parse(withStockValue(withGitSeparator(withColourValue(arguments))))) {
        *error = parser.errorText();
        return false;
    }
    // Written as the reports are, not by Qt, which on Windows shows them in a message box when
    // no console is there to see (a script's pipe, for one).
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all")))
        std::exit(DiffOutput::write(parser.helpText().toUtf8()) ? 0 : 2);
    // Help comes before version when both are given. Either ends the program before files or
    // values are checked, so no file is needed, but an unknown option has already failed in
    // parse(). A failed write exits with 2, the status for trouble.
    if (parser.isSet(version))
        std::exit(DiffOutput::write(QStringLiteral("%1 %2\n")
                                            .arg(QCoreApplication::applicationName(),
                                                 QCoreApplication::applicationVersion())
                                            .toUtf8())
                          ? 0
                          : 2);
    // These four are stored ahead of the chain because it chooses by them how to read the
    // positional arguments.
    result.recursive = parser.isSet(o.recursive);
    result.include = parser.values(o.include);
    result.allFiles = parser.isSet(o.allFiles);
    result.gitExternal = parser.isSet(o.gitExternal);
    // Evaluated left to right, stopping at the first false, so later readers can rely on what
    // earlier ones stored, and a failure leaves result partly filled. --include or --all-files
    // without -r also goes to readModeArguments, not to readFiles. checkModeOutput has to follow
    // readOutput, which settles the output.
    return readMotionArguments(parser, result, error) && readStockArguments(parser, result, error)
            && (result.recursive || result.gitExternal || result.allFiles
                                || !result.include.isEmpty()
                        ? readModeArguments(parser.positionalArguments(), result, error)
                        : readFiles(parser.positionalArguments(), result, error))
            && readComparison(parser, o, result, error) && readOutput(parser, o, result, error)
            && checkModeOutput(result, error) && readPictureOptions(parser, result, error);
}
