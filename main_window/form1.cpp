/*
 * Builds the main window, with two file panes above a report pane, and passes commands from menus,
 * toolbar, dropped files and the toolpath window to the objects that carry them out. Opening a
 * file asks the guard first, stops the aligned comparison, loads, and then brings the status line,
 * the recent files and the disk watch up to date. Saving goes through the guard, whose saved
 * signal does the same updating. Difference marks are tied to a running number, marksGeneration,
 * so that a late request to clear them can't wipe out newer ones. Two kinds of comparison share
 * the report pane, and clicks in it are offered to one and then the other.
 */
#include "form1.h"

#include "aligned/compareoptionsdialog.h"
#include "aligned/comparesettings.h"
#include "credits.h"
#include "editing/editcommands.h"
#include "editing/findbar.h"
#include "files/diskchanges.h"
#include "files/recentfiles.h"
#include "files/recoverycopies.h"
#include "files/recoveryquestion.h"
#include "qtservices.h"
#include "twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QToolBar>

#include <array>

const QString Form1::caption = QStringLiteral("Velkor v1.0");

namespace {

constexpr float kDesignClientWidth = 7755;
constexpr float kDesignClientHeight = 3660;
// In the unit of the Twips helpers, not in pixels; formResize takes it off the widths of f2 and
// rr.
constexpr float kMargin = 100;
constexpr double kReportToolbarFactor = 2.3;

struct ToolbarButton
{
    const char *tag;
    const char *toolTip;
};

// Left to right; each button's key, tag and image key are the same.
constexpr std::array<ToolbarButton, 5> kToolbarButtons = {{
        {"open1", "Open File 1"},
        {"open2", "Open File 2"},
        {"save", "Save"},
        {"comp", "Compare Files"},
        {"help", "Help"},
}};

const QColor kImageMaskColour(192, 192, 192);

// An image of the resources, its silver transparent.
QIcon maskedIcon(QLatin1String name)
{
    QPixmap image(QStringLiteral(":/%1.bmp").arg(name));
    // Only pixels of exactly this colour become transparent; a slightly different grey stays
    // visible.
    image.setMask(image.createMaskFromColor(kImageMaskColour));
    return QIcon(image);
}

// A row's item is found by its name too, as the tests find it.
template<typename Receiver>
struct MenuRow
{
    // A reference to the window's own pointer: makeMenuItems can fill it in through a const row,
    // and the item is then reached by its member name.
    QAction *&item;
    const char *name;
    const char *text;
    QKeySequence shortcut;
    // Takes the receiver as an argument, so one table can hold plain member functions beside
    // lambdas that add a side.
    std::function<void(Receiver &)> command; // a member function, or one that names the side
};

// Each row's item, with its caption and shortcut, running its command on `receiver`.
template<typename Receiver, size_t N>
void makeMenuItems(QWidget *window, Receiver *receiver, const MenuRow<Receiver> (&rows)[N])
{
    for (const MenuRow<Receiver> &row : rows) {
        row.item = new QAction(QString::fromLatin1(row.text), window);
        row.item->setObjectName(QLatin1String(row.name));
        row.item->setShortcut(row.shortcut);
        // The key works only in windows the item has been added to. That is why showToolpath adds
        // some of these items to the toolpath window as well.
        row.item->setShortcutContext(Qt::WindowShortcut);
        // The command is copied into the connection, since the table of rows is a local array of
        // the caller and is gone by the time the item is chosen.
        QObject::connect(row.item, &QAction::triggered, receiver,
                         [receiver, command = row.command] { command(*receiver); });
    }
}

} // namespace

