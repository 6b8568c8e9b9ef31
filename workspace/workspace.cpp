#include "workspace.h"

#include "comparenc.h"
#include "textfile.h"

#include <QDir>

namespace {

const QString kFilter = QStringLiteral("CNC Files (*.cnc)|*.cnc|NC Files (*.nc)|*.nc");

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

Workspace::Workspace(FileChooser &chooser, FileSource &file, PaneText &f1, PaneText &f2,
                     PaneText &rr, QString programDir)
    : chooser(chooser),
      file(file),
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

    if (!file.open(side.sFile))
        return {LoadResult::Failed, failure(side.sFile, file.errorString())};
    // The count and the loaded flag change only once the whole file has been read; a read that
    // fails leaves the pane cleared.
    const LinesRead read = readLines(file, side.pane, lineLimit);
    file.close();
    if (!read.ok)
        return {LoadResult::Failed, failure(side.sFile, read.error)};
    side.nLines = read.count;
    side.encoding = read.encoding;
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
