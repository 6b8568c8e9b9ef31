#include "textsearch.h"

#include "textlines.h"

#include <bit>
#include <cstring>

namespace {

constexpr qsizetype kSlice = 1 << 20; // bytes of lines handed to the expression at a time

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char foldCase(char c)
{
    return isAsciiLetter(c) ? char(c | 0x20) : c;
}

// As the editor sees words: letters, digits, the underscore and anything beyond ASCII.
bool isWordByte(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x80 || b == '_' || (b >= '0' && b <= '9') || isAsciiLetter(c);
}

using TextLines::isLineEnd;
using TextLines::lineStart;

// Just past the line end at or after `pos`, or the end of the text.
qsizetype pastLineEnd(QByteArrayView text, qsizetype pos)
{
    pos = TextLines::lineEnd(text, pos);
    if (pos < text.size() && text[pos] == '\r')
        ++pos;
    if (pos < text.size() && text[pos] == '\n')
        ++pos;
    return pos;
}

qsizetype utf16Length(QByteArrayView utf8)
{
    qsizetype units = 0;
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        units += (b & 0xC0) != 0x80; // one for each lead byte
        units += b >= 0xF0; // and a second for a character beyond the first plane
    }
    return units;
}

qsizetype utf8Length(QStringView utf16)
{
    qsizetype bytes = 0;
    for (const QChar c : utf16)
        bytes += c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 || c.isSurrogate() ? 2 : 3;
    return bytes;
}

// Past the character at `unit`, a line end "\r\n" counting as one.
qsizetype unitAfter(QStringView text, qsizetype unit)
{
    if (unit + 1 < text.size()
        && ((text[unit] == u'\r' && text[unit + 1] == u'\n') || text[unit].isHighSurrogate()))
        return unit + 2;
    return unit + 1;
}

// The whole-word scan: eight positions at a time, each tested on the needle's first and last
// byte at once; only a position where both fit is compared in full. With case folded, an ASCII
// letter is compared with its 0x20 bit set on both sides, which maps exactly its two cases
// together.
class ByteScan
{
public:
    ByteScan(QByteArrayView needle, bool matchCase) : needle(needle), matchCase(matchCase)
    {
        const auto lane = [matchCase](char c, quint64 &fold, quint64 &value) {
            const bool folded = !matchCase && isAsciiLetter(c);
            fold = folded ? 0x20 * kOnes : 0;
            value = static_cast<unsigned char>(folded ? foldCase(c) : c) * kOnes;
        };
        lane(needle.front(), firstFold, firstValue);
        lane(needle.back(), lastFold, lastValue);
    }

    // The first position in [0, hay.size() - needle.size()] where the needle lies, or -1.
    qsizetype find(QByteArrayView hay) const
    {
        const qsizetype n = needle.size();
        const char *p = hay.data();
        qsizetype i = 0;
        for (; i + 8 + n - 1 <= hay.size(); i += 8) {
            quint64 hits = zeroBytes((load(p + i) | firstFold) ^ firstValue)
                    & zeroBytes((load(p + i + n - 1) | lastFold) ^ lastValue);
            while (hits) {
                const int lane = std::endian::native == std::endian::little
                        ? std::countr_zero(hits) / 8
                        : std::countl_zero(hits) / 8;
                if (equalAt(p + i + lane))
                    return i + lane;
                hits &= std::endian::native == std::endian::little
                        ? hits - 1
                        : ~(quint64(0x80) << (8 * (7 - lane)));
            }
        }
        for (; i + n <= hay.size(); ++i) {
            if (equalAt(p + i))
                return i;
        }
        return -1;
    }

private:
    static constexpr quint64 kOnes = 0x0101010101010101ULL;
    static constexpr quint64 kLow7 = 0x7F7F7F7F7F7F7F7FULL;

    static quint64 load(const char *p)
    {
        quint64 v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }

    // 0x80 in each byte of x that is zero, nothing elsewhere.
    static quint64 zeroBytes(quint64 x) { return ~(((x & kLow7) + kLow7) | x | kLow7); }