// The order of the create calls matters. createMenus, createToolbar and createPanes use the items
// and shortcuts that createActions and createEditActions make, and createToolbar takes its icons
// from the list createImageList fills. The saved handler connected in createStatusLine uses disk,
// which is made further down; it runs only once something is saved.
Form1::Form1(WindowServices services, QString programDir)
    : Form(LivesOn),
      f1(new Pane(client())),
      f2(new Pane(client())),
      rr(new Pane(client())),
      findBar(new FindBar(this)),
      services(services),
      lastFocused(f1),
      edit(new EditCommands(this, findBar, services.lineInput, [this] { return lastFocused; })),
      ws(services.chooser, file, *f1, *f2, *rr, std::move(programDir)),
      status(statusBar()),
      guard(this, ws, *f1, *f2, services),
      designed(ws, *f1, *f2, *rr),
      aligned(this, statusBar(), *f1, *f2, *rr),
      savedComparison(ws, guard, aligned, *f1)
{
    setWindowTitle(caption);
    setWindowIcon(QIcon(QStringLiteral(":/velkor.ico")));
    createImageList();
    createActions();
    createEditActions();
    createMenus();
    createToolbar();
    createPanes();
    addToolBar(Qt::BottomToolBarArea, findBar);
    // Hiding comes after addToolBar, so the bar already has its place at the bottom when it is
    // first shown.
    findBar->hide(); // until Find or Replace opens it
    createStatusLine();
    // Held by a smart pointer and not as a child of the window: it is then destroyed before the
    // panes, whose isModified() its destructor reads to decide which copies to delete.
    recovery = std::make_unique<RecoveryCopies>(ws, *f1, *f2);
    // A pane whose edits the user gave up can still count as modified when the program ends.
    // Without this connection its copy would be kept and offered at the next start.
    connect(&guard, &SaveGuard::discarded, recovery.get(), &RecoveryCopies::discarded);
    // DiskChanges gets a function to call for a reload, so that loading, the status line and the
    // warning stay in one place, reloadFromDisk.
    disk = new DiskChanges(this, ws, *f1, *f2, guard, services.questions,
                           [this](Workspace::PaneId side) { reloadFromDisk(side); });
    connect(disk, &DiskChanges::message, this,
            [this](const QString &text) { status.showMessage(text); });
    setClientSize(kDesignClientWidth, kDesignClientHeight);
    // Read once here; afterwards this member is what the aligned comparisons are given, and
    // accepting the options dialog replaces and saves it.
    compareOptions = CompareSettings::load();
}

// Must run before createToolbar: looking up a tag that is not in the list gives an empty icon and
// no error.
void Form1::createImageList()
{
    for (const ToolbarButton &button : kToolbarButtons)
        ImageList1.insert(QLatin1String(button.tag), maskedIcon(QLatin1String(button.tag)));
}

void Form1::createActions()
{
    // Member functions stand here directly where they need no argument. compareWithSaved needs a
    // lambda although it names no side, because it is overloaded and its bare name would be
    // ambiguous.
    const MenuRow<Form1> rows[] = {
            {mnuOpen1, "mnuOpen1", "Open File &1", QKeySequence(Qt::CTRL | Qt::Key_F1),
             [](Form1 &form) { form.openFile(Side::File1); }},
            {mnuOpen2, "mnuOpen2", "Open File &2", QKeySequence(Qt::CTRL | Qt::Key_F2),
             [](Form1 &form) { form.openFile(Side::File2); }},
            {mnuSave, "mnuSave", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S), &Form1::save},
            {mnuSaveAs, "mnuSaveAs", "Save &As...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
             &Form1::saveAs},
            {mnuExit, "mnuExit", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_X), &Form1::exitProgram},
            {mnuCompare, "mnuCompare", "&Compare", QKeySequence(Qt::CTRL | Qt::Key_R),
             &Form1::compare},
            {mnuCompareAligned, "mnuCompareAligned", "Compare &Aligned",
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), &Form1::compareAligned},
            {mnuNextDifference, "mnuNextDifference", "&Next Difference",
             QKeySequence(Qt::ALT | Qt::Key_Down), &Form1::nextDifference},
            {mnuPreviousDifference, "mnuPreviousDifference", "&Previous Difference",
             QKeySequence(Qt::ALT | Qt::Key_Up), &Form1::previousDifference},
            {mnuCopyToFile2, "mnuCopyToFile2", "Copy to File &2",
             QKeySequence(Qt::ALT | Qt::Key_Right), [](Form1 &form) { form.copyTo(Side::File2); }},
            {mnuCopyToFile1, "mnuCopyToFile1", "Copy to File &1",
             QKeySequence(Qt::ALT | Qt::Key_Left), [](Form1 &form) { form.copyTo(Side::File1); }},
            {mnuCompareWithSaved, "mnuCompareWithSaved", "Compare with &Saved", QKeySequence(),
             [](Form1 &form) { form.compareWithSaved(); }},
            {mnuCompareOptions, "mnuCompareOptions", "Compare &Options...", QKeySequence(),
             &Form1::showCompareOptions},
            {mnuToolpath, "mnuToolpath", "Tool&path", QKeySequence(Qt::CTRL | Qt::Key_T),
             &Form1::showToolpath},
            {mnuHelp, "mnuHelp", "&Help", QKeySequence(Qt::Key_F1), &Form1::showHelp},
            {mnuTechSupp, "mnuTechSupp", "&Technical Support", QKeySequence(), &Form1::techSupport},
            {mnuAbout, "mnuAbout", "&About", QKeySequence(), &Form1::showAbout},
    };
    makeMenuItems(this, this, rows);
    // Separators are made as items of their own so that createMenus can list them in order among
    // the commands.
    for (auto [separator, name] : {std::pair {&mnuSep01, "mnuSep01"}, {&mnuSep04, "mnuSep04"}}) {
        *separator = new QAction(this);
        (*separator)->setObjectName(QLatin1String(name));
        (*separator)->setSeparator(true);
    }
    mnuScrollTogether = new QAction(QStringLiteral("Scroll &Together"), this);
    mnuScrollTogether->setObjectName(QStringLiteral("mnuScrollTogether"));
    mnuScrollTogether->setCheckable(true);
    // Set before the signal is connected, so taking over the present state does not call
    // setEnabled again.
    mnuScrollTogether->setChecked(aligned.scrollTogether().isEnabled());
    connect(mnuScrollTogether, &QAction::toggled, this,
            [this](bool on) { aligned.scrollTogether().setEnabled(on); });
}

