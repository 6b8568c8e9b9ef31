#include "workspace.h"

#include "comparenc.h"
#include "programtypes.h"
#include "textfile.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kFilter = ProgramTypes::dialogFilter();

// Only spaces count as blank padding around a path, as the chooser returns it.
bool isBlankPath(const QString &path)
{
    // An empty path never enters the loop and so counts as blank, which is how a cancelled dialog
    // is recognised. A tab is not a space and makes the path non-blank.
    for (const QChar ch : path) {
        if (ch != QLatin1Char(' '))
            return false;
    }
    return true;
}

QString failure(const QString &path, const QString &reason)
{
    // Both values go in through one arg() call, so a "%2" inside the path is not taken for the
    // place of the reason.
    return QStringLiteral("Cannot open \"%1\":\n%2").arg(QDir::toNativeSeparators(path), reason);
}

SaveResult written(const QString &path, const QString &error)
{
    // An empty error string is the sign of success here; the path is handed back only in that
    // case.
    if (error.isEmpty())
        return {SaveResult::Saved, {}, path};
    return {SaveResult::Failed,
            QStringLiteral("Cannot save \"%1\":\n%2").arg(QDir::toNativeSeparators(path), error)};
}

SaveResult changedOnDisk(const QString &path)
{
    return {SaveResult::ChangedOnDisk,
            QStringLiteral("\"%1\" has changed on disk since it was opened or last saved here.\n\n"
                           "Overwrite it with the text in the pane? What is in the file now will "
                           "be lost.")
                    .arg(QDir::toNativeSeparators(path))};
}

// Lines as the pane numbers them: CR LF, a bare CR and a bare LF each end one.
qsizetype lineOf(QByteArrayView text, qsizetype offset)
{
    qsizetype line = 1;
    for (qsizetype i = 0; i < offset; ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++line;
    }
    return line;
}

SaveResult notInWindows1252(const QString &path, QByteArrayView text, TextCodec::Unencodable found)
{
    return {SaveResult::NotInEncoding,
            QStringLiteral("\"%1\" was read as Windows-1252, which has no byte for the character "
                           "\"%2\" (U+%3) on line %4.\n\n"
                           "Save the file as UTF-8 instead? It is saved as UTF-8 from then on.")
                    .arg(QDir::toNativeSeparators(path), QString::fromUcs4(&found.character, 1))
                    .arg(quint32(found.character), 4, 16, QLatin1Char('0'))
                    .arg(lineOf(text, found.offset))};
}

} // namespace

Workspace::Workspace(FileChooser &chooser, FileSource &file, PaneText &f1, PaneText &f2,
                     PaneText &rr, QString programDir)
    : chooser(chooser),
      file(file),
      rr(rr),
      programDir(std::move(programDir)),
      sides {{{{"Select FIRST File", "Save FIRST File", f1, {}},
               {"Select SECOND File", "Save SECOND File", f2, {}}}}}
{ }

void Workspace::initialise()
{
    for (SideState &side : sides) {
        side.sFile.clear();
        side.bLoaded = false;
        side.nLines = 0;
        side.encoding = TextEncoding::Utf8;
        side.paneIsFromFile = false;
        side.stamp = {};
    }
}

namespace {

// A chooser that has already been answered.
class GivenPath : public FileChooser
{
public:
    // The setters and showOpen() do nothing, so load() can take the same steps for a known path as
    // for a dialog and read the answer from fileName().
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

LoadResult Workspace::loadFile(Side side)
{
    return load(sides[side], chooser);
}

LoadResult Workspace::loadFile(Side side, const QString &path)
{
    GivenPath given(path);
    return load(sides[side], given);
}

LoadResult Workspace::load(SideState &side, FileChooser &fileChooser)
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
    // Taken before reading: a change while the file is read shows at the next save.
    const DiskStamp stamp = DiskStamp::of(side.sFile);
    // The count and the loaded flag change only once the whole file has been read; a read that
    // fails leaves the pane cleared.
    const LinesRead read = readLines(file, side.pane, lineLimit, LineEnds::Kept);
    file.close();
    if (!read.ok)
        return {LoadResult::Failed, failure(side.sFile, read.error)};
    side.nLines = read.count;
    side.encoding = read.encoding;
    side.bLoaded = true;
    side.paneIsFromFile = true;
    side.stamp = stamp;
    return {LoadResult::Loaded, {}};
}

namespace {

// Block i of the text Compare reads is block i of the pane's text: the line ends it adds follow
// a CR or the end, so they neither make nor break a marker.
class PieceInPane
{
public:
    // Equal data pointers mean the compared text is the pane's own bytes, so its pieces need no
    // translation.
    PieceInPane(QByteArrayView pane, QByteArrayView compared)
        : same(pane.data() == compared.data()), blocks(pane)
    { }

