#pragma once

#include "ncoptions.h"

class QSettings;

// The comparison options as they are remembered between runs, under "compare/".
namespace CompareSettings {

// Values missing from the settings, or unreadable, keep their defaults.
NcOptions load(const QSettings &settings);
void save(QSettings &settings, const NcOptions &options);

// The user's settings of Velkor.
NcOptions load();
void save(const NcOptions &options);

} // namespace CompareSettings
