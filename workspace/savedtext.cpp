/*
 * Loads a file into memory through the same line reader that fills a pane, keeping its line ends
 * as they stand. A failure at any step comes back as a message naming the path, with ok left
 * false.
 */
#include "savedtext.h"

#include "linereader.h"
#include "panetext.h"

#include <QDir>

#include <limits>

namespace {

class BufferText : public PaneText
{
public:
    QByteArrayView utf8Text() override { return text; }
    void clear() override { text.clear(); }
    void beginText(qsizetype expectedBytes) override
    {
        text.clear();
        text.reserve(expectedBytes);
    }
    void appendText(QByteArrayView piece) override { text.append(piece); }
    void endText() override { }

    QByteArray text;
};

} // namespace

SavedText readSavedText(FileSource &file, const QString &path)
{
    SavedText saved;
    auto fail = [&](const QString &reason) {
        saved.error = QStringLiteral("Cannot open \"%1\":\n%2")
                              .arg(QDir::toNativeSeparators(path), reason);
        return saved;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("The pane has no file on disk."));
    if (!file.open(path))
        return fail(file.errorString());
    BufferText buffer;
    // The largest limit the count can hold, since the lines are not numbered here.
    const LinesRead read
            = readLines(file, buffer, std::numeric_limits<qint32>::max(), LineEnds::Kept);
    // Closed before the result is looked at, so a failed read closes the file too; its reason is
    // already held in read.
    file.close();
    if (!read.ok)
        return fail(read.error);
    saved.ok = true;
    saved.text = std::move(buffer.text);
    return saved;
}