    QByteArrayView operator()(qint32 index, QByteArrayView piece)
    {
        if (same || !piece.data())
            return piece;
        // The splitter only moves forward, so indexes must not decrease from call to call.
        // Starting at -1, a first call with index 3 takes four blocks and returns the last; a
        // repeated index returns the same block again.
        for (; reached < index; ++reached)
            blocks.next(current);
        return current;
    }

private:
    bool same;
    BlockSplitter blocks;
    qint32 reached = -1;
    QByteArrayView current;
};

} // namespace

void Workspace::CompareNC(const DifferentBlock &onDifferent, CompareCoverage *coverage)
{
    const qint32 n = std::min(sides[Side::File1].nLines, sides[Side::File2].nLines);
    const QByteArrayView pane1 = sides[Side::File1].pane.utf8Text();
    const QByteArrayView pane2 = sides[Side::File2].pane.utf8Text();
    QByteArray copy1;
    QByteArray copy2;
    const QByteArrayView text1 = linesEndedInCrLf(pane1, copy1);
    const QByteArrayView text2 = linesEndedInCrLf(pane2, copy2);
    PieceInPane inPane1(pane1, text1);
    PieceInPane inPane2(pane2, text2);
    DifferentBlock inPanes;
    if (onDifferent) {
        inPanes = [&](qint32 index, QByteArrayView piece1, QByteArrayView piece2) {
            onDifferent(index, inPane1(index, piece1), inPane2(index, piece2));
        };
    }
    const CaseRule rule = CaseRule::forSystemLocale();
    ReportExtent extent;
    const QByteArray report = compareReport(text1, text2, n, rule, inPanes, &extent);
    if (coverage)
        *coverage = compareCoverage(text1, text2, extent, rule);
    rr.setUtf8Text(report);
}

SaveResult Workspace::save(PaneId pane, SaveChooser &saveChooser, SaveOptions options)
{
    switch (pane) {
    case PaneId::F1:
        return saveSide(sides[Side::File1], saveChooser, options);
    case PaneId::F2:
        return saveSide(sides[Side::File2], saveChooser, options);
    case PaneId::Report:
        break;
    }
    const QString path = askSaveAsName(pane, saveChooser);
    if (isBlankPath(path))
        return {SaveResult::Cancelled, {}};
    return saveAs(pane, path, options);
}

QString Workspace::askSaveAsName(PaneId pane, SaveChooser &saveChooser) const
{
    if (pane == PaneId::Report)
        return saveChooser.askSaveFileName(QStringLiteral("Save Report"),
                                           QStringLiteral("Text Files (*.txt)|*.txt"),
                                           QStringLiteral("txt"), programDir);
    // A pane with a file of its own offers that file: its folder, its name filled in.
    const SideState &side = stateOf(pane);
    return saveChooser.askSaveFileName(QString::fromLatin1(side.saveTitle), kFilter,
                                       QStringLiteral("cnc"),
                                       isBlankPath(side.sFile) ? programDir : side.sFile);
}

SaveResult Workspace::saveAs(PaneId pane, const QString &path, SaveOptions options)
{
    switch (pane) {
    case PaneId::F1:
        return writeSideAs(sides[Side::File1], path, options);
    case PaneId::F2:
        return writeSideAs(sides[Side::File2], path, options);
    case PaneId::Report:
        break;
    }
    return written(path, TextFile::write(path, rr.utf8Text(), TextEncoding::Utf8));
}

SaveResult Workspace::saveSide(SideState &side, SaveChooser &saveChooser, SaveOptions options)
{
    // A side whose last load failed has a path but not its text; it is saved under a new name.
    if (side.paneIsFromFile) {
        const DiskStamp now = DiskStamp::of(side.sFile);
        if (now.exists && now != side.stamp && !options.overwriteChanged)
            return changedOnDisk(side.sFile);
        return writeSideAs(side, side.sFile, options);
    }

    const QString path = saveChooser.askSaveFileName(QString::fromLatin1(side.saveTitle), kFilter,
                                                     QStringLiteral("cnc"), programDir);
    if (isBlankPath(path))
        return {SaveResult::Cancelled, {}};
    return writeSideAs(side, path, options);
}

// In the encoding the side was read in; a side with no file of its own yet is UTF-8.
SaveResult Workspace::writeSideAs(SideState &side, const QString &path, SaveOptions options)
{
    TextEncoding encoding = side.paneIsFromFile ? side.encoding : TextEncoding::Utf8;
    const TextCodec::Unencodable found = encoding == TextEncoding::Windows1252
            ? TextCodec::firstNotInWindows1252(side.pane.utf8Text())
            : TextCodec::Unencodable();
    if (found.offset >= 0) {
        if (!options.asUtf8)
            return notInWindows1252(path, side.pane.utf8Text(), found);
        encoding = TextEncoding::Utf8;
    }
    return writeSide(side, path, encoding);
}

SaveResult Workspace::writeSide(SideState &side, const QString &path, TextEncoding encoding)
{
    const SaveResult result = written(path, TextFile::write(path, side.pane.utf8Text(), encoding));
    if (result.kind == SaveResult::Saved) {
        side.sFile = path;
        side.encoding = encoding;
        side.paneIsFromFile = true;
        side.stamp = DiskStamp::of(path);
    }
    return result;
}

QString Workspace::paneFile(PaneId pane) const
{
    const SideState &side = stateOf(pane);
    return pane != PaneId::Report && side.paneIsFromFile ? side.sFile : QString();
}

DiskStamp Workspace::paneStamp(PaneId pane) const
{
    const SideState &side = stateOf(pane);
    return pane != PaneId::Report && side.paneIsFromFile ? side.stamp : DiskStamp();
}

DiskStamp DiskStamp::of(const QString &path)
{
    // A folder or device standing in the file's place is no one's version of it: writing refuses
    // it and says so.
    const QFileInfo info(path);
    // A missing path also ends here, with exists false, which lets saveSide() go on to the write.
    if (!info.isFile())
        return {};
    return {true, info.size(), info.lastModified()};
}
