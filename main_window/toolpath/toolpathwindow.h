#pragma once

#include "toolpathcanvas.h"
#include "toolpathscene.h"

#include <QMainWindow>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <thread>

class AlignedView;
class Pane;
class QActionGroup;
class QLabel;
class QListWidget;
class QListWidgetItem;

// Tools > Toolpath: the paths of both file panes' programs drawn over each other, in a window
// of its own beside the main window. It reads the panes and the aligned comparison, and owns
// nothing else: the caret's block is marked on its path, a click on a segment puts its pane's
// caret on that block, and after an edit the picture says it is out of date until the typing
// stops for a moment.
class ToolpathWindow : public QMainWindow
{
    Q_OBJECT

public:
    // After an edit, the picture follows once no key has been typed for this long.
    static constexpr int quietMs = 500;

    // `fileName(side)` names the file in pane 0 (f1) or 1 (f2) for the legend.
    ToolpathWindow(QWidget *owner, Pane &f1, Pane &f2, AlignedView &aligned,
                   std::function<QString(int side)> fileName);

    const ToolpathScene &scene() const { return paths; }
    ToolpathCanvas *canvas() const { return view; }
    QAction *viewAction(ToolpathView v) const { return views[int(v)]; }
    QAction *fitAction() const { return fitView; }
    // The summary beside the picture: the figures that differ, in words first (each going to
    // its blocks when clicked), then each program's figures.
    QListWidget *summaryList() const { return summary; }
    bool isOutOfDate() const { return !changed.isEmpty(); }
    // Where a window of this frame size goes beside `owner`'s frame on `screen`: to its right
    // where there is room, else to its left, else narrower on the side with more room (down to
    // half its width), else as far right as the screen lets it; always on the screen and no
    // larger than it.
    static QRect besideRect(const QRect &owner, QSize size, const QRect &screen);
    // Moves the window beside its owner, on the owner's screen.
    void placeBesideOwner();

    ~ToolpathWindow() override;

    // Reads both panes' programs again now, and the comparison's marks.
    void refresh();
    // Whether the programs are being read again beside the window, after an edit.
    bool isReading() const { return worker.joinable(); }
    void setView(ToolpathView v);

private:
    void createActions();
    Pane &pane(int side) const { return *panes[side]; }
    using Programs = std::array<std::shared_ptr<const ToolpathProgram>, ToolpathScene::sides>;
    void showPrograms(const Programs &programs);
    void readAfterEdits();
    void readDone(Programs programs, quint64 editsRead);
    void paneEdited(int side);
    void caretMoved(int side);
    void comparisonChanged();
    void goTo(QPointF pos);
    void showSummary();
    void summaryChosen(QListWidgetItem *item);
    void select(int side, qint32 block);
    void hover(const std::optional<ToolpathScene::Hit> &hit);

    std::array<Pane *, ToolpathScene::sides> panes;
    AlignedView &aligned;
    std::function<QString(int)> fileName;
    ToolpathScene paths;
    ToolpathCanvas *view;
    std::array<QAction *, 4> views;
    QAction *fitView;
    QActionGroup *viewGroup;
    QLabel *state;
    QListWidget *summary;
    QTimer quiet;
    QStringList changed; // "File 1", "File 2": edited since the picture was made
    quint64 edits = 0; // edits seen, so a reading knows whether it is still of the text
    std::thread worker;
};