// Cut is Shift+Del: Ctrl+X belongs to Exit.
void Form1::createEditActions()
{
    // These run on edit, not on the form. The constructor gave edit a function returning
    // lastFocused rather than a fixed pane, so it can follow the focus as it moves.
    const MenuRow<EditCommands> rows[] = {
            {mnuUndo, "mnuUndo", "&Undo", QKeySequence(Qt::CTRL | Qt::Key_Z), &EditCommands::undo},
            {mnuRedo, "mnuRedo", "&Redo", QKeySequence(Qt::CTRL | Qt::Key_Y), &EditCommands::redo},
            {mnuCut, "mnuCut", "Cu&t", QKeySequence(Qt::SHIFT | Qt::Key_Delete),
             &EditCommands::cut},
            {mnuCopy, "mnuCopy", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C), &EditCommands::copy},
            {mnuPaste, "mnuPaste", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V),
             &EditCommands::paste},
            {mnuSelectAll, "mnuSelectAll", "Select &All", QKeySequence(Qt::CTRL | Qt::Key_A),
             &EditCommands::selectAll},
            {mnuFind, "mnuFind", "&Find...", QKeySequence(Qt::CTRL | Qt::Key_F),
             &EditCommands::find},
            {mnuFindNext, "mnuFindNext", "Find &Next", QKeySequence(Qt::Key_F3),
             &EditCommands::findNext},
            {mnuFindPrevious, "mnuFindPrevious", "Find Pre&vious",
             QKeySequence(Qt::SHIFT | Qt::Key_F3), &EditCommands::findPrevious},
            {mnuReplace, "mnuReplace", "R&eplace...", QKeySequence(Qt::CTRL | Qt::Key_H),
             &EditCommands::replace},
            {mnuGoToLine, "mnuGoToLine", "&Go to Line...", QKeySequence(Qt::CTRL | Qt::Key_G),
             &EditCommands::goToLine},
    };
    makeMenuItems(this, edit, rows);
    for (auto [separator, name] : {std::pair {&mnuSep02, "mnuSep02"}, {&mnuSep03, "mnuSep03"}}) {
        *separator = new QAction(this);
        (*separator)->setObjectName(QLatin1String(name));
        (*separator)->setSeparator(true);
    }
}

void Form1::createMenus()
{
    mnuFileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    // Made on their own and not with addMenu, which would put them at the end; their menuAction()
    // can then stand in the middle of the File menu's list.
    mnuRecent1 = new QMenu(QStringLiteral("Recent Files in File 1"), this);
    mnuRecent2 = new QMenu(QStringLiteral("Recent Files in File 2"), this);
    mnuFileMenu->addActions({mnuOpen1, mnuOpen2, mnuRecent1->menuAction(), mnuRecent2->menuAction(),
                             mnuSave, mnuSaveAs, mnuSep01, mnuExit});
    // Needs both menus to exist, as its constructor fills them at once.
    recent = new RecentFiles(mnuRecent1, mnuRecent2, this);
    // Goes to openRecent and not straight to openFile, because a listed file may have been deleted
    // since.
    connect(recent, &RecentFiles::chosen, this, &Form1::openRecent);
    mnuEditMenu = menuBar()->addMenu(QStringLiteral("&Edit"));
    mnuEditMenu->addActions({mnuUndo, mnuRedo, mnuSep02, mnuCut, mnuCopy, mnuPaste, mnuSelectAll,
                             mnuSep03, mnuFind, mnuFindNext, mnuFindPrevious, mnuReplace,
                             mnuGoToLine});
    mnuToolsMenu = menuBar()->addMenu(QStringLiteral("&Tools"));
    mnuToolsMenu->addActions({mnuCompare, mnuCompareAligned, mnuNextDifference,
                              mnuPreviousDifference, mnuCopyToFile2, mnuCopyToFile1,
                              mnuCompareWithSaved, mnuSep04, mnuCompareOptions, mnuScrollTogether,
                              mnuToolpath});
    mnuHelpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
    mnuHelpMenu->addActions({mnuHelp, mnuTechSupp, mnuAbout});
    const std::pair<QMenu *, const char *> menus[]
            = {{mnuFileMenu, "mnuFileMenu"},   {mnuRecent1, "mnuRecent1"},
               {mnuRecent2, "mnuRecent2"},     {mnuEditMenu, "mnuEditMenu"},
               {mnuToolsMenu, "mnuToolsMenu"}, {mnuHelpMenu, "mnuHelpMenu"}};
    for (const auto &[menu, name] : menus)
        menu->setObjectName(QLatin1String(name));
}

