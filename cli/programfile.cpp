#include "programfile.h"

#include "filesource.h"
#include "linereader.h"
#include "panetext.h"

#include <limits>

namespace {

// A pane that is nothing but its bytes.
class BytesPane : public PaneText
{
public:
    explicit BytesPane(QByteArray &text) : text(text) { }

    QByteArrayView utf8Text() override { return text; }
    void clear() override { text = QByteArray(); }
    void beginText(qsizetype expectedBytes) override
    {
        text.clear();
        text.reserve(expectedBytes);
    }
    void appendText(QByteArrayView piece) override { text.append(piece); }
    void endText() override { }

private:
    QByteArray &text;
};

} // namespace

ProgramFile readProgramFile(const QString &path)
{
    ProgramFile program;
    DiskFileSource file;
    if (!file.open(path)) {
        program.error = file.errorString();
        return program;
    }
    BytesPane pane(program.text);
    const LinesRead read = readLines(file, pane, std::numeric_limits<qint32>::max());
    file.close();
    program.ok = read.ok;
    program.lines = read.count;
    program.error = read.error;
    return program;
}
