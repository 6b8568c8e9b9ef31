#include "toolpathwindow.h"

#include "aligned/alignedview.h"
#include "backgroundwork.h"
#include "memorysettings.h"
#include "ncmotionreport.h"
#include "ncrun.h"
#include "pane.h"
#include "services.h"
#include "toolpathpicture.h"
#include "toolpathplacement.h"

#include <QActionGroup>
#include <QClipboard>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHideEvent>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>

QString ToolpathWindow::screenKey() const
{
    const QWidget *owner = parentWidget();
    const QScreen *on = owner && owner->screen() ? owner->screen() : screen();
    const QRect area = on ? on->geometry() : QRect();
    return QStringLiteral("toolpath/%1 %2x%3")
            .arg(on ? on->name() : QString())
            .arg(area.width())
            .arg(area.height());
}

void ToolpathWindow::placeBesideOwner()
{
    const QWidget *owner = parentWidget();
    if (!owner || !owner->screen())
        return;
    const QSettings settings(QStringLiteral("Velkor"), QStringLiteral("Velkor"));
    // The place it had last time on this screen, while that still covers neither pane: the
    // main window may have grown or moved since, and then only its size is kept.
    if (restoreGeometry(settings.value(screenKey() + QStringLiteral("/geometry")).toByteArray())) {
        const QRect at = frameGeometry();
        bool covers = false;
        for (const Side side : bothSides) {
            const Pane &p = pane(side);
            covers = covers || at.intersects(QRect(p.mapToGlobal(QPoint(0, 0)), p.size()));
        }
        if (!covers)
            return;
    }
    // The frame is not known before the window is first shown: the owner's margins stand in.
    const QMargins frame(owner->geometry().left() - owner->frameGeometry().left(),
                         owner->geometry().top() - owner->frameGeometry().top(),
                         owner->frameGeometry().right() - owner->geometry().right(),
                         owner->frameGeometry().bottom() - owner->geometry().bottom());
    const Pane &selected = pane(lastSide);
    const QRect paneOnScreen(selected.mapToGlobal(QPoint(0, 0)), selected.size());
    const QRect at = toolpathPlacement(owner->screen()->availableGeometry(), owner->frameGeometry(),
                                       size().grownBy(frame), paneOnScreen);
    resize(at.size().shrunkBy(frame));
    move(at.topLeft()); // a window's position is its frame's
}

void ToolpathWindow::remember() const
{
    QSettings settings(QStringLiteral("Velkor"), QStringLiteral("Velkor"));
    settings.setValue(screenKey() + QStringLiteral("/geometry"), saveGeometry());
    settings.setValue(QStringLiteral("toolpath/layout"), saveState());
}

// The first time, once the window has its size: wide enough for most summary lines, but the
// picture keeps the larger part of a narrow window.
void ToolpathWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (dockSized)
        return;
    dockSized = true;
    const int characters = QFontMetrics(summary->font()).averageCharWidth() * 44;
    resizeDocks({dock}, {std::min(characters, width() * 2 / 5)}, Qt::Horizontal);
}

void ToolpathWindow::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous())
        remember();
    QMainWindow::hideEvent(event);
}

QString ToolpathWindow::fileName(Side side) const
{
    return QFileInfo(filePath(side)).fileName();
}

