#include "linereader.h"

#include "parallelcopy.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace {

constexpr qint64 kPieceBytes = qint64(1) << 20; // stays in the processor's cache while it is used
constexpr qint64 kSmallestPieceBytes = 4096;
constexpr qsizetype kLongestCutSequence = 3; // bytes of a UTF-8 character a piece can end inside

// Passes text on to the pane, with every line ending in CR LF or with the line ends as they
// stand, and counts the lines.
class LineJoiner
{
public:
    LineJoiner(PaneText &pane, qint32 limit, LineEnds ends)
        : pane(pane), limit(limit), keepEnds(ends == LineEnds::Kept)
    { }

    bool add(QByteArrayView text); // false: more lines than the limit
    bool finish(); // the end of the text; false as add()
    qint32 count() const { return lines; }

private:
    bool countLine()
    {
        if (lines == limit)
            return false;
        ++lines;
        return true;
    }

    PaneText &pane;
    const qint32 limit;
    const bool keepEnds;
    qint32 lines = 0;
    bool crPending = false; // the last piece ended in a CR, whose LF, if any, starts the next one
    bool lineOpen = false; // text has come since the last line end
    QByteArray converted;
};

bool LineJoiner::add(QByteArrayView text)
{
    if (text.isEmpty())
        return true;
    qsizetype from = 0; // the first byte not passed on yet
    qsizetype start = 0; // the first byte that is not the LF of a CR LF the last piece began
    if (crPending) {
        crPending = false;
        if (text.front() == '\n')
            start = 1;
        if (!keepEnds) {
            pane.appendText("\r\n");
            from = start;
        }
    }
    const char *data = text.data();
    const qsizetype size = text.size();
    qsizetype pos = start;
    qsizetype end = size; // the bytes of this piece that go on now
    qsizetype afterLastEnd = -1;
    converted.truncate(0); // keeps its memory for the next piece
    while (const void *found = std::memchr(data + pos, '\r', size_t(size - pos))) {
        const qsizetype cr = static_cast<const char *>(found) - data;
        if (!countLine())
            return false;
        if (cr + 1 == size) {
            crPending = true;
            if (!keepEnds)
                end = cr;
            afterLastEnd = size;
            break;
        }
        if (data[cr + 1] == '\n') {
            pos = afterLastEnd = cr + 2;
            continue;
        }
        // A line that ends in a lone CR gets its LF.
        if (!keepEnds) {
            converted.append(data + from, cr + 1 - from);
            converted.append('\n');
            from = cr + 1;
        }
        pos = afterLastEnd = cr + 1;
    }
    lineOpen = afterLastEnd < 0 ? lineOpen || size > start : afterLastEnd < size;

    if (converted.isEmpty()) {
        if (end > from)
            pane.appendText(text.sliced(from, end - from));
    } else {
        converted.append(data + from, end - from);
        pane.appendText(converted);
    }
    return true;
}

bool LineJoiner::finish()
{
    if (crPending) {
        crPending = false;
        if (!keepEnds)
            pane.appendText("\r\n");
    } else if (lineOpen) {
        if (!countLine())
            return false;
        lineOpen = false;
        if (!keepEnds)
            pane.appendText("\r\n");
    }
    return true;
}

enum class Pass { Done, NotUtf8, Failed };

struct Reading
{
    FileSource &file;
    PaneText &pane;
    const qint32 lineLimit;
    const LineEnds ends;
    qint64 pieceBytes = 0;
    QByteArray piece;
    QByteArray decoded;
    LinesRead result;

    Pass fail(const QString &error)
    {
        result = {false, 0, TextEncoding::Utf8, error};
        return Pass::Failed;
    }

    Pass tooManyLines()
    {
        return fail(QStringLiteral("It has more than %L1 lines, more than Velkor can count.")
                            .arg(lineLimit));
    }

    Pass readAs(TextEncoding encoding);
};

