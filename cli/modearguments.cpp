/*
 * Checks the command line of -r and --git-external and fills in the files to compare.
 * withGitSeparator works on the whole argument list and has to run before options are read from
 * it; readModeArguments then takes the positional arguments that are left. checkModeOutput goes by
 * the recursive and output fields, so both must be set before it is called.
 */
#include "modearguments.h"

#include <QRegularExpression>

namespace {

// git's arguments for a changed path: path old-file old-hex old-mode new-file new-hex new-mode,
// and for a renamed one the new path and git's account of the rename after them.
constexpr qsizetype kGitArguments = 7;
constexpr qsizetype kGitRenameArguments = 9;

// Takes full names only, 40 or 64 hex digits in lower case; an abbreviated name fails, and
// gitShaped with it.
bool isObjectName(const QString &text)
{
    // "." stands for the side that does not exist.
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{40}([0-9a-f]{24})?$"));
    return text == QLatin1String(".") || hex.match(text).hasMatch();
}

bool isMode(const QString &text)
{
    static const QRegularExpression octal(QStringLiteral("^[0-7]{6}$"));
    return text == QLatin1String(".") || octal.match(text).hasMatch();
}

// Whether the arguments from first on are git's seven for one path.
bool gitShaped(const QStringList &arguments, qsizetype first)
{
    // first is negative when there are fewer arguments than git passes. Testing it before the rest
    // keeps the indexing inside the list, and index 0 is never taken for the path.
    return first >= 1 && isObjectName(arguments[first + 2]) && isMode(arguments[first + 3])
            && isObjectName(arguments[first + 5]) && isMode(arguments[first + 6]);
}

} // namespace

QStringList withGitSeparator(QStringList arguments)
{
    if (!arguments.contains(QLatin1String("--git-external"))
        || arguments.contains(QLatin1String("--")))
        return arguments;
    // The command and --git-external followed by git's seven make 9 arguments: a count of 9 gives
    // first = 0, which is refused, then 7 gives first = 2 and "--" goes in there, before the path.
    // When neither count fits, as for a lone unmerged path, the list stays as it is.
    for (const qsizetype count : {kGitRenameArguments, kGitArguments}) {
        const qsizetype first = arguments.size() - count;
        if (gitShaped(arguments, first)) {
            arguments.insert(first, QStringLiteral("--"));
            break;
        }
    }
    return arguments;
}

bool readModeArguments(const QStringList &positional, DiffArguments &result, QString *error)
{
    if (result.gitExternal) {
        if (result.recursive) {
            *error = QStringLiteral("--git-external compares one path and takes no -r");
            return false;
        }
        const qsizetype n = positional.size();
        if (n != 1 && n != kGitArguments && n != kGitRenameArguments) {
            *error = QStringLiteral("--git-external takes git's arguments: path old-file old-hex "
                                    "old-mode new-file new-hex new-mode (%1 given)")
                             .arg(n);
            return false;
        }
        result.gitArguments = positional;
        // A lone argument leaves file1 and file2 untouched; gitExternalDiff then answers from
        // gitArguments alone.
        if (n > 1) {
            result.file1 = positional[1];
            result.file2 = positional[4];
        }
        return true;
    }
    // An ordinary run on two files would fail here, with a message naming --include, so callers
    // come here only for the options of these modes.
    if (!result.recursive) {
        *error = QStringLiteral("%1 chooses the files of -r, which is not given")
                         .arg(result.allFiles ? QStringLiteral("--all-files")
                                              : QStringLiteral("--include"));
        return false;
    }
    if (result.allFiles && !result.include.isEmpty()) {
        *error = QStringLiteral("--all-files takes every file; it cannot be combined with "
                                "--include");
        return false;
    }
    if (positional.size() != 2) {
        *error = positional.size() < 2
                ? QStringLiteral("-r compares two folders: DIR1 and DIR2 are needed")
                : QStringLiteral("-r compares two folders; \"%1\" is one too many")
                          .arg(positional[2]);
        return false;
    }
    result.file1 = positional[0];
    result.file2 = positional[1];
    return true;
}

bool checkModeOutput(const DiffArguments &result, QString *error)
{
    const bool blocks = result.output == DiffArguments::Output::Blocks
            || result.output == DiffArguments::Output::BlocksBrief;
    if (result.recursive && blocks) {
        *error = QStringLiteral("--blocks writes one pair's report and cannot be combined with -r");
        return false;
    }
    return true;
}
