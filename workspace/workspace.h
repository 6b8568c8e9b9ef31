#pragma once

#include "comparecoverage.h"
#include "comparenc.h"
#include "filechooser.h"
#include "filesource.h"
#include "linereader.h"
#include "panetext.h"
#include "side.h"
#include "textencoding.h"

#include <QDateTime>
#include <QString>

#include <limits>

// What a load did, for the window to show.
struct LoadResult
{
    enum Kind { Loaded, NothingChosen, Failed };
    Kind kind = NothingChosen;
    QString message; // set when Failed: the path and what went wrong
};

// What a save did, for the window to show.
struct SaveResult
{
    enum Kind {
        Saved,
        Cancelled,
        Failed,
        ChangedOnDisk, // nothing written: the file is not what was last loaded or saved here
        NotInEncoding, // nothing written: the side's encoding cannot hold the text
    };
    Kind kind = Cancelled;
    QString message; // unless Saved or Cancelled: the path and what went wrong, for the user
    QString path {}; // set when Saved: the file written
};

// What the user has agreed to for a save that would otherwise stop and ask.
struct SaveOptions
{
    bool overwriteChanged = false; // write over a file that changed on disk
    bool asUtf8 = false; // write as UTF-8 a side read as Windows-1252, and keep it UTF-8
};

// What a file on disk was like when it was read or written: another program writing it since
// changes its size or time.
struct DiskStamp
{
    bool exists = false;
    qint64 size = 0;
    QDateTime modified;
    bool operator==(const DiskStamp &) const = default;
    static DiskStamp of(const QString &path);
};

// The two files side by side: what was chosen and loaded for each side, the load procedure that
// reads a file into its pane, and the block comparison that writes the report pane.
class Workspace
{
public:
    static constexpr qint32 maxLines = std::numeric_limits<qint32>::max();

    Workspace(FileChooser &chooser, FileSource &file, PaneText &f1, PaneText &f2, PaneText &rr,
              QString programDir);

    void initialise();
    LoadResult loadFile(Side side);
    // The same load for a file named some other way (dropped on a pane): no dialog is shown.
    LoadResult loadFile(Side side, const QString &path);
    // Compare reads each file's lines ended in CR LF, whatever the file's own line ends, which
    // the panes keep. The pieces onDifferent is given are in the panes' own texts; coverage, when
    // asked for, says how much of the texts the report read.
    void CompareNC(const DifferentBlock &onDifferent = {}, CompareCoverage *coverage = nullptr);

    // Writes a file pane back to its file, asking for a name when the side has none; writes the
    // report pane to a file the user names. Nothing else in the state changes. A save that needs
    // the user's leave first writes nothing and says so; it is then run again with options.
    enum class PaneId { F1, F2, Report };
    static PaneId paneOf(Side side) { return side == Side::File1 ? PaneId::F1 : PaneId::F2; }
    // The side a file pane shows (the report pane is neither).
    static Side sideOf(PaneId pane) { return pane == PaneId::F1 ? Side::File1 : Side::File2; }
    SaveResult save(PaneId pane, SaveChooser &saveChooser, SaveOptions options = {});

    // Save As: the name the user gives for the pane, blank when cancelled; then the write to it,
    // with the same safety as save(). A file pane goes on with the new name.
    QString askSaveAsName(PaneId pane, SaveChooser &saveChooser) const;
    SaveResult saveAs(PaneId pane, const QString &path, SaveOptions options = {});

    // The file a file pane's text was last read from or written to; empty when there is none.
    QString paneFile(PaneId pane) const;
    // That file as it was then; nothing when there is none.
    DiskStamp paneStamp(PaneId pane) const;

    const QString &sFile(Side side) const { return sides[side].sFile; }
    bool bLoaded(Side side) const { return sides[side].bLoaded; }
    qint32 nLines(Side side) const { return sides[side].nLines; }
    TextEncoding encoding(Side side) const { return sides[side].encoding; }
    const QString &sFile1() const { return sFile(Side::File1); }
    const QString &sFile2() const { return sFile(Side::File2); }
    bool bLoaded1() const { return bLoaded(Side::File1); }
    bool bLoaded2() const { return bLoaded(Side::File2); }
    qint32 nLines1() const { return nLines(Side::File1); }
    qint32 nLines2() const { return nLines(Side::File2); }

    // Lets tests reach the line limit without a file of two thousand million lines.
    void setLineLimit(qint32 limit) { lineLimit = limit; }

private:
    struct SideState
    {
        const char *dialogTitle;
        const char *saveTitle;
        PaneText &pane;
        QString sFile;
        bool bLoaded = false;
        qint32 nLines = 0;
        TextEncoding encoding = TextEncoding::Utf8;
        bool paneIsFromFile = false; // the pane holds what was last read from or written to sFile
        DiskStamp stamp {}; // sFile as it was then
    };

    LoadResult load(SideState &side, FileChooser &fileChooser);
    SaveResult saveSide(SideState &side, SaveChooser &saveChooser, SaveOptions options);
    SaveResult writeSide(SideState &side, const QString &path, TextEncoding encoding);
    SaveResult writeSideAs(SideState &side, const QString &path, SaveOptions options);
    const SideState &stateOf(PaneId pane) const { return sides[sideOf(pane)]; }

    FileChooser &chooser;
    FileSource &file;
    PaneText &rr;
    QString programDir;
    qint32 lineLimit = maxLines;
    PerSide<SideState> sides;
};