// One pass over the file into the pane. Read as UTF-8, it stops at the first byte that cannot
// be UTF-8, unless all the pane has been given so far is ASCII, which reads the same in
// Windows-1252: then this piece and the rest are read that way.
Pass Reading::readAs(TextEncoding encoding)
{
    pane.beginText(qsizetype(file.size()) + 2); // room for a last line end the file lacks
    LineJoiner lines(pane, lineLimit, ends);
    bool nonAsciiGiven = false;
    QByteArray fileStart;
    qsizetype carried = 0; // the start of a character cut off at the end of the last piece
    for (;;) {
        const qint64 got = file.read(piece.data() + carried, pieceBytes);
        if (got < 0)
            return fail(file.errorString());
        const bool atEnd = got == 0;
        const QByteArrayView bytes(piece.constData(), carried + qsizetype(got));
        // A UTF-16 text read as bytes would be every other character a NUL. Its mark is the
        // file's first two bytes, which the first piece may not hold both of.
        if (fileStart.size() < 2) {
            fileStart += bytes.first(std::min<qsizetype>(2 - fileStart.size(), bytes.size()));
            if (fileStart == "\xFF\xFE" || fileStart == "\xFE\xFF")
                return fail(QStringLiteral("UTF-16 is not supported."));
        }
        carried = 0;
        bool within = true;
        if (encoding == TextEncoding::Utf8) {
            const TextCodec::Utf8Scan scan = TextCodec::scanUtf8(bytes, atEnd);
            if (!scan.invalid) {
                within = lines.add(bytes.first(scan.validLength));
                nonAsciiGiven = nonAsciiGiven || scan.nonAscii;
                carried = bytes.size() - scan.validLength;
                std::memmove(piece.data(), bytes.data() + scan.validLength, size_t(carried));
            } else if (nonAsciiGiven) {
                return Pass::NotUtf8;
            } else {
                encoding = TextEncoding::Windows1252;
            }
        }
        if (encoding == TextEncoding::Windows1252) {
            decoded.truncate(0);
            TextCodec::appendWindows1252AsUtf8(bytes, decoded);
            within = lines.add(decoded);
        }
        if (!within)
            return tooManyLines();
        if (atEnd)
            break;
    }
    if (!lines.finish())
        return tooManyLines();
    pane.endText();
    result = {true, lines.count(), encoding, {}};
    return Pass::Done;
}

} // namespace

LinesRead readLines(FileSource &file, PaneText &pane, qint32 lineLimit, LineEnds ends)
{
    Reading reading {file, pane, lineLimit, ends, 0, {}, {}, {}};
    try {
        // A small file needs no more than its size; the size is only a hint, so a file that has
        // grown since is still read to its end, in more pieces.
        reading.pieceBytes = std::clamp(file.size() + 1, kSmallestPieceBytes, kPieceBytes);
        reading.piece = QByteArray(reading.pieceBytes + kLongestCutSequence, Qt::Uninitialized);
        if (reading.readAs(TextEncoding::Utf8) == Pass::NotUtf8) {
            if (file.rewind())
                reading.readAs(TextEncoding::Windows1252);
            else
                reading.fail(file.errorString());
        }
    } catch (const std::bad_alloc &) {
        reading.fail(QStringLiteral("The file is too large to hold in memory."));
    }
    if (!reading.result.ok)
        pane.clear();
    return reading.result;
}

namespace {

// Every CR is followed by an LF and the text ends in CR LF. Looks at sixteen bytes at a time
// where it can: a file of CR LF lines, the common case, passes in a few milliseconds per 50 MB.
bool endsEveryLineInCrLf(QByteArrayView text)
{
    if (text.isEmpty())
        return true;
    if (!text.endsWith("\r\n"))
        return false;
    const char *p = text.data();
    const char *const last = text.data() + text.size() - 1; // an LF: no CR starts there
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; last - p >= 16; p += 16) {
        const __m128i crs
                = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), cr);
        const __m128i lfsAfter
                = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 1)), lf);
        if (_mm_movemask_epi8(_mm_andnot_si128(lfsAfter, crs)))
            return false;
    }
#endif
    for (; p < last; ++p) {
        if (*p == '\r' && p[1] != '\n')
            return false;
    }
    return true;
}

// A CR not followed by an LF, which the reader ends a line at and Compare reads as CR LF.
bool hasBareCr(QByteArrayView text)
{
    for (qsizetype at = text.indexOf('\r'); at >= 0; at = text.indexOf('\r', at + 1)) {
        if (at + 1 == text.size() || text[at + 1] != '\n')
            return true;
    }
    return false;
}

} // namespace

QByteArrayView linesEndedInCrLf(QByteArrayView text, QByteArray &storage)
{
    if (endsEveryLineInCrLf(text))
        return text;
    // Most files are LF files, whose only change is the line end after the last line: a plain
    // copy, shared over a few cores.
    if (!hasBareCr(text)) {
        static ParallelCopy copier;
        storage.resize(text.size() + 2);
        copier.copy(storage.data(), text);
        std::memcpy(storage.data() + text.size(), "\r\n", 2);
        return storage;
    }
    BytesPane copy(storage);
    copy.beginText(text.size() + 2);
    LineJoiner lines(copy, std::numeric_limits<qint32>::max(), LineEnds::CrLf);
    for (qsizetype at = 0; at < text.size(); at += kPieceBytes)
        lines.add(text.sliced(at, std::min<qsizetype>(kPieceBytes, text.size() - at)));
    lines.finish();
    copy.endText();
    return storage;
}

QByteArrayView firstLineEnd(QByteArrayView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\n')
            return "\n";
        if (text[i] == '\r')
            return i + 1 < text.size() && text[i + 1] == '\n' ? "\r\n" : "\r";
    }
    return "\r\n";
}