    bool equalAt(const char *p) const
    {
        if (matchCase)
            return std::memcmp(p, needle.data(), size_t(needle.size())) == 0;
        for (qsizetype k = 0; k < needle.size(); ++k) {
            if (foldCase(p[k]) != foldCase(needle[k]))
                return false;
        }
        return true;
    }

    QByteArrayView needle;
    bool matchCase;
    quint64 firstFold, firstValue, lastFold, lastValue;
};

template<typename Visit>
void forEachLiteral(QByteArrayView text, QByteArrayView needle, bool matchCase, qsizetype from,
                    qsizetype limit, Visit visit)
{
    const ByteScan scan(needle, matchCase);
    const qsizetype hayEnd = std::min(text.size(), limit + needle.size() - 1);
    while (from < limit) {
        const qsizetype at = scan.find(text.sliced(from, std::max<qsizetype>(0, hayEnd - from)));
        if (at < 0)
            return;
        const Match match {from + at, from + at + needle.size()};
        from = visit(match);
    }
}

} // namespace

TextSearch::TextSearch(const QString &pattern, SearchOptions options)
    : options(options), needle(pattern.toUtf8())
{
    const bool asciiOnly = std::all_of(pattern.begin(), pattern.end(),
                                       [](QChar c) { return c.unicode() < 0x80; });
    literal = !options.regularExpression && (options.matchCase || asciiOnly);
    if (literal || pattern.isEmpty())
        return;
    // ANYCRLF: every kind of line end the panes keep ends a line for "^", "$" and ".".
    const QString body = options.regularExpression ? pattern : QRegularExpression::escape(pattern);
    QRegularExpression::PatternOptions patternOptions = QRegularExpression::MultilineOption;
    if (!options.matchCase)
        patternOptions |= QRegularExpression::CaseInsensitiveOption;
    expression = QRegularExpression(QStringLiteral("(*ANYCRLF)") + body, patternOptions);
    expression.optimize();
}

bool TextSearch::isValid() const
{
    return !needle.isEmpty() && (literal || expression.isValid());
}

QString TextSearch::errorString() const
{
    return literal ? QString() : expression.errorString();
}

bool TextSearch::isWholeWord(QByteArrayView text, Match match) const
{
    if (!options.wholeWord)
        return true;
    return (match.start == 0 || !isWordByte(text[match.start - 1]))
            && (match.end == text.size() || !isWordByte(text[match.end]));
}

Match TextSearch::next(QByteArrayView text, qsizetype from, qsizetype limit) const
{
    Match found;
    forEachMatch(text, from, limit, [&](Match match) {
        found = match;
        return false;
    });
    return found;
}

// Back a slice at a time, the last match in each found by going forward through it.
Match TextSearch::previous(QByteArrayView text, qsizetype before) const
{
    qsizetype end = std::min(before, text.size());
    while (end > 0) {
        const qsizetype start = lineStart(text, std::max<qsizetype>(0, end - kSlice));
        Match last;
        forEachMatch(text, start, end, [&](Match match) {
            last = match;
            return true;
        });
        if (last.found())
            return last;
        end = start;
    }
    return {};
}

QList<Match> TextSearch::all(QByteArrayView text) const
{
    QList<Match> found;
    forEachMatch(text, 0, text.size() + 1, [&](Match match) {
        found.append(match);
        return true;
    });
    return found;
}

qsizetype TextSearch::resumeAt(QByteArrayView text, Match match)
{
    qsizetype pos = match.end;
    if (match.end > match.start)
        return pos;
    if (pos >= text.size())
        return text.size() + 1; // nothing is left to find
    if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n')
        return pos + 2;
    ++pos;
    while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80)
        ++pos;
    return pos;
}

