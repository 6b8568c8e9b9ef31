#pragma once

#include <QByteArrayView>
#include <QString>

// How velkor-diff ends a run: one line on standard error, or the report on standard output.
namespace DiffOutput {
// "velkor-diff: " and the message, on one line of standard error.
void complain(const QString &message);
// The bytes on standard output; false (and said on standard error) when they cannot be written.
bool write(QByteArrayView bytes);
} // namespace DiffOutput