void Form1::createToolbar()
{
    // A child of client() that is not handed to addToolBar, so the window does not lay it out:
    // formResize gives it its place and size, and the panes are set below it.
    Toolbar1 = new QToolBar(client());
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setIconSize(QSize(28, 28));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Snug around the 28-pixel images: the report pane's height is measured against this.
    Toolbar1->setStyleSheet(QStringLiteral("QToolBar { border: 0; padding: 0; spacing: 0; }"
                                           "QToolButton { padding: 1px; margin: 0; }"));
    for (const ToolbarButton &button : kToolbarButtons) {
        const QString tag = QLatin1String(button.tag);
        QAction *action
                = Toolbar1->addAction(ImageList1.value(tag), QString::fromLatin1(button.toolTip));
        action->setObjectName(tag);
        // This is what toolbar1ButtonClick reads to find the command, so a new button needs the
        // same tag in the table there.
        action->setData(tag);
        action->setToolTip(QString::fromLatin1(button.toolTip));
    }
    // The toolbar also sends this signal for the menu items that addCommandButtons adds. Those run
    // through their own triggered connection, and a match in the dispatch would run them a second
    // time.
    connect(Toolbar1, &QToolBar::actionTriggered, this, &Form1::toolbar1ButtonClick);
    addCommandButtons();
}

// After the designed buttons, the commands a new user looks for first: the menu items
// themselves, so that a button runs and is enabled as its item is. They carry no tag, so the
// designed dispatch passes them by.
void Form1::addCommandButtons()
{
    // The second name is both the image in the resources and the object name of the button.
    const std::pair<QAction *, const char *> buttons[] = {{mnuCompareAligned, "aligned"},
                                                          {mnuNextDifference, "nextdiff"},
                                                          {mnuPreviousDifference, "prevdiff"},
                                                          {mnuToolpath, "toolpath"}};
    Toolbar1->addSeparator();
    for (const auto &[item, image] : buttons) {
        item->setIcon(maskedIcon(QLatin1String(image)));
        item->setIconVisibleInMenu(false); // the menus stay as they were
        // For Compare &Aligned this gives \"Compare Aligned (Ctrl+Shift+R)\" on Windows. text()
        // returns a copy, so removing the & leaves the caption in the menu, and its access key, as
        // they were.
        item->setToolTip(
                QStringLiteral("%1 (%2)").arg(item->text().remove(QLatin1Char('&')),
                                              item->shortcut().toString(QKeySequence::NativeText)));
        Toolbar1->addAction(item);
        // The name goes on the button widget, because the item already carries its menu name,
        // which must stay.
        Toolbar1->widgetForAction(item)->setObjectName(QLatin1String(image));
    }
}

void Form1::createPanes()
{
    // Gathered in two steps: the find bar is given the first 18 keys, then six editing keys are
    // added and the panes are given all 24. A new menu item with a shortcut is not picked up by
    // itself; it has to be added to one of these lists.
    QList<QKeySequence> menuKeys;
    for (const QAction *item :
         {mnuOpen1, mnuOpen2, mnuSave, mnuSaveAs, mnuExit, mnuCompare, mnuCompareAligned,
          mnuNextDifference, mnuPreviousDifference, mnuCopyToFile2, mnuCopyToFile1, mnuHelp,
          mnuFind, mnuFindNext, mnuFindPrevious, mnuReplace, mnuGoToLine, mnuToolpath})
        menuKeys.append(item->shortcut());
    // The find fields keep their own Undo, Cut, Copy, Paste and Select All.
    findBar->reserveKeys(menuKeys);
    // Must come after the find bar has been given its keys, or its fields would have these six
    // reserved too.
    for (const QAction *item : {mnuUndo, mnuRedo, mnuCut, mnuCopy, mnuPaste, mnuSelectAll})
        menuKeys.append(item->shortcut());
    const std::array<std::pair<Pane *, const char *>, 3> panes
            = {{{f1, "f1"}, {f2, "f2"}, {rr, "rr"}}};
    for (const auto &[pane, name] : panes) {
        pane->setObjectName(QLatin1String(name));
        pane->reserveKeys(menuKeys);
        // Moving to the menu, the toolbar or the find bar does not change lastFocused, so Save and
        // the editing commands still know which pane was meant. The pane is captured under a name
        // of its own because a structured binding can't be captured plainly before C++20.
        connect(pane, &Pane::focused, this, [this, pane = pane] { lastFocused = pane; });
    }
    // The report pane is left out: an edit there does not outdate the marks.
    for (Pane *pane : {f1, f2}) {
        pane->makeFilePane();
        // Marks show what the last Compare found; once either file changes they would lie.
        const Side side = pane == f1 ? Side::File1 : Side::File2;
        connect(pane, &Pane::edited, this, [this, side] { differencesOutdated(side); });
    }
    // A dropped file takes the same way as one opened from the menu, including the question about
    // unsaved edits, and lands in the pane it was dropped on.
    connect(f1, &Pane::fileDropped, this,
            [this](const QString &path) { openFile(Side::File1, path); });
    connect(f2, &Pane::fileDropped, this,
            [this](const QString &path) { openFile(Side::File2, path); });
    // The line comes from Scintilla and counts from 0.
    connect(rr, &QsciScintillaBase::SCN_DOUBLECLICK, this,
            [this](int, int line, int) { reportDoubleClicked(line); });
    connect(&aligned, &AlignedView::status, this, &Form1::setComparisonStatus);
    connect(&aligned, &AlignedView::message, this,
            [this](const QString &text) { status.showMessage(text); });
    // The aligned view has put new marks in the panes. Raising the number cancels any clearing
    // still queued from an edit made before them.
    connect(&aligned, &AlignedView::marked, this, [this] { ++marksGeneration; });
    connect(&aligned, &AlignedView::failed, this, &Form1::warn);
    setTabOrder(f1, f2);
    setTabOrder(f2, rr);
    f1->setFocus();
}

