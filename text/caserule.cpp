#include "caserule.h"

#include "textencoding.h"

#include <QString>

#include <algorithm>
#include <cstring>

namespace {

bool isAsciiLetter(unsigned char c)
{
    const unsigned char lower = c | 0x20;
    return lower >= 'a' && lower <= 'z';
}

// Qt lowercases by a locale's own rules only when it is built with ICU, which Qt for Windows
// often is not; there the one rule for letters a program holds, the Turkish and Azerbaijani
// dotted and dotless I, is applied here, so that every build folds the same letters.
QString lowerByLocale(const QLocale &locale, const QString &text)
{
    static const bool qtKnowsTurkicI
            = QLocale(QLocale::Turkish).toLower(QStringLiteral("I")) == QString(QChar(0x0131));
    const bool turkic
            = locale.language() == QLocale::Turkish || locale.language() == QLocale::Azerbaijani;
    if (!turkic || qtKnowsTurkicI)
        return locale.toLower(text);
    QString dotted = text;
    dotted.replace(QLatin1Char('I'), QChar(0x0131)).replace(QChar(0x0130), QLatin1Char('i'));
    return dotted.toLower();
}

} // namespace

CaseRule::CaseRule(const QLocale &locale)
    : locale(locale),
      asciiFoldsPlainly(locale.language() != QLocale::Turkish
                        && locale.language() != QLocale::Azerbaijani
                        && locale.language() != QLocale::Lithuanian)
{ }

CaseRule CaseRule::forSystemLocale()
{
    return CaseRule(QLocale::system());
}

// Up to the first difference other than the letter case of an ASCII letter, the two blocks
// lowercase to the same characters one for one: identical bytes are identical characters, and
// the locale lowercases ASCII plainly. So an ASCII difference there, or the shorter block ending
// there, settles it; only two other characters that differ need the locale.
bool CaseRule::same(QByteArrayView a, QByteArrayView b) const
{
    if (a.size() == b.size() && std::memcmp(a.data(), b.data(), size_t(a.size())) == 0)
        return true;
    if (!asciiFoldsPlainly)
        return sameByLocale(a, b);
    const auto *p = reinterpret_cast<const unsigned char *>(a.data());
    const auto *q = reinterpret_cast<const unsigned char *>(b.data());
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const unsigned char x = p[i];
        const unsigned char y = q[i];
        if (x == y || ((x ^ y) == 0x20 && isAsciiLetter(x)))
            continue;
        return (x | y) >= 0x80 && sameByLocale(a, b);
    }
    return a.size() == b.size();
}

void CaseRule::appendLower(QByteArrayView text, QByteArray &out) const
{
    if (asciiFoldsPlainly && TextCodec::isAscii(text)) {
        const qsizetype at = out.size();
        out.append(text.data(), text.size());
        for (char *p = out.data() + at, *end = out.data() + out.size(); p < end; ++p) {
            if (*p >= 'A' && *p <= 'Z')
                *p = char(*p | 0x20);
        }
        return;
    }
    out.append(lowerByLocale(locale, QString::fromUtf8(text)).toUtf8());
}

bool CaseRule::sameByLocale(QByteArrayView a, QByteArrayView b) const
{
    return lowerByLocale(locale, QString::fromUtf8(a))
            == lowerByLocale(locale, QString::fromUtf8(b));
}
