#pragma once

#include <QString>

// The credit and contact lines shown in the About box and by Technical Support.
namespace Credits {
inline const QString programmer = QStringLiteral("Programmer : Velkor team");
inline const QString email = QStringLiteral("Email : support@velkor.invalid");
inline const QString web = QStringLiteral("www.velkor.invalid");
} // namespace Credits