void TextSearch::forEachMatch(QByteArrayView text, qsizetype from, qsizetype limit,
                              const std::function<bool(Match)> &visit) const
{
    if (!isValid() || from < 0 || from > text.size())
        return;
    if (!literal) {
        forEachRegular(text, from, limit, visit);
        return;
    }
    forEachLiteral(text, needle, options.matchCase, from, std::min(limit, text.size()),
                   [&](Match match) -> qsizetype {
                       if (!isWholeWord(text, match))
                           return match.start + 1;
                       return visit(match) ? match.end : limit;
                   });
}

// A slice of whole lines goes to the expression at a time. A match that might go on past the
// slice's end comes back partial; the slice then grows and the same place is tried again.
void TextSearch::forEachRegular(QByteArrayView text, qsizetype from, qsizetype limit,
                                const std::function<bool(Match)> &visit) const
{
    qsizetype sliceStart = lineStart(text, from);
    qsizetype sliceBytes = kSlice;
    while (sliceStart < limit) {
        const qsizetype sliceEnd
                = pastLineEnd(text, std::min(text.size(), sliceStart + sliceBytes));
        const QByteArrayView bytes = text.sliced(sliceStart, sliceEnd - sliceStart);
        const QString slice = QString::fromUtf8(bytes);
        const auto type = sliceEnd < text.size() ? QRegularExpression::PartialPreferFirstMatch
                                                 : QRegularExpression::NormalMatch;
        // Byte offsets of places in the slice, counted on from the last place converted.
        qsizetype counted = 0, countedBytes = sliceStart;
        const auto toBytes = [&](qsizetype unit) {
            if (unit >= counted)
                countedBytes += utf8Length(QStringView(slice).sliced(counted, unit - counted));
            else
                countedBytes -= utf8Length(QStringView(slice).sliced(unit, counted - unit));
            counted = unit;
            return countedBytes;
        };
        qsizetype at = utf16Length(bytes.first(from - sliceStart));
        bool grow = false;
        while (at <= slice.size()) {
            // The slice came from fromUtf8, so it is valid UTF-16 and every offset tried here
            // is on a character's start; checking the whole slice again at each match would
            // make many matches cost the square of the slice.
            const QRegularExpressionMatch m = expression.match(
                    slice, at, type, QRegularExpression::DontCheckSubjectStringMatchOption);
            if (m.hasPartialMatch()) {
                grow = true;
                break;
            }
            if (!m.hasMatch())
                break;
            const Match match {toBytes(m.capturedStart()), toBytes(m.capturedEnd())};
            if (match.start >= limit)
                return;
            if (!isWholeWord(text, match)) {
                at = m.capturedStart() + (slice[m.capturedStart()].isHighSurrogate() ? 2 : 1);
                continue;
            }
            if (!visit(match))
                return;
            at = m.capturedEnd() > m.capturedStart() ? m.capturedEnd()
                                                     : unitAfter(slice, m.capturedEnd());
        }
        if (grow) {
            from = toBytes(at);
            sliceBytes *= 2;
            continue;
        }
        if (sliceEnd == text.size())
            return;
        sliceStart = from = sliceEnd;
        sliceBytes = kSlice;
    }
}

QByteArray TextSearch::replacement(QByteArrayView text, Match match, const QString &typed) const
{
    if (!options.regularExpression || !typed.contains(QLatin1Char('\\')))
        return typed.toUtf8();
    const qsizetype start = lineStart(text, match.start);
    const QByteArrayView lines = text.sliced(start, pastLineEnd(text, match.end) - start);
    const QString subject = QString::fromUtf8(lines);
    const QRegularExpressionMatch m = expression.match(
            subject, utf16Length(lines.first(match.start - start)), QRegularExpression::NormalMatch,
            QRegularExpression::AnchorAtOffsetMatchOption);
    QString out;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QChar c = typed[i];
        if (c == QLatin1Char('\\') && i + 1 < typed.size()) {
            const QChar code = typed[++i];
            if (code.isDigit())
                out += m.captured(code.digitValue());
            else
                out += code;
            continue;
        }
        out += c;
    }
    return out.toUtf8();
}
