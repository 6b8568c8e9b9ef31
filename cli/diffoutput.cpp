/*
 * Sends reports and complaints out through Console, a failed report write becoming a complaint
 * itself.
 */
#include "diffoutput.h"

#include "console.h"

namespace DiffOutput {

void complain(const QString &message)
{
    QString line = QStringLiteral("velkor-diff: ") + message;
    // A message may quote a file name that holds a newline.
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    Console::writeError(line.toUtf8());
}

bool write(QByteArrayView bytes)
{
    if (Console::writeStdout(bytes))
        return true;
    complain(QStringLiteral("cannot write the report to standard output"));
    return false;
}

} // namespace DiffOutput
