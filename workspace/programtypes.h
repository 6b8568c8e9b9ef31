#pragma once

#include <QString>
#include <QStringList>

// The kinds of file Velkor takes for NC programs: the open dialog offers them, and
// velkor-diff -r compares the files that match them.
namespace ProgramTypes {

// "CNC Files (*.cnc)|*.cnc|NC Files (*.nc)|*.nc": a description and a pattern, in pairs.
QString dialogFilter();
// The patterns alone, in the dialog's order: "*.cnc", "*.nc".
QStringList patterns();

} // namespace ProgramTypes