ToolpathWindow::ToolpathWindow(QWidget *owner, Pane &f1, Pane &f2, AlignedView &aligned,
                               std::function<QString(Side side)> filePath, SaveChooser &saver,
                               MessageBoxes &messages)
    : QMainWindow(owner, Qt::Window),
      panes {{&f1, &f2}},
      aligned(aligned),
      filePath(std::move(filePath)),
      saver(saver),
      messages(messages),
      view(new ToolpathCanvas(paths, this)),
      state(new QLabel(this)),
      summary(new QListWidget(this)),
      dock(new QDockWidget(QStringLiteral("Summary"), this))
{
    setWindowTitle(QStringLiteral("Toolpath"));
    setAttribute(Qt::WA_DeleteOnClose);
    setCentralWidget(view);
    statusBar()->addPermanentWidget(state);
    createActions();
    createStockView();
    createSummary();
    resize(1200, 700);

    quiet.setSingleShot(true);
    quiet.setInterval(quietMs);
    connect(&quiet, &QTimer::timeout, this, &ToolpathWindow::readAfterEdits);
    connect(&worker, &QFutureWatcher<Reading>::finished, this, &ToolpathWindow::readDone);
    for (const Side side : bothSides) {
        // The panes tell of a change just before it is made (and of no other kind).
        connect(panes[side], &QsciScintillaBase::SCN_MODIFIED, this, [this, side](int, int change) {
            if (!(change
                  & (QsciScintillaBase::SC_MOD_BEFOREINSERT
                     | QsciScintillaBase::SC_MOD_BEFOREDELETE)))
                return;
            // A pane takes a file's text without keeping it for Undo: that is a new file, not
            // an edit.
            if (!pane(side).SendScintilla(QsciScintillaBase::SCI_GETUNDOCOLLECTION))
                loaded[side] = true;
            paneEdited(side);
        });
        connect(panes[side], &QsciScintilla::cursorPositionChanged, this,
                [this, side] { caretMoved(side); });
    }
    connect(&aligned, &AlignedView::marked, this, &ToolpathWindow::comparisonChanged);
    // The comparison goes when a file changes or the designed Compare runs.
    connect(&aligned, &AlignedView::status, this, [this] {
        if (!this->aligned.comparison()
            && (!paths.marks(Side::File1).isEmpty() || !paths.marks(Side::File2).isEmpty()))
            comparisonChanged();
    });
    connect(view, &ToolpathCanvas::clicked, this, &ToolpathWindow::goTo);
    connect(view, &ToolpathCanvas::hovered, this, &ToolpathWindow::hover);
    refresh();
}

// The summary wraps its lines, so that each reads whole at any width; the width the user gives
// it is kept with the window's.
void ToolpathWindow::createSummary()
{
    dock->setObjectName(QStringLiteral("summary"));
    dock->setFeatures(QDockWidget::DockWidgetMovable);
    summary->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    summary->setWordWrap(true);
    summary->setResizeMode(QListView::Adjust);
    summary->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dock->setWidget(summary);
    addDockWidget(Qt::RightDockWidgetArea, dock);
    const QSettings settings(QStringLiteral("Velkor"), QStringLiteral("Velkor"));
    dockSized = restoreState(settings.value(QStringLiteral("toolpath/layout")).toByteArray());
    connect(summary, &QListWidget::itemClicked, this, &ToolpathWindow::summaryChosen);
    connect(summary, &QListWidget::itemActivated, this, &ToolpathWindow::summaryChosen);
}

void ToolpathWindow::createActions()
{
    QToolBar *bar = addToolBar(QStringLiteral("Views"));
    bar->setObjectName(QStringLiteral("views"));
    bar->setMovable(false);
    viewGroup = new QActionGroup(this);
    static const char *const captions[] = {"&Top", "&Front", "&Side", "&Isometric"};
    for (int v = 0; v < 4; ++v) {
        QAction *action = new QAction(QString::fromLatin1(captions[v]), this);
        action->setCheckable(true);
        action->setShortcut(QKeySequence(Qt::Key_1 + v));
        action->setToolTip(
                QStringLiteral("%1 (%2)").arg(toolpathViewName(ToolpathView(v))).arg(v + 1));
        connect(action, &QAction::triggered, this, [this, v] { setView(ToolpathView(v)); });
        viewGroup->addAction(action);
        bar->addAction(action);
        views[v] = action;
    }
    views[0]->setChecked(true);
    bar->addSeparator();
    fitView = new QAction(QStringLiteral("&Fit"), this);
    fitView->setObjectName(QStringLiteral("fit"));
    fitView->setShortcut(QKeySequence(Qt::Key_Home));
    fitView->setToolTip(QStringLiteral("Fit both paths in the window (Home)"));
    connect(fitView, &QAction::triggered, view,
            [this] { isStockShown() ? stock->fit() : view->fit(); });
    bar->addAction(fitView);
    bar->addSeparator();
    savePicture = new QAction(QStringLiteral("&Save Picture..."), this);
    savePicture->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    savePicture->setToolTip(QStringLiteral("Save the picture as PNG or SVG (Ctrl+S)"));
    connect(savePicture, &QAction::triggered, this, &ToolpathWindow::savePictureAs);
    copyPicture = new QAction(QStringLiteral("&Copy Picture"), this);
    copyPicture->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    copyPicture->setToolTip(QStringLiteral("Copy the picture to the clipboard (Ctrl+C)"));
    connect(copyPicture, &QAction::triggered, this, &ToolpathWindow::copyPictureToClipboard);
    bar->addActions({savePicture, copyPicture});
    auto *close = new QAction(QStringLiteral("Close"), this);
    close->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::Key_Escape)});
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
    // The same commands on the picture's own menu.
    auto *separator = new QAction(this);
    separator->setSeparator(true);
    view->addActions({savePicture, copyPicture, separator, fitView});
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
}

