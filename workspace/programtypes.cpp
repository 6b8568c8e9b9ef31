/*
 * Holds the file kinds as one filter string and derives the pattern list from it.
 */
#include "programtypes.h"

namespace ProgramTypes {

QString dialogFilter()
{
    return QStringLiteral("CNC Files (*.cnc)|*.cnc|NC Files (*.nc)|*.nc");
}

QStringList patterns()
{
    const QStringList parts = dialogFilter().split(QLatin1Char('|'));
    QStringList found;
    // Patterns sit at odd indexes, here 1 and 3.
    for (qsizetype i = 1; i < parts.size(); i += 2)
        found.append(parts[i]);
    return found;
}

} // namespace ProgramTypes