void Form1::createStatusLine()
{
    // The value returned is kept to address the field later, in setComparisonStatus and
    // showFileStatus.
    comparisonField = status.addField(QStringLiteral("comparison"));
    file1Field = status.addField(QStringLiteral("file1"));
    file2Field = status.addField(QStringLiteral("file2"));
    for (const auto side : {Workspace::PaneId::F1, Workspace::PaneId::F2}) {
        // Flips only when the text leaves or comes back to what is on disk, not per keystroke.
        connect(side == Workspace::PaneId::F1 ? f1 : f2, &QsciScintilla::modificationChanged, this,
                [this, side] { showFileStatus(side); });
    }
    // Saves made through the guard are dealt with here, whichever command began them, so save()
    // and saveAs() do nothing more themselves.
    connect(&guard, &SaveGuard::saved, this, [this](Workspace::PaneId pane, const QString &path) {
        // A saved report is only announced: it has no file field, does not join the recent files
        // and is not watched on disk.
        if (pane != Workspace::PaneId::Report) {
            showFileStatus(pane);
            recent->add(path);
            // Save As may have given the pane another file, and the written file has a new stamp;
            // the watch has to take up both.
            disk->follow();
        }
        status.showMessage(QStringLiteral("Saved %1").arg(QDir::toNativeSeparators(path)));
    });
    whenSessionEnds(this, [this](SessionEnding &session) { commitData(session); });
}

void Form1::setComparisonStatus(const QString &text, const QString &toolTip)
{
    status.setField(comparisonField, text, toolTip);
}

void Form1::showCompareOptions()
{
    // A second call brings the open dialog to the front. This relies on optionsDialog becoming
    // null when the dialog deletes itself on closing; a pointer left behind would be used here
    // after its dialog is gone.
    if (optionsDialog) {
        optionsDialog->raise();
        optionsDialog->activateWindow();
        return;
    }
    optionsDialog = new CompareOptionsDialog(this);
    optionsDialog->setAttribute(Qt::WA_DeleteOnClose);
    optionsDialog->setOptions(compareOptions);
    // Cancel leaves compareOptions and the stored settings alone. The dialog is still alive while
    // accepted is sent, so its options can be read.
    connect(optionsDialog, &QDialog::accepted, this, [this, dialog = optionsDialog] {
        // Kept to see whether anything really changed: pressing OK on the same options saves them
        // but does not run the comparison again.
        const NcOptions before = compareOptions;
        compareOptions = dialog->options();
        CompareSettings::save(compareOptions);
        // An aligned report made under the old options would no longer say what they say.
        if (compareOptions != before && aligned.showsSavedComparison())
            compareWithSaved(*aligned.savedComparisonPane());
        else if (compareOptions != before && aligned.showsAlignedReport())
            compareAligned();
    });
    // Returns at once and blocks only this window, so the outcome arrives through the accepted
    // connection above.
    optionsDialog->open();
}

