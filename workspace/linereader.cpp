#include "linereader.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr qint64 kPieceBytes = qint64(1) << 20; // stays in the processor's cache while it is used
constexpr qint64 kSmallestPieceBytes = 4096;
constexpr qsizetype kLongestCutSequence = 3; // bytes of a UTF-8 character a piece can end inside

// Passes text on to the pane with every line ending in CR LF, and counts the lines.
class LineJoiner
{
public:
    LineJoiner(PaneText &pane, qint32 limit) : pane(pane), limit(limit) { }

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
    if (crPending) {
        crPending = false;
        pane.appendText("\r\n");
        if (text.front() == '\n')
            from = 1;
    }
    const char *data = text.data();
    const qsizetype size = text.size();
    const qsizetype start = from;
    qsizetype pos = from;
    qsizetype end = size; // the bytes of this piece that go on now
    qsizetype afterLastEnd = -1;
    converted.truncate(0); // keeps its memory for the next piece
    while (const void *found = std::memchr(data + pos, '\r', size_t(size - pos))) {
        const qsizetype cr = static_cast<const char *>(found) - data;
        if (!countLine())
            return false;
        if (cr + 1 == size) {
            crPending = true;
            end = cr;
            afterLastEnd = size;
            break;
        }
        if (data[cr + 1] == '\n') {
            pos = afterLastEnd = cr + 2;
            continue;
        }
        // A line that ends in a lone CR gets its LF.
        converted.append(data + from, cr + 1 - from);
        converted.append('\n');
        from = pos = afterLastEnd = cr + 1;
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
        pane.appendText("\r\n");
    } else if (lineOpen) {
        if (!countLine())
            return false;
        lineOpen = false;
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
    LineJoiner lines(pane, lineLimit);
    bool nonAsciiGiven = false;
    qsizetype carried = 0; // the start of a character cut off at the end of the last piece
    for (;;) {
        const qint64 got = file.read(piece.data() + carried, pieceBytes);
        if (got < 0)
            return fail(file.errorString());
        const bool atEnd = got == 0;
        const QByteArrayView bytes(piece.constData(), carried + qsizetype(got));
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

LinesRead readLines(FileSource &file, PaneText &pane, qint32 lineLimit)
{
    Reading reading {file, pane, lineLimit, 0, {}, {}, {}};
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
