#include "comparenc.h"

#include "bytesink.h"
#include "textencoding.h"

#include <QString>

#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace {

constexpr qsizetype kMarkerLength = 3;

constexpr unsigned char lowerAscii(unsigned char c)
{
    return c | 0x20; // exact for the letters asked about below
}

bool isMarkerAt(const unsigned char *p)
{
    return lowerAscii(p[0]) == 'e' && lowerAscii(p[1]) == 'o' && lowerAscii(p[2]) == 'b';
}

// Position of the next marker at or after from, or -1. Looks many bytes at a time for the
// marker's last letter, then checks the two bytes before each one found.
qsizetype findMarker(QByteArrayView text, qsizetype from)
{
    const auto *data = reinterpret_cast<const unsigned char *>(text.data());
    const unsigned char *end = data + text.size();
    if (end - (data + from) < kMarkerLength)
        return -1;
    const unsigned char *p = data + from + kMarkerLength - 1; // candidate positions of the 'b'
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const __m128i b = _mm_set1_epi8('b');
    while (end - p >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        unsigned found
                = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(chunk, caseBit), b)));
        while (found) {
            const int byte = qCountTrailingZeroBits(found);
            if (isMarkerAt(p + byte - 2))
                return p + byte - 2 - data;
            found &= found - 1;
        }
        p += 16;
    }
#else
    constexpr quint64 ones = 0x0101010101010101ULL;
    while (end - p >= 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        // A zero byte wherever the byte is 'b' or 'B'; the test may also flag a byte just above a
        // real one, so every flagged byte is checked.
        const quint64 x = (word | (ones * 0x20)) ^ (ones * 'b');
        quint64 flagged = (x - ones) & ~x & (ones * 0x80);
        while (flagged) {
            const int byte = qCountTrailingZeroBits(flagged) / 8;
            if (isMarkerAt(p + byte - 2))
                return p + byte - 2 - data;
            flagged &= flagged - 1;
        }
        p += 8;
    }
#endif
    for (; p < end; ++p) {
        if (isMarkerAt(p - 2))
            return p - 2 - data;
    }
    return -1;
}

bool isAsciiLetter(unsigned char c)
{
    const unsigned char lower = c | 0x20;
    return lower >= 'a' && lower <= 'z';
}

void appendReportLine(ByteSink &report, qint32 number, bool similar)
{
    char digits[12];
    int length = 0;
    auto value = quint32(number);
    do {
        digits[length++] = char('0' + value % 10);
        value /= 10;
    } while (value);
    char line[40] = "Line ";
    char *p = line + 5;
    while (length)
        *p++ = digits[--length];
    const QByteArrayView verdict = similar ? " : Similar\r\n" : " : Not similar\r\n";
    std::memcpy(p, verdict.data(), size_t(verdict.size()));
    report.append(QByteArrayView(line, p - line + verdict.size()));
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

// `like` holds no whole marker, so the same bytes here hold none either, and no marker can
// straddle their end when one begins right after them (its first letter would have to be both
// 'e' and 'o' or 'b').
bool BlockSplitter::nextIfSame(QByteArrayView like, QByteArrayView &piece)
{
    if (pos < 0 || text.size() - pos < like.size()
        || std::memcmp(text.data() + pos, like.data(), size_t(like.size())) != 0)
        return false;
    const qsizetype end = pos + like.size();
    if (end == text.size()) {
        piece = text.sliced(pos);
        pos = -1;
        return true;
    }
    if (text.size() - end < kMarkerLength
        || !isMarkerAt(reinterpret_cast<const unsigned char *>(text.data()) + end))
        return false;
    piece = text.sliced(pos, like.size());
    pos = end + kMarkerLength;
    return true;
}

qsizetype BlockSplitter::consumed() const
{
    return pos < 0 ? text.size() : pos;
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

QByteArray compareReport(QByteArrayView text1, QByteArrayView text2, qint32 n, const CaseRule &rule,
                         const DifferentBlock &onDifferent, ReportExtent *extent)
{
    // Room for the longest lines, "Line <n> : Not similar\r\n", spares the copies of growing; the
    // part a shorter report leaves unused is never touched, so it takes no memory. Past four
    // million blocks it grows: the report may end long before n.
    const qint32 expected = std::min(n, qint32(1) << 22);
    ByteSink report(qsizetype(expected)
                    * (QByteArrayView("Line  : Not similar\r\n").size()
                       + QByteArray::number(expected).size()));
    BlockSplitter blocks1(text1);
    BlockSplitter blocks2(text2);
    ReportExtent reached;
    for (qint32 i = 0; i < n; ++i) {
        QByteArrayView piece1;
        QByteArrayView piece2;
        const bool has1 = blocks1.next(piece1);
        // Most blocks are the same to the byte: those are taken from the second text without
        // searching it.
        const bool same = has1 && blocks2.nextIfSame(piece1, piece2);
        const bool has2 = same || blocks2.next(piece2);
        if (!has1 && !has2)
            break;
        const bool similar = same || (has1 && has2 && rule.same(piece1, piece2));
        appendReportLine(report, i + 1, similar);
        ++reached.lines;
        if (!similar) {
            ++reached.notSimilar;
            if (onDifferent)
                onDifferent(i, has1 ? piece1 : QByteArrayView(), has2 ? piece2 : QByteArrayView());
        }
    }
    if (extent) {
        reached.end1 = blocks1.consumed();
        reached.end2 = blocks2.consumed();
        *extent = reached;
    }
    return report.take();
}

QByteArrayView blockAt(QByteArrayView text, qint32 index)
{
    BlockSplitter blocks(text);
    QByteArrayView piece;
    for (qint32 i = 0; i <= index; ++i) {
        if (!blocks.next(piece))
            return {};
    }
    return piece;
}