void Form1::openCommandLineFiles(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    QStringList files;
    // Relative paths are resolved now, against the folder current at this moment, because the
    // files are opened later. The minimum keeps first() within range when only one path was given.
    for (const QString &path : paths.first(std::min<qsizetype>(paths.size(), 2)))
        files.append(QDir::current().absoluteFilePath(path));
    // Queued, so questions and warnings from openFile come up from the event loop and not inside
    // the caller. The full count travels along because the list is already cut: with four paths,
    // files holds two and named is 4, and the message comes last so that it stays readable.
    QMetaObject::invokeMethod(
            this,
            [this, files, named = paths.size()] {
                openFile(Side::File1, files[0]);
                if (files.size() > 1)
                    openFile(Side::File2, files[1]);
                if (named > 2)
                    status.showMessage(QStringLiteral("%1 files were named; the first two are open")
                                               .arg(named));
            },
            Qt::QueuedConnection);
}

// Has to be called after a load as well as on modificationChanged: putting another file into an
// unmodified pane changes the name without changing that state.
void Form1::showFileStatus(Workspace::PaneId side)
{
    const bool first = side == Workspace::PaneId::F1;
    status.showFile(first ? file1Field : file2Field, sideLabel(Workspace::sideOf(side)),
                    ws.paneFile(side), guard.hasUnsavedEdits(side));
}

void Form1::formLoad()
{
    centreOnScreen();
    setNormalState();
    ws.initialise();
    showFileStatus(Workspace::PaneId::F1);
    showFileStatus(Workspace::PaneId::F2);
}

// Both halves are measured on the window's outer size; the panes together reach a little past
// the client area and rely on their scroll bars rather than an exact fit.
void Form1::formResize()
{
    if (isMinimized())
        return;
    // Placed first and in pixels; t below is then its height in the unit the panes are laid out
    // in.
    Toolbar1->setGeometry(0, 0, client()->width(), Toolbar1->sizeHint().height());
    // For example, w = 8000, h = 4000 and t = 500 give f1 and f2 a height of 2000 and widths of
    // 4000 and 3900. rr starts at 2500, is 7900 wide and 2000 - 2.3 * 500 = 850 high, so it ends
    // at 3350.
    const float w = outerWidth();
    const float h = outerHeight() - belowClientHeight();
    const float t = Twips::height(Toolbar1);

    Twips::setTop(f1, t);
    Twips::setLeft(f1, 0);
    Twips::setWidth(f1, w / 2);
    Twips::setHeight(f1, h / 2);

    Twips::setTop(f2, t);
    // Read back from f1 rather than computed again, so the two panes meet at whatever width f1
    // really got. The same goes for the top of rr, which is why f1 is set first.
    Twips::setLeft(f2, Twips::width(f1));
    Twips::setWidth(f2, w / 2 - kMargin);
    Twips::setHeight(f2, h / 2);

    Twips::setTop(rr, t + Twips::height(f1));
    Twips::setLeft(rr, 0);
    Twips::setWidth(rr, w - kMargin);
    Twips::setHeight(rr, float(double(h / 2) - kReportToolbarFactor * double(t)));
}

void Form1::toolbar1ButtonClick(QAction *button)
{
    struct TagCommand
    {
        const char *tag;
        std::function<void(Form1 &)> command;
    };
    // The tags must match those in kToolbarButtons; a tag that is not found here does nothing.
    static const TagCommand dispatch[] = {
            {"open1", [](Form1 &form) { form.openFile(Side::File1); }},
            {"open2", [](Form1 &form) { form.openFile(Side::File2); }},
            {"save", &Form1::save},
            {"comp", &Form1::compare},
            {"help", &Form1::showHelp},
    };
    const QString tag = button->data().toString();
    for (const TagCommand &entry : dispatch) {
        if (tag == QLatin1String(entry.tag)) {
            entry.command(*this);
            return;
        }
    }
}

// Without a path, ws.loadFile(side) is called with the side alone. False means only that the guard
// did not allow the pane's text to be replaced; a load that failed still returns true, after its
// warning.
bool Form1::openFile(Side side, const std::optional<QString> &path)
{
    const Workspace::PaneId pane = Workspace::paneOf(side);
    // Asked before anything is touched, so a refusal leaves the pane and a running comparison as
    // they were.
    if (!guard.mayReplace(pane))
        return false;
    aligned.stop(); // it reads the pane's text as it stands
    const LoadResult result = path ? ws.loadFile(side, *path) : ws.loadFile(side);
    showFileStatus(pane);
    if (result.kind == LoadResult::Failed)
        warn(result.message);
    // A file that could not be loaded does not get into the recent files.
    if (result.kind == LoadResult::Loaded)
        recent->add(ws.sFile(side));
    // Done whatever the result, so the watch agrees with what the panes hold now.
    disk->follow();
    return true;
}

