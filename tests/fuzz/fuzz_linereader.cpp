// Decoding and line input against the simplest model of them: the whole file decoded at once
// (valid UTF-8 as it is, anything else as Windows-1252), split at every CR or CR LF, each line
// put in the pane followed by CR LF. The workspace's pane keeps the decoded file with its own
// line ends, which Compare reads as those lines. The reader gets the file in pieces whose size
// comes from the input's first byte, so pieces end inside characters and between CR and LF.
#include "fakes.h"
#include "linereader.h"
#include "workspace.h"

#include <cstdio>
#include <cstdlib>

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_linereader: %s\n", what);
        std::abort();
    }
}

struct Model
{
    QByteArray decoded; // the file as text, its line ends as they are
    QByteArray pane;
    qint32 lines = 0;
    TextEncoding encoding = TextEncoding::Utf8;
};

Model model(const QByteArray &file)
{
    Model m;
    QByteArray decoded = file;
    if (!TextCodec::isValidUtf8(file)) {
        m.encoding = TextEncoding::Windows1252;
        decoded = TextCodec::windows1252ToUtf8(file);
        QByteArray back;
        check(TextCodec::isValidUtf8(decoded), "decoded text is not UTF-8");
        check(TextCodec::utf8ToWindows1252(decoded, back) && back == file, "bytes lost");
    }
    m.decoded = decoded;
    QByteArray line;
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        if (decoded[i] != '\r') {
            line.append(decoded[i]);
            continue;
        }
        m.pane += line + "\r\n";
        ++m.lines;
        line.clear();
        if (i + 1 < decoded.size() && decoded[i + 1] == '\n')
            ++i;
    }
    if (!line.isEmpty()) {
        m.pane += line + "\r\n";
        ++m.lines;
    }
    return m;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const qint64 pieceBytes = data[0] < 0xF0 ? 1 + data[0] % 16 : qint64(1) << 30;
    const QByteArray file(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const Model m = model(file);

    BytesSource source(file, pieceBytes);
    StringPane pane;
    const LinesRead read = readLines(source, pane, Workspace::maxLines);
    // A UTF-16 byte-order mark first: refused, and nothing left in the pane.
    if (file.startsWith("\xFF\xFE") || file.startsWith("\xFE\xFF")) {
        check(!read.ok && read.error == QStringLiteral("UTF-16 is not supported."), "UTF-16 read");
        check(pane.text.isEmpty(), "a refused UTF-16 read left text");
        return 0;
    }
    check(read.ok, "read failed");
    check(pane.text == m.pane, "pane text differs from the lines");
    check(read.count == m.lines, "line count differs");
    check(read.encoding == m.encoding, "encoding differs");
    check(source.rewinds <= 1, "read more than twice");

    if (m.lines > 0) {
        BytesSource again(file, pieceBytes);
        StringPane limited;
        check(readLines(again, limited, m.lines).ok, "refused at exactly the limit");
        again.rewind();
        limited.text = "old";
        check(!readLines(again, limited, m.lines - 1).ok, "more lines than the limit read");
        check(limited.text.isEmpty() && !limited.filling, "a refused read left text");
    }

    ScriptedChooser chooser;
    chooser.answers = {QStringLiteral("input.nc")};
    BytesSource wsSource(file, pieceBytes);
    StringPane f1, f2, rr;
    Workspace ws(chooser, wsSource, f1, f2, rr, QString());
    ws.initialise();
    check(ws.loadFile(Side::File1).kind == LoadResult::Loaded, "load failed");
    check(f1.text == m.decoded && ws.nLines1() == m.lines && ws.encoding(Side::File1) == m.encoding,
          "the workspace's load differs");
    QByteArray storage;
    check(linesEndedInCrLf(f1.text, storage) == QByteArrayView(m.pane),
          "Compare's lines of the pane differ");
    return 0;
}
