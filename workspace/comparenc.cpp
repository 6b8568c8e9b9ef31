#include "comparenc.h"

#include "textencoding.h"

#include <QString>

#include <cstring>

namespace {

constexpr qsizetype kMarkerLength = 3;

constexpr unsigned char lowerAscii(unsigned char c)
{
    return c | 0x20; // exact for the letters asked about below
}

// Position of the next marker at or after from, or -1. Looks at the third byte of each window
// first, so most bytes are stepped over three at a time.
qsizetype findMarker(QByteArrayView text, qsizetype from)
{
    const auto *data = reinterpret_cast<const unsigned char *>(text.data());
    const unsigned char *p = data + from;
    const unsigned char *end = data + text.size();
    while (end - p >= kMarkerLength) {
        switch (lowerAscii(p[2])) {
        case 'b':
            if (lowerAscii(p[0]) == 'e' && lowerAscii(p[1]) == 'o')
                return p - data;
            p += 3;
            break;
        case 'o':
            p += 1;
            break;
        case 'e':
            p += 2;
            break;
        default:
            p += 3;
        }
    }
    return -1;
}

bool isAsciiLetter(unsigned char c)
{
    const unsigned char lower = c | 0x20;
    return lower >= 'a' && lower <= 'z';
}

void appendReportLine(QByteArray &report, qint32 number, bool similar)
{
    char digits[12];
    int length = 0;
    auto value = quint32(number);
    do {
        digits[length++] = char('0' + value % 10);
        value /= 10;
    } while (value);
    report.append("Line ");
    while (length)
        report.append(digits[--length]);
    report.append(similar ? QByteArrayView(" : Similar\r\n")
                          : QByteArrayView(" : Not similar\r\n"));
}

} // namespace

BlockSplitter::BlockSplitter(QByteArrayView text) : text(text), pos(text.isEmpty() ? -1 : 0) { }

bool BlockSplitter::next(QByteArrayView &piece)
{
    if (pos < 0)
        return false;
    const qsizetype marker = findMarker(text, pos);
    if (marker < 0) {
        piece = text.sliced(pos);
        pos = -1;
    } else {
        piece = text.sliced(pos, marker - pos);
        pos = marker + kMarkerLength;
    }
    return true;
}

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

bool CaseRule::same(QByteArrayView a, QByteArrayView b) const
{
    if (a.size() == b.size() && std::memcmp(a.data(), b.data(), size_t(a.size())) == 0)
        return true;
    if (!asciiFoldsPlainly)
        return sameByLocale(a, b);
    if (a.size() != b.size())
        return TextCodec::isAscii(a) && TextCodec::isAscii(b) ? false : sameByLocale(a, b);

    // Same length: equal when the bytes differ only in the case of ASCII letters. Anything else
    // that is not plain ASCII goes to the locale.
    const auto *p = reinterpret_cast<const unsigned char *>(a.data());
    const auto *q = reinterpret_cast<const unsigned char *>(b.data());
    bool asciiOnly = true;
    bool differs = false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const unsigned char x = p[i];
        const unsigned char y = q[i];
        if ((x | y) >= 0x80) {
            asciiOnly = false;
            if (x != y)
                return sameByLocale(a, b);
            continue;
        }
        if (x != y && !((x ^ y) == 0x20 && isAsciiLetter(x)))
            differs = true;
    }
    if (!differs)
        return true;
    return asciiOnly ? false : sameByLocale(a, b);
}

bool CaseRule::sameByLocale(QByteArrayView a, QByteArrayView b) const
{
    return locale.toLower(QString::fromUtf8(a)) == locale.toLower(QString::fromUtf8(b));
}

QByteArray compareReport(QByteArrayView text1, QByteArrayView text2, qint32 n, const CaseRule &rule)
{
    QByteArray report;
    BlockSplitter blocks1(text1);
    BlockSplitter blocks2(text2);
    for (qint32 i = 0; i < n; ++i) {
        QByteArrayView piece1;
        QByteArrayView piece2;
        const bool has1 = blocks1.next(piece1);
        const bool has2 = blocks2.next(piece2);
        if (!has1 && !has2)
            break;
        appendReportLine(report, i + 1, has1 && has2 && rule.same(piece1, piece2));
    }
    return report;
}
