#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

// Windows-1252 as the system reads it, to check the program's own table against: Qt's codec
// where Qt has one (ICU, on Linux), else on Windows the system's code page 1252 (Qt for
// Windows may be built without ICU); a null string when there is neither.
inline QString systemWindows1252(const QByteArray &bytes)
{
    QStringDecoder decoder("windows-1252");
    if (decoder.isValid())
        return decoder.decode(bytes);
#ifdef Q_OS_WIN
    const int size = int(bytes.size());
    const int length = MultiByteToWideChar(1252, 0, bytes.constData(), size, nullptr, 0);
    QString text(length, Qt::Uninitialized);
    MultiByteToWideChar(1252, 0, bytes.constData(), size, reinterpret_cast<wchar_t *>(text.data()),
                        length);
    return bytes.isEmpty() ? QStringLiteral("") : text;
#else
    return QString();
#endif
}
