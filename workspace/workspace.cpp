#include "workspace.h"

#include "bytesink.h"
#include "comparenc.h"
#include "textfile.h"

#include <QDir>

#include <new>

namespace {

const QString kFilter = QStringLiteral("CNC Files (*.cnc)|*.cnc|NC Files (*.nc)|*.nc");
constexpr QByteArrayView kLineEnd = "\r\n";

// Only spaces count as blank padding around a path, as the chooser returns it.
bool isBlankPath(const QString &path)
{
    for (const QChar ch : path) {
        if (ch != QLatin1Char(' '))
            return false;
    }
    return true;
}

QString failure(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot open \"%1\":\n%2").arg(QDir::toNativeSeparators(path), reason);
}

SaveResult written(const QString &path, const QString &error)
{
    if (error.isEmpty())
        return {SaveResult::Saved, {}};
    return {SaveResult::Failed,
            QStringLiteral("Cannot save \"%1\":\n%2").arg(QDir::toNativeSeparators(path), error)};
}

} // namespace

Workspace::Workspace(FileChooser &chooser, LineReader &reader, PaneText &f1, PaneText &f2,
                     PaneText &rr, QString programDir)
    : chooser(chooser),
      reader(reader),
      rr(rr),
      programDir(std::move(programDir)),
      side1 {"Select FIRST File", "Save FIRST File", f1, {}},
      side2 {"Select SECOND File", "Save SECOND File", f2, {}}
{ }

void Workspace::initialise()
{
    for (Side *side : {&side1, &side2}) {
        side->sFile.clear();
        side->bLoaded = false;
        side->nLines = 0;
        side->encoding = TextEncoding::Utf8;
        side->paneIsFromFile = false;
    }
}

namespace {

// A chooser that has already been answered.
class GivenPath : public FileChooser
{
public:
    explicit GivenPath(const QString &path) : path(path) { }
    void setDialogTitle(const QString &) override { }
    void setFilter(const QString &) override { }
    void setFilterIndex(int) override { }
    void setInitDir(const QString &) override { }
    void showOpen() override { }
    QString fileName() const override { return path; }

private:
    QString path;
};

} // namespace

LoadResult Workspace::loadFile1()
{
    return load(side1, chooser);
}

LoadResult Workspace::loadFile2()
{
    return load(side2, chooser);
}

LoadResult Workspace::loadFile1(const QString &path)
{
    GivenPath given(path);
    return load(side1, given);
}

LoadResult Workspace::loadFile2(const QString &path)
{
    GivenPath given(path);
    return load(side2, given);
}

LoadResult Workspace::load(Side &side, FileChooser &fileChooser)
{
    fileChooser.setDialogTitle(QString::fromLatin1(side.dialogTitle));
    fileChooser.setFilter(kFilter);
    fileChooser.setFilterIndex(1);
    fileChooser.setInitDir(programDir);
    fileChooser.showOpen();
    side.sFile = fileChooser.fileName();
    side.pane.clear();
    side.paneIsFromFile = false;
    if (isBlankPath(side.sFile))
        return {LoadResult::NothingChosen, {}};

    if (!reader.open(side.sFile))
        return {LoadResult::Failed, failure(side.sFile, reader.errorString())};

    // The count and the pane change only once the whole file has been read. Lines that already
    // end in CR LF are the pane's text as they stand, so the joined text is copied only from the
    // first line that ends otherwise.
    qint32 count = 0;
    QByteArray text;
    try {
        const QByteArray decoded = reader.decodedText();
        qsizetype unchangedLength = 0;
        bool copying = false;
        ByteSink joined;
        while (!reader.atEnd()) {
            if (count == lineLimit) {
                reader.close();
                return {LoadResult::Failed,
                        failure(side.sFile,
                                QStringLiteral("It has more than %L1 lines, more than Velkor can "
                                               "count.")
                                        .arg(lineLimit))};
            }
            const LineReader::Line line = reader.readLine();
            ++count;
            if (!copying && line.endedInCrLf) {
                unchangedLength += line.text.size() + kLineEnd.size();
                continue;
            }
            if (!copying) {
                joined = ByteSink(reader.sizeHint() + kLineEnd.size());
                joined.append(QByteArrayView(decoded).first(unchangedLength));
                copying = true;
            }
            joined.append(line.text);
            joined.append(kLineEnd);
        }
        text = copying ? joined.take() : decoded;
    } catch (const std::bad_alloc &) {
        reader.close();
        return {LoadResult::Failed,
                failure(side.sFile, QStringLiteral("The file is too large to hold in memory."))};
    }
    const TextEncoding encoding = reader.encoding();
    reader.close();

    side.pane.setUtf8Text(std::move(text));
    side.nLines = count;
    side.encoding = encoding;
    side.bLoaded = true;
    side.paneIsFromFile = true;
    return {LoadResult::Loaded, {}};
}

void Workspace::CompareNC(const DifferentBlock &onDifferent)
{
    const qint32 n = std::min(side1.nLines, side2.nLines);
    rr.setUtf8Text(compareReport(side1.pane.utf8Text(), side2.pane.utf8Text(), n,
                                 CaseRule::forSystemLocale(), onDifferent));
}

SaveResult Workspace::save(PaneId pane, SaveChooser &saveChooser)
{
    switch (pane) {
    case PaneId::F1:
        return saveSide(side1, saveChooser);
    case PaneId::F2:
        return saveSide(side2, saveChooser);
    case PaneId::Report:
        break;
    }
    const QString path = saveChooser.askSaveFileName(QStringLiteral("Save Report"),
                                                     QStringLiteral("Text Files (*.txt)|*.txt"),
                                                     QStringLiteral("txt"), programDir);
    if (isBlankPath(path))
        return {SaveResult::Cancelled, {}};
    return written(path, TextFile::write(path, rr.utf8Text(), TextEncoding::Utf8));
}

SaveResult Workspace::saveSide(Side &side, SaveChooser &saveChooser)
{
    // A side whose last load failed has a path but not its text; it is saved under a new name.
    if (side.paneIsFromFile)
        return written(side.sFile,
                       TextFile::write(side.sFile, side.pane.utf8Text(), side.encoding));

    const QString path = saveChooser.askSaveFileName(QString::fromLatin1(side.saveTitle), kFilter,
                                                     QStringLiteral("cnc"), programDir);
    if (isBlankPath(path))
        return {SaveResult::Cancelled, {}};
    const SaveResult result
            = written(path, TextFile::write(path, side.pane.utf8Text(), TextEncoding::Utf8));
    if (result.kind == SaveResult::Saved) {
        side.sFile = path;
        side.encoding = TextEncoding::Utf8;
        side.paneIsFromFile = true;
    }
    return result;
}