// The picture as the window shows it, drawn as velkor-diff --picture draws it.
void ToolpathWindow::savePictureAs()
{
    const QFileInfo file1(filePath(Side::File1)), file2(filePath(Side::File2));
    const QFileInfo named = filePath(Side::File2).isEmpty() ? file1 : file2;
    const QString suggested = named.fileName().isEmpty()
            ? QStringLiteral("toolpath.png")
            : named.dir().filePath(
                    named.completeBaseName()
                    + QLatin1String(isStockShown() ? "-stock.png" : "-toolpath.png"));
    const QString path = saver.askSaveFileName(
            QStringLiteral("Save Picture"),
            QStringLiteral("PNG picture (*.png)|*.png|SVG drawing (*.svg)|*.svg"),
            QStringLiteral("png"), suggested);
    if (path.isEmpty())
        return;
    QString why;
    if (isStockShown() ? !stock->save(path, &why)
                       : !writeToolpathPicture(paths, view->size(), path, &why, view->camera())) {
        messages.show(this,
                      QStringLiteral("The picture could not be saved to %1: %2").arg(path, why),
                      MessageBoxes::Warning, windowTitle());
        return;
    }
    statusBar()->showMessage(QStringLiteral("Picture saved to %1").arg(path));
}

void ToolpathWindow::copyPictureToClipboard()
{
    QGuiApplication::clipboard()->setImage(
            isStockShown() ? stock->picture(stock->size())
                           : toolpathImage(paths, view->size(), view->camera()));
    statusBar()->showMessage(QStringLiteral("Picture copied"));
}

void ToolpathWindow::setView(ToolpathView v)
{
    views[int(v)]->setChecked(true);
    pictures->setCurrentWidget(view);
    view->fit(v);
}

ToolpathWindow::~ToolpathWindow()
{
    stopReading = true;
    worker.waitForFinished();
    // The paths are held by nothing else: what they took goes back to the system.
    for (const Side side : bothSides)
        paths.setProgram(side, nullptr, QString());
    releaseFreedMemory();
}

void ToolpathWindow::refresh()
{
    showPrograms(read(pane(Side::File1).utf8Text(), pane(Side::File2).utf8Text()));
}

ToolpathWindow::Reading ToolpathWindow::read(QByteArrayView text1, QByteArrayView text2,
                                             const std::atomic<bool> *stop)
{
    Reading reading;
    auto stopped = [stop] { return stop && stop->load(); };
    // The motion compared beside the paths' reading, for how far the path moves.
    std::future<NcRunResult> motion;
    if (!text1.isEmpty() && !text2.isEmpty()) {
        NcRequest request;
        request.mode = NcRequest::Mode::Motion;
        request.explainWords = false;
        request.progress = [stopped](int) { return !stopped(); };
        motion = BackgroundWork::start([=] { return ncRun(text1, text2, request); });
    }
    reading.programs = toolpathPrograms(text1, text2, &reading.stocks);
    const NcRunResult compared = motion.valid() ? motion.get() : NcRunResult();
    reading.cancelled = stopped() || compared.cancelled();
    const ToolpathProgram *p1 = reading.programs[Side::File1].get();
    const ToolpathProgram *p2 = reading.programs[Side::File2].get();
    if (!reading.cancelled && p1 && p2)
        reading.changes = ncSummaryChanges(p1->summary, p2->summary, &compared.motion);
    return reading;
}

