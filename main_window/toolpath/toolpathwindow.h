#pragma once

#include "toolpathcanvas.h"
#include "toolpathscene.h"

#include <QMainWindow>
#include <QTimer>

#include <array>
#include <functional>

class AlignedView;
class Pane;
class QActionGroup;
class QLabel;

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
    bool isOutOfDate() const { return !changed.isEmpty(); }

    // Reads both panes' programs again now, and the comparison's marks.
    void refresh();
    void setView(ToolpathView v);

private:
    void createActions();
    Pane &pane(int side) const { return *panes[side]; }
    void paneEdited(int side);
    void caretMoved(int side);
    void comparisonChanged();
    void goTo(QPointF pos);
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
    QTimer quiet;
    QStringList changed; // "File 1", "File 2": edited since the picture was made
};
