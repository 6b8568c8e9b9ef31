#include "toolpathwindow.h"

#include "alignedview.h"
#include "pane.h"

#include <QActionGroup>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>

namespace {

QString sideName(int side)
{
    return QStringLiteral("File %1").arg(side + 1);
}

} // namespace

ToolpathWindow::ToolpathWindow(QWidget *owner, Pane &f1, Pane &f2, AlignedView &aligned,
                               std::function<QString(int side)> fileName)
    : QMainWindow(owner, Qt::Window),
      panes {&f1, &f2},
      aligned(aligned),
      fileName(std::move(fileName)),
      view(new ToolpathCanvas(paths, this)),
      state(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Toolpath"));
    setAttribute(Qt::WA_DeleteOnClose);
    setCentralWidget(view);
    statusBar()->addPermanentWidget(state);
    createActions();
    resize(900, 700);

    quiet.setSingleShot(true);
    quiet.setInterval(quietMs);
    connect(&quiet, &QTimer::timeout, this, &ToolpathWindow::refresh);
    for (int side = 0; side < ToolpathScene::sides; ++side) {
        // The panes tell of a change just before it is made (and of no other kind).
        connect(panes[side], &QsciScintillaBase::SCN_MODIFIED, this, [this, side](int, int change) {
            if (change
                & (QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE))
                paneEdited(side);
        });
        connect(panes[side], &QsciScintilla::cursorPositionChanged, this,
                [this, side] { caretMoved(side); });
    }
    connect(&aligned, &AlignedView::marked, this, &ToolpathWindow::comparisonChanged);
    // The comparison goes when a file changes or the designed Compare runs.
    connect(&aligned, &AlignedView::status, this, [this] {
        if (!this->aligned.comparison() && (!paths.marks(0).isEmpty() || !paths.marks(1).isEmpty()))
            comparisonChanged();
    });
    connect(view, &ToolpathCanvas::clicked, this, &ToolpathWindow::goTo);
    connect(view, &ToolpathCanvas::hovered, this, &ToolpathWindow::hover);
    refresh();
}

void ToolpathWindow::createActions()
{
    QToolBar *bar = addToolBar(QStringLiteral("Views"));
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
    fitView->setShortcut(QKeySequence(Qt::Key_Home));
    fitView->setToolTip(QStringLiteral("Fit both paths in the window (Home)"));
    connect(fitView, &QAction::triggered, view, [this] { view->fit(); });
    bar->addAction(fitView);
}

void ToolpathWindow::setView(ToolpathView v)
{
    views[int(v)]->setChecked(true);
    view->fit(v);
}

void ToolpathWindow::refresh()
{
    quiet.stop();
    const auto programs = toolpathPrograms(pane(0).utf8Text(), pane(1).utf8Text());
    for (int side = 0; side < ToolpathScene::sides; ++side)
        paths.setProgram(side, programs[side], fileName(side));
    changed.clear();
    state->clear();
    view->setNotice(QString());
    paths.setComparison(aligned.comparison());
    for (int side = 0; side < ToolpathScene::sides; ++side)
        caretMoved(side);
    view->sceneChanged();
}

void ToolpathWindow::paneEdited(int side)
{
    if (!changed.contains(sideName(side))) {
        changed.append(sideName(side));
        changed.sort();
        // The marks and the caret's block were found in the text before the edit.
        paths.setComparison(nullptr);
        for (int s = 0; s < ToolpathScene::sides; ++s)
            paths.setCaret(s, -1);
        view->sceneChanged();
        const QString text = QStringLiteral("Out of date: %1 changed").arg(changed.join(" and "));
        state->setText(text);
        view->setNotice(text);
    }
    quiet.start();
}

void ToolpathWindow::caretMoved(int side)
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
    paths.setComparison(aligned.comparison());
    view->sceneChanged();
}

// The block of the segment under a click: selected in its pane, which scrolls to it.
void ToolpathWindow::goTo(QPointF pos)
{
    if (isOutOfDate())
        refresh(); // what is clicked must be found in the text as it is now
    const auto hit = view->hitAt(pos);
    if (!hit)
        return;
    const NcBlock &block = paths.program(hit->side)->blocks[hit->block];
    paths.setCaret(hit->side, hit->block);
    view->update();
    pane(hit->side).selectAndShow({block.start, block.start + block.length});
}

void ToolpathWindow::hover(const std::optional<ToolpathScene::Hit> &hit)
{
    const ToolpathProgram *program = hit ? paths.program(hit->side) : nullptr;
    if (!program) {
        statusBar()->clearMessage();
        return;
    }
    const NcBlock &block = program->blocks[hit->block];
    QString text = QStringLiteral("%1, line %2").arg(sideName(hit->side)).arg(block.line);
    // After an edit the block may no longer stand where it stood.
    if (!isOutOfDate())
        text += QStringLiteral(": ")
                + QString::fromUtf8(pane(hit->side).textRange(block.start, block.length)).trimmed();
    statusBar()->showMessage(text);
}