// No question: the pane has nothing unsaved, or the user has already agreed to lose it.
void Form1::reloadFromDisk(Workspace::PaneId side)
{
    aligned.stop();
    const Side loaded = side == Workspace::PaneId::F1 ? Side::File1 : Side::File2;
    // Loads the path the side already has. Unlike openFile, this leaves the order of the recent
    // files alone.
    const LoadResult result = ws.loadFile(loaded, ws.sFile(loaded));
    showFileStatus(side);
    if (result.kind == LoadResult::Failed)
        warn(result.message);
    disk->follow();
}

// Suppose two copies of File 1 and one of File 2 were left. Recover restores the newer File 1 and
// File 2 and deletes those two, and the older File 1 is offered at a later start. Discard deletes
// all three, including the one the question did not mention.
void Form1::offerRecovery()
{
    const QList<RecoveryCopies::Copy> copies = recovery->orphans();
    if (copies.isEmpty())
        return;
    const RecoveryQuestion question(copies);
    switch (services.questions.ask(this, windowTitle(), question.text(),
                                   {Questions::Recover, Questions::Discard, Questions::Later},
                                   Questions::Recover)) {
    case Questions::Recover:
        for (const RecoveryCopies::Copy &copy : question.recovered())
            recover(copy);
        // Only after the loop, because recover() reads the text from these files. The restored
        // text counts as an edit, so this run starts making copies of its own for it.
        RecoveryCopies::remove(question.recovered());
        break;
    case Questions::Discard:
        RecoveryCopies::remove(copies);
        break;
    default:
        break; // Later: asked again at the next start
    }
}

// The file as it is on disk, then the copy's text over it as an edit: the pane is "(modified)",
// Undo goes back to what is on disk, and nothing is written until the user saves.
void Form1::recover(const RecoveryCopies::Copy &copy)
{
    const Side side = copy.side;
    Pane *pane = side == Side::File1 ? f1 : f2;
    // Loading must come before the text is put in, or it would replace it. When the file is gone
    // or there never was one, the text goes over what the pane holds.
    if (!copy.file.isEmpty() && QFileInfo(copy.file).isFile())
        openFile(side, copy.file);
    pane->replaceAllAsEdit(RecoveryCopies::textOf(copy));
    showFileStatus(Workspace::paneOf(side));
    status.showMessage(RecoveryQuestion::recoveredMessage(copy));
}

void Form1::openRecent(Side side, const QString &path)
{
    // Checked before openFile, so the user is not asked to give up unsaved edits for a file that
    // can't be opened. A folder of that name counts as gone too.
    if (!QFileInfo(path).isFile()) {
        recent->remove(path);
        warn(QStringLiteral("\"%1\" is no longer there, so it is taken off the recent files.")
                     .arg(QDir::toNativeSeparators(path)));
        return;
    }
    openFile(side, path);
}

void Form1::warn(const QString &text)
{
    services.messages.show(this, text, MessageBoxes::Warning, windowTitle());
}

// Whatever is not f1 or f2 is the report, as lastFocused is only set to one of the three panes.
Workspace::PaneId Form1::focusedPaneId() const
{
    return lastFocused == f1    ? Workspace::PaneId::F1
            : lastFocused == f2 ? Workspace::PaneId::F2
                                : Workspace::PaneId::Report;
}

// Saves the pane that last had the keyboard focus.
void Form1::save()
{
    guard.save(focusedPaneId());
}

void Form1::saveAs()
{
    guard.saveAs(focusedPaneId());
}

// Shows which file is missing, if any.
bool Form1::bothLoaded()
{
    struct Guard
    {
        bool loaded1;
        bool loaded2;
        const char *text;
    };
    // Three of the four combinations are listed. When both are loaded no row matches, and the
    // function falls through to true.
    static constexpr Guard guards[] = {
            {true, false, "Select file 2."},
            {false, true, "Select file 1."},
            {false, false, "Select TWO files."},
    };
    // Inside this loop, guard is a row of the table and hides the member of the same name.
    for (const Guard &guard : guards) {
        if (ws.bLoaded1() == guard.loaded1 && ws.bLoaded2() == guard.loaded2) {
            warn(QString::fromLatin1(guard.text));
            return false;
        }
    }
    return true;
}

void Form1::compare()
{
    if (!bothLoaded())
        return;
    aligned.designedCompare();
    DesignedCompare::Result result = designed.compare();
    // Only the two mark lists are moved out of the result, so its status texts can still be read
    // below.
    markDifferences(std::move(result.marks1), std::move(result.marks2));
    setComparisonStatus(result.status, result.statusToolTip);
}

void Form1::markDifferences(QList<ByteRange> marks1, QList<ByteRange> marks2)
{
    // Raised before the new marks are set, so a clearing queued by an earlier edit no longer
    // matches.
    ++marksGeneration;
    f1->setDifferenceMarks(std::move(marks1));
    f2->setDifferenceMarks(std::move(marks2));
}

