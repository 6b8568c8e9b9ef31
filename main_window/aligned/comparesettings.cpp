#include "comparesettings.h"

#include <QSettings>

namespace CompareSettings {

namespace {

struct Flag
{
    const char *key;
    bool NcOptions::*member;
};

constexpr Flag kFlags[] = {
        {"compare/ignoreCase", &NcOptions::ignoreCase},
        {"compare/ignoreSpaces", &NcOptions::ignoreSpaces},
        {"compare/ignoreBlockNumbers", &NcOptions::ignoreBlockNumbers},
        {"compare/ignoreComments", &NcOptions::ignoreComments},
        {"compare/numbersByValue", &NcOptions::numbersByValue},
        {"compare/ignoreWordOrder", &NcOptions::ignoreWordOrder},
        {"compare/compareMotion", &NcOptions::compareMotion},
};

const QString kTolerances = QStringLiteral("compare/tolerances");

} // namespace

NcOptions load(const QSettings &settings)
{
    NcOptions options;
    for (const Flag &flag : kFlags)
        options.*flag.member
                = settings.value(QLatin1String(flag.key), options.*flag.member).toBool();
    // Written as tolerancesText() writes them; a group that no longer reads is left out.
    const QString tolerances = settings.value(kTolerances).toString();
    for (const QString &group : tolerances.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        options.addTolerance(group, nullptr);
    return options;
}

void save(QSettings &settings, const NcOptions &options)
{
    for (const Flag &flag : kFlags)
        settings.setValue(QLatin1String(flag.key), options.*flag.member);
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
