/*
 * Compares a lone argument with five fixed spellings and, on a match, builds a short-lived core
 * application and a parser that prints the answer and exits.
 */
#include "commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>
#include <cstring>
#include <iterator>

void answerHelpOrVersion(int argc, char *argv[])
{
    static const char *const asked[] = {"-h", "--help", "--help-all", "-v", "--version"};
    // The count is tested first, so argv[1] exists when strcmp reads it. With "velkor -h a.nc"
    // argc is 3, and both words stay file names.
    if (argc != 2 || std::none_of(std::begin(asked), std::end(asked), [&](const char *option) {
            return std::strcmp(argv[1], option) == 0;
        }))
        return;
    // Built only on a match: a process may hold one application object at a time, and this kind
    // needs no display.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velkor"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELKOR_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
            "Opens two NC programs side by side in editable panes and compares them.\n"
            "FILE1 opens in the left pane and FILE2 in the right one; every argument other\n"
            "than these options names a file."));
    parser.addPositionalArgument(QStringLiteral("FILE1"),
                                 QStringLiteral("The program for the left pane."), "[FILE1]");
    parser.addPositionalArgument(QStringLiteral("FILE2"),
                                 QStringLiteral("The program for the right pane."), "[FILE2]");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.process(app); // answers and ends the program
}
