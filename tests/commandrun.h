#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// A command run to its end as a script runs it: its exit status and what it wrote.
struct CommandRun
{
    int status = -1; // -1: it did not start or did not end normally within the time
    QByteArray out;
    QByteArray err;
};

inline CommandRun runCommand(const QString &program, const QStringList &arguments,
                             const QString &workingDirectory = {})
{
    QProcess process;
    process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    CommandRun result;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        qWarning("%s did not end normally", qPrintable(program));
        return result;
    }
    result.status = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}
