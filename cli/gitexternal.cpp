#include "gitexternal.h"

#include "diffoutput.h"
#include "exitstatus.h"

#include <QProcess>

namespace {

QString side(const QString &file, const QString &prefix, const QString &path)
{
    return file == QLatin1String("/dev/null") ? file : prefix + path;
}

// git difftool runs git diff with its own helper as the external diff, and git diff then runs
// the path's diff driver in its place. The path goes on to the helper, so that git difftool
// opens the pair in the difftool and not here.
bool askedByDifftool()
{
    return qgetenv("GIT_EXTERNAL_DIFF") == "git-difftool--helper";
}

} // namespace

int gitExternalDiff(const DiffArguments &arguments,
                    int (*compareFiles)(const DiffArguments &arguments))
{
    const QStringList &git = arguments.gitArguments;
    if (askedByDifftool())
        return QProcess::execute(QStringLiteral("git"),
                                 QStringList {QStringLiteral("difftool--helper")} + git);
    const QString path = git.value(0);
    if (git.size() == 1) {
        // git names a path that is being merged and has no two sides yet.
        const QByteArray line
                = QStringLiteral("velkor-diff %1: unmerged, not compared\n").arg(path).toUtf8();
        return DiffOutput::write(line) ? 0 : ExitStatus::Trouble;
    }
    // A renamed file's new path comes after git's seven arguments.
    const QString newPath = git.size() > 7 ? git[7] : path;
    // The report names the files as the header does, not by git's temporary copies.
    DiffArguments named = arguments;
    named.label1 = side(arguments.file1, QStringLiteral("a/"), path);
    named.label2 = side(arguments.file2, QStringLiteral("b/"), newPath);
    const QByteArray header
            = QStringLiteral("velkor-diff %1 %2\n").arg(named.label1, named.label2).toUtf8();
    if (!DiffOutput::write(header))
        return ExitStatus::Trouble;
    return compareFiles(named) == ExitStatus::Trouble ? ExitStatus::Trouble : 0;
}
