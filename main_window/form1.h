#pragma once

#include "form.h"
#include "frmabout.h"
#include "frmhelp.h"
#include "filesource.h"
#include "pane.h"
#include "services.h"
#include "workspace.h"

#include <QHash>
#include <QIcon>
#include <QPointer>

class EditCommands;
class FindBar;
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

    Pane *f1;
    Pane *f2;
    Pane *rr;
    QToolBar *Toolbar1;
    QHash<QString, QIcon> ImageList1;

    QMenu *mnuFileMenu;
    QMenu *mnuEditMenu;
    QMenu *mnuToolsMenu;
    QMenu *mnuHelpMenu;
    QAction *mnuOpen1;
    QAction *mnuOpen2;
    QAction *mnuSave;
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
    QAction *mnuHelp;
    QAction *mnuTechSupp;
    QAction *mnuAbout;
    FindBar *findBar;

    void openFile1();
    void openFile2();
    void save();
    void compare();
    void exitProgram();
    void showHelp();
    void techSupport();
    void showAbout();

    void toolbar1ButtonClick(QAction *button);

    // Selects block number `number` (1-based) in both file panes, as a report line names it.
    void showReportBlock(qint32 number);

protected:
    void formLoad() override;
    void formResize() override;

private:
    void createImageList();
    void createActions();
    void createEditActions();
    void createMenus();
    void createToolbar();
    void createPanes();
    void showLoadResult(const LoadResult &result);
    void markDifferences(const QList<ByteRange> &marks1, const QList<ByteRange> &marks2);
    void differencesOutdated();
    void clearDifferences();
    void reportDoubleClicked(int line);
    void warn(const QString &text);

    WindowServices services;
    DiskFileSource file;
    Pane *lastFocused;
    EditCommands *edit;
    quint64 marksGeneration = 0;
    Workspace ws;
    QPointer<frmHelp> help;
    QPointer<frmAbout> about;
};
