#pragma once

#include "textencoding.h"

#include <QByteArrayView>
#include <QString>

namespace TextFile {

// Writes UTF-8 text to path in the given encoding, all or nothing: on any failure the file on
// disk stays exactly as it was. Returns an empty string on success, else what went wrong.
QString write(const QString &path, QByteArrayView utf8, TextEncoding encoding);

} // namespace TextFile