void ToolpathWindow::showPrograms(const Reading &reading)
{
    const ToolpathPrograms &programs = reading.programs;
    changes = reading.changes;
    stockPrograms = reading.stocks;
    quiet.stop();
    const bool replacing = !paths.isEmpty();
    for (const Side side : bothSides)
        paths.setProgram(side, programs[side], fileName(side));
    // What the paths read before held is gone now.
    if (replacing)
        releaseFreedMemory();
    changed.clear();
    state->clear();
    view->setNotice(QString());
    paths.setComparison(aligned.comparison());
    for (const Side side : bothSides)
        caretMoved(side);
    view->sceneChanged();
    if (loaded[Side::File1] || loaded[Side::File2])
        view->fit();
    else
        view->keepPartInView();
    loaded = {};
    if (stock->isWanted())
        readStock(); // of the same texts as the paths
    showSummary();
}

namespace {

// The lines a summary row leads to, one for each file. Rows without them read back as 0, which
// summaryChosen() takes as nowhere to go.
enum SummaryRole { Line1 = Qt::UserRole, Line2 };

} // namespace

// velkor-diff --summary's lines, from its writer: the figures that differ first, each going to
// its blocks when clicked, then each program's figures.
void ToolpathWindow::showSummary()
{
    summary->clear();
    QList<NcMotionReport::Program> programs;
    for (const Side side : bothSides) {
        if (const ToolpathProgram *p = paths.program(side))
            programs.append(
                    {fileName(side).isEmpty() ? sideLabel(side) : fileName(side), &p->summary});
    }
    if (programs.isEmpty())
        return;
    QList<QByteArray> lines = NcMotionReport::summaryText(programs, changes).split('\n');
    if (lines.constLast().isEmpty())
        lines.removeLast();
    // The changes are the lines after the heading (and the note of a unit converted).
    qsizetype change = programs.size() == 2 ? -1 : changes.size();
    for (const QByteArray &line : std::as_const(lines)) {
        auto *item = new QListWidgetItem(QString::fromUtf8(line), summary);
        if (change >= 0 && change < changes.size() && !line.startsWith("  (")) {
            const NcSummaryChange &c = changes[change];
            item->setData(Line1, c.line1);
            item->setData(Line2, c.line2);
            item->setToolTip(QStringLiteral("Go to line %1 / %2").arg(c.line1).arg(c.line2));
        }
        if (change < changes.size() && !line.startsWith("  ("))
            ++change;
    }
    const QList<StockView::SummaryRow> stockRows = stock->summaryRows();
    if (!stockRows.isEmpty())
        summary->addItem(QString());
    for (const StockView::SummaryRow &row : stockRows) {
        auto *item = new QListWidgetItem(row.text, summary);
        item->setData(Line1, row.lines[Side::File1]);
        item->setData(Line2, row.lines[Side::File2]);
        if (row.lines[Side::File1] || row.lines[Side::File2])
            item->setToolTip(QStringLiteral("Go to line %1 / %2")
                                     .arg(row.lines[Side::File1])
                                     .arg(row.lines[Side::File2]));
    }
}

void ToolpathWindow::summaryChosen(QListWidgetItem *item)
{
    goToLines({item->data(Line1).toInt(), item->data(Line2).toInt()});
}

void ToolpathWindow::goToLines(const PerSide<qint32> &lines)
{
    if (!lines[Side::File1] && !lines[Side::File2])
        return;
    if (isOutOfDate()) {
        statusBar()->showMessage(
                QStringLiteral("The summary is out of date: it follows when the typing stops"));
        return;
    }
    // Each pane at its own line, however far apart they are.
    for (const Side side : bothSides) {
        const ToolpathProgram *p = paths.program(side);
        if (p && lines[side] > 0)
            select(side, p->blockOfLine(lines[side]), true);
    }
}