// Later, not at once: the editor is still in the middle of the edit when it tells of it. A
// Compare run in between has marked afresh, and its marks stay.
void Form1::differencesOutdated(Side side)
{
    QMetaObject::invokeMethod(
            this,
            [this, side, generation = marksGeneration] {
                // Say an edit queues this call with number 7. If a Compare raises the number to 8
                // before it runs, 7 no longer matches and the new marks stay; otherwise they are
                // cleared.
                if (generation == marksGeneration)
                    clearDifferences(side);
            },
            Qt::QueuedConnection);
}

void Form1::clearDifferences(Side side)
{
    // A change in the other pane leaves a comparison with a saved file standing, and its pane
    // must still tell of its next edit.
    if (!aligned.isAbout(side))
        return;
    // Both panes lose their marks although only one was edited, since the marks show what differs
    // between the two.
    f1->clearDifferenceMarks();
    f2->clearDifferenceMarks();
    aligned.paneChanged(side);
}

void Form1::compareAligned()
{
    // bothLoaded() has already told the user which file is missing, so nothing more is said here.
    // Only this kind of comparison and the one with the saved file take compareOptions; compare()
    // does not.
    if (bothLoaded())
        aligned.compare(compareOptions);
}

void Form1::copyTo(Side target)
{
    aligned.copyTo(target);
}

void Form1::compareWithSaved()
{
    // Not lastFocused, which may be the report pane and has no saved file to compare with.
    compareWithSaved(aligned.lastFilePane());
}

// Also called when the options change, with the pane whose comparison is showing, so that the
// rerun stays with that pane wherever the focus is now.
void Form1::compareWithSaved(Pane &pane)
{
    // A note goes to the status line and a warning to a message box; an empty text means there is
    // nothing to show.
    const SavedComparison::Outcome outcome = savedComparison.run(compareOptions, pane);
    if (!outcome.note.isEmpty())
        status.showMessage(outcome.note);
    if (!outcome.warning.isEmpty())
        warn(outcome.warning);
}

void Form1::nextDifference()
{
    aligned.next();
}

void Form1::previousDifference()
{
    aligned.previous();
}

void Form1::showToolpath()
{
    // From the toolpath window, Ctrl+T goes back to the panes.
    if (toolpath && toolpath->isActiveWindow()) {
        activateWindow();
        return;
    }
    // Made at first use and reused afterwards. It gets a function for the file names, so that it
    // can ask for the present one after another file is opened.
    if (!toolpath) {
        toolpath = new ToolpathWindow(
                this, *f1, *f2, aligned,
                [this](Side side) { return ws.paneFile(Workspace::paneOf(side)); },
                services.saveChooser, services.messages);
        // The comparison's commands work from the toolpath window too.
        toolpath->addActions({mnuCompare, mnuCompareAligned, mnuNextDifference,
                              mnuPreviousDifference, mnuToolpath});
        // Only when the window is made, so that showing it again leaves it where the user has
        // moved it.
        toolpath->placeBesideOwner();
    }
    toolpath->show();
    toolpath->raise();
    toolpath->activateWindow();
}

void Form1::reportDoubleClicked(int line)
{
    // The aligned view is asked first, and a false answer means the line is not one of its own;
    // the designed comparison then gets it.
    if (!aligned.reportLineChosen(line))
        designed.reportLineChosen(line);
}

void Form1::showReportBlock(qint32 number)
{
    designed.showBlock(number);
}

void Form1::exitProgram()
{
    // The menu, the close button and the end of the session all go through mayEnd(), so unsaved
    // edits are asked about in each case where asking is allowed.
    if (guard.mayEnd())
        services.programEnd.end();
}

void Form1::closeEvent(QCloseEvent *event)
{
    if (!guard.mayEnd()) {
        // Ignoring the event keeps the window open; the base class sees it only once the user has
        // agreed.
        event->ignore();
        return;
    }
    Form::closeEvent(event);
}

// The order of the two tests matters: where no questions are allowed, mayEnd() is not called at
// all. Edits left that way stay modified, so their recovery copies are kept for the next start.
void Form1::commitData(SessionEnding &session)
{
    // Without leave to ask, there is nothing to do but let the session end.
    if (session.allowsInteraction() && !guard.mayEnd())
        session.cancel();
}

void Form1::showHelp()
{
    // The main window gives way to the help window, whereas About and Technical Support leave it
    // showing.
    hideForm();
    if (!help)
        help = new frmHelp(this);
    help->showForm();
}

void Form1::techSupport()
{
    services.messages.show(
            this,
            QStringLiteral("For technical support:\n\n%1\n%2").arg(Credits::email, Credits::web),
            MessageBoxes::Information, windowTitle());
}

void Form1::showAbout()
{
    // Made on the first call and shown again on later ones.
    if (!about)
        about = new frmAbout(this);
    about->showForm();
}
