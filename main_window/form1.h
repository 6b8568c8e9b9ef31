#pragma once

#include "aligned/alignedview.h"
#include "aligned/compareoptionsdialog.h"
#include "aligned/savedcomparison.h"
#include "compare/designedcompare.h"
#include "files/recoverycopies.h"
#include "filesource.h"
#include "form.h"
#include "frmabout.h"
#include "frmhelp.h"
#include "ncoptions.h"
#include "pane.h"
#include "saveguard.h"
#include "services.h"
#include "statusline.h"
#include "toolpathwindow.h"
#include "workspace.h"

#include <QHash>
#include <QIcon>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class EditCommands;
class FindBar;
class DiskChanges;
class RecentFiles;
class QAction;
class QMenu;
class QToolBar;

// The start-up window: the toolbar, the two file panes side by side and the report pane below,
// the menus, and the commands behind them.
class Form1 : public Form
{
    Q_OBJECT

public:
    Form1(WindowServices services, QString programDir);

    static const QString caption;

    Workspace &workspace() { return ws; }
    frmHelp *helpWindow() const { return help; }
    frmAbout *aboutWindow() const { return about; }
    StatusLine &statusLine() { return status; }
    AlignedView &alignedView() { return aligned; }

    // What the aligned comparison counts as the same; the options dialog sets it.
    NcOptions compareOptions;
    // The status field that says which comparison the marks and the report belong to.
    void setComparisonStatus(const QString &text, const QString &toolTip = QString());

    // Opens the "Compare Options" dialog without waiting on it; OK puts what it holds into
    // compareOptions and remembers it for the next run.
    void showCompareOptions();
    CompareOptionsDialog *compareOptionsDialog() const { return optionsDialog; }

    // Files named on the command line: the first into f1, the second into f2, loaded as a
    // dropped file is once the window is up, so that a warning shows over it.
    void openCommandLineFiles(const QStringList &paths);

    Pane *f1;
    Pane *f2;
    Pane *rr;
    QToolBar *Toolbar1;
    QHash<QString, QIcon> ImageList1;

    FindBar *findBar;

    void save();
    void saveAs();
    void compare();
    void compareAligned();
    void nextDifference();
    void previousDifference();
    void copyTo(Side target); // the differences chosen in Compare Aligned's report
    void compareWithSaved(); // the file pane last used
    void showToolpath();
    ToolpathWindow *toolpathWindow() const { return toolpath; }
    void exitProgram();
    void showHelp();
    void techSupport();
    void showAbout();

    void toolbar1ButtonClick(QAction *button);

    // Loads a file into file pane F1 or F2, first asking Save / Discard / Cancel when that pane
    // has unsaved edits. Without a path the open-file dialog asks for one; a path given (a
    // dropped file, the command line) is used as it stands. False when the user kept the
    // edits, so that nothing was loaded or cleared.
    bool openFile(Side side, const std::optional<QString> &path = std::nullopt);

    // At start: copies of unsaved edits that a Velkor which did not end normally left are
    // offered once, Recover / Discard / Later.
    void offerRecovery();
    RecoveryCopies &recoveryCopies() { return *recovery; }
    DiskChanges &diskChanges() { return *disk; }

    // The desktop session is ending: the same question as Exit, and a Cancel keeps it going.
    void commitData(SessionEnding &session);

    // Selects block number `number` (1-based) in both file panes, as a report line names it.
    void showReportBlock(qint32 number);

protected:
    void formLoad() override;
    void formResize() override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The menus and their items; the tests find them by these names.
    QMenu *mnuFileMenu;
    QMenu *mnuEditMenu;
    QMenu *mnuToolsMenu;
    QMenu *mnuHelpMenu;
    QAction *mnuOpen1;
    QAction *mnuOpen2;
    QAction *mnuSave;
    QAction *mnuSaveAs;
    QMenu *mnuRecent1;
    QMenu *mnuRecent2;
    QAction *mnuSep01;
    QAction *mnuExit;
    QAction *mnuUndo;
    QAction *mnuRedo;
    QAction *mnuSep02;
    QAction *mnuCut;
    QAction *mnuCopy;
    QAction *mnuPaste;
    QAction *mnuSelectAll;
    QAction *mnuSep03;
    QAction *mnuFind;
    QAction *mnuFindNext;
    QAction *mnuFindPrevious;
    QAction *mnuReplace;
    QAction *mnuGoToLine;
    QAction *mnuCompare;
    QAction *mnuCompareAligned;
    QAction *mnuNextDifference;
    QAction *mnuPreviousDifference;
    QAction *mnuCopyToFile2;
    QAction *mnuCopyToFile1;
    QAction *mnuCompareWithSaved;
    QAction *mnuSep04;
    QAction *mnuCompareOptions;
    QAction *mnuScrollTogether;
    QAction *mnuToolpath;
    QAction *mnuHelp;
    QAction *mnuTechSupp;
    QAction *mnuAbout;

    void createImageList();
    void createActions();
    void createEditActions();
    void createMenus();
    void createToolbar();
    void addCommandButtons();
    void createPanes();
    void createStatusLine();
    void showFileStatus(Workspace::PaneId side);
    void markDifferences(QList<ByteRange> marks1, QList<ByteRange> marks2);
    void differencesOutdated(Side side);
    void clearDifferences(Side side);
    bool bothLoaded();
    void reportDoubleClicked(int line);
    void compareWithSaved(Pane &pane);
    void warn(const QString &text);
    void openRecent(Side side, const QString &path);
    Workspace::PaneId focusedPaneId() const;
    void recover(const RecoveryCopies::Copy &copy);
    void reloadFromDisk(Workspace::PaneId side);

    WindowServices services;
    DiskFileSource file;
    Pane *lastFocused;
    EditCommands *edit;
    quint64 marksGeneration = 0;
    Workspace ws;
    StatusLine status;
    StatusLine::Field file1Field;
    StatusLine::Field file2Field;
    StatusLine::Field comparisonField;
    SaveGuard guard;
    RecentFiles *recent;
    DiskChanges *disk;
    // Goes before the panes it reads, at the end of the window's life.
    std::unique_ptr<RecoveryCopies> recovery;
    DesignedCompare designed;
    AlignedView aligned;
    SavedComparison savedComparison;
    QPointer<frmHelp> help;
    QPointer<frmAbout> about;
    QPointer<CompareOptionsDialog> optionsDialog;
    QPointer<ToolpathWindow> toolpath;
};