void ToolpathWindow::select(Side side, qint32 block, bool ownLine)
{
    if (block < 0)
        return;
    const NcBlock &b = paths.program(side)->blocks[block];
    paths.setCaret(side, block);
    view->keepInSight(side, paths.standingPoint(side, block));
    view->update();
    lastSide = side;
    if (!ownLine) {
        pane(side).selectAndShow({b.start, b.start + b.length});
        return;
    }
    aligned.scrollTogether().bringToLine(pane(side), b.line - 1);
    pane(side).SendScintilla(QsciScintilla::SCI_SETSEL, static_cast<unsigned long>(b.start),
                             long(b.start + b.length));
}

// Once the typing stops: a large program takes a while to read, so it is read from a copy of
// the texts beside the window, which goes on taking keys. An edit made meanwhile makes the
// reading stale; the next pause in the typing reads again.
void ToolpathWindow::readAfterEdits()
{
    if (worker.isRunning())
        return; // when it is done, it finds the edits made since and reads again
    const QByteArray text1 = pane(Side::File1).utf8Text().toByteArray();
    const QByteArray text2 = pane(Side::File2).utf8Text().toByteArray();
    stopReading = false;
    worker.setFuture(BackgroundWork::run([this, text1, text2, editsRead = edits] {
        Reading reading = read(text1, text2, &stopReading);
        reading.edits = editsRead;
        return reading;
    }));
}

void ToolpathWindow::readDone()
{
    const Reading reading = worker.result();
    if (!isOutOfDate())
        return; // brought up to date meanwhile
    if (!reading.cancelled && reading.edits == edits)
        showPrograms(reading);
    else if (!quiet.isActive())
        readAfterEdits();
}

void ToolpathWindow::paneEdited(Side side)
{
    ++edits;
    stopReading = true; // a reading under way is of a text gone
    if (!changed.contains(sideLabel(side))) {
        changed.append(sideLabel(side));
        changed.sort();
        // The marks and the caret's block were found in the text before the edit.
        paths.setComparison(nullptr);
        for (const Side s : bothSides)
            paths.setCaret(s, -1);
        view->sceneChanged();
        const QString text = QStringLiteral("Out of date: %1 changed").arg(changed.join(" and "));
        state->setText(text);
        view->setNotice(text);
        stock->setOutOfDate(text);
    }
    quiet.start();
}

void ToolpathWindow::caretMoved(Side side)
{
    const ToolpathProgram *program = paths.program(side);
    if (isOutOfDate() || !program)
        return;
    const qint32 block
            = program->blockAt(pane(side).SendScintilla(QsciScintilla::SCI_GETCURRENTPOS));
    if (block == paths.caret(side))
        return;
    paths.setCaret(side, block);
    view->keepInSight(side, paths.standingPoint(side, block));
    view->update();
}

void ToolpathWindow::comparisonChanged()
{
    // A comparison made on what the panes hold now: the picture must be of the same text.
    if (isOutOfDate() && aligned.comparison()) {
        refresh();
        return;
    }
    // Without a comparison this takes the old marks away.
    paths.setComparison(aligned.comparison());
    view->sceneChanged();
}

// The block of the segment under a click: selected in its pane, which scrolls to it.
void ToolpathWindow::goTo(QPointF pos)
{
    if (isOutOfDate())
        refresh(); // what is clicked must be found in the text as it is now
    if (const auto hit = view->hitAt(pos))
        select(hit->side, hit->block);
}

void ToolpathWindow::hover(const std::optional<ToolpathScene::Hit> &hit)
{
    const ToolpathProgram *program = hit ? paths.program(hit->side) : nullptr;
    if (!program) {
        statusBar()->clearMessage();
        return;
    }
    const NcBlock &block = program->blocks[hit->block];
    QString text = QStringLiteral("%1, line %2").arg(sideLabel(hit->side)).arg(block.line);
    // After an edit the block may no longer stand where it stood.
    if (!isOutOfDate())
        text += QStringLiteral(": ")
                + QString::fromUtf8(pane(hit->side).textRange(block.start, block.length)).trimmed();
    statusBar()->showMessage(text);
}
