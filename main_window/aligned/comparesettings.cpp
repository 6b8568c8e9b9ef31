/*
 * Writes the comparison options to QSettings and reads them back, one value for each flag and one
 * text for all the tolerances. The overloads without a settings argument open the user's store and
 * pass it to the others.
 */
#include "aligned/comparesettings.h"

#include <QSettings>

namespace CompareSettings {

namespace {

const QString kTolerances = QStringLiteral("compare/tolerances");

// The flag compareMotion is kept as compare/compareMotion, so renaming a flag loses its saved
// value.
QString key(const NcOptions::Flag &flag)
{
    return QStringLiteral("compare/") + QLatin1String(flag.name);
}

} // namespace

NcOptions load(const QSettings &settings)
{
    NcOptions options;
    // The fallback is the fresh object's own value.
    for (const NcOptions::Flag &flag : NcOptions::flags())
        options.*flag.member = settings.value(key(flag), options.*flag.member).toBool();
    // Written as tolerancesText() writes them; a group that no longer reads is left out.
    const QString tolerances = settings.value(kTolerances).toString();
    // X=0.01 Y=0.02 gives two groups, an empty text none.
    for (const QString &group : tolerances.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        options.addTolerance(group, nullptr);
    return options;
}

void save(QSettings &settings, const NcOptions &options)
{
    for (const NcOptions::Flag &flag : NcOptions::flags())
        settings.setValue(key(flag), options.*flag.member);
    settings.setValue(kTolerances, options.tolerancesText());
}

NcOptions load()
{
    const QSettings settings(QSettings::defaultFormat(), QSettings::UserScope,
                             QStringLiteral("Velkor"), QStringLiteral("Velkor"));
    return load(settings);
}

void save(const NcOptions &options)
{
    QSettings settings(QSettings::defaultFormat(), QSettings::UserScope, QStringLiteral("Velkor"),
                       QStringLiteral("Velkor"));
    save(settings, options);
}

} // namespace CompareSettings
