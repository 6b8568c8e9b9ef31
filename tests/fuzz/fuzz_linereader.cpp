// Line input and decoding, and the load that joins the lines into a pane, against the simplest
// model of them: the lines with their endings put back together are the decoded text, the
// decoded text is the file, and the pane holds each line followed by CR LF.
#include "fakes.h"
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

// Serves the fuzz input as the file, whatever path is asked for.
class BytesReader : public FileLineReader
{
public:
    explicit BytesReader(QByteArray bytes) : bytes(std::move(bytes)) { }
    bool open(const QString &) override
    {
        openBytes(bytes);
        return true;
    }
    QByteArray bytes;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size));

    FileLineReader reader;
    reader.openBytes(file);
    const QByteArray decoded = reader.decodedText();
    if (TextCodec::isValidUtf8(file)) {
        check(reader.encoding() == TextEncoding::Utf8 && decoded == file, "UTF-8 changed");
    } else {
        QByteArray back;
        check(reader.encoding() == TextEncoding::Windows1252, "not read as Windows-1252");
        check(TextCodec::isValidUtf8(decoded), "decoded text is not UTF-8");
        check(TextCodec::utf8ToWindows1252(decoded, back) && back == file, "bytes lost");
    }

    QByteArray rejoined;
    QByteArray pane;
    qint32 lines = 0;
    while (!reader.atEnd()) {
        const auto [line, endedInCrLf] = reader.readLine();
        check(line.data() == decoded.constData() + rejoined.size(), "lines out of order");
        check(!line.contains('\r'), "a line holds a CR");
        rejoined.append(line);
        const qsizetype at = rejoined.size();
        if (endedInCrLf) {
            check(decoded.mid(at, 2) == "\r\n", "CR LF reported where there is none");
            rejoined.append("\r\n");
        } else if (at < decoded.size()) {
            check(decoded.at(at) == '\r' && decoded.mid(at + 1, 1) != "\n", "wrong line end");
            rejoined.append('\r');
        }
        pane.append(line);
        pane.append("\r\n");
        ++lines;
    }
    check(rejoined == decoded, "the lines do not make up the text");

    ScriptedChooser chooser;
    chooser.answers = {QStringLiteral("input.nc")};
    BytesReader bytesReader(file);
    StringPane f1, f2, rr;
    Workspace ws(chooser, bytesReader, f1, f2, rr, QString());
    ws.initialise();
    check(ws.loadFile1().kind == LoadResult::Loaded, "load failed");
    check(f1.text == pane, "pane text differs from the lines");
    check(ws.nLines1() == lines, "line count differs");
    return 0;
}
