#pragma once

#include "workspace.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <array>
#include <functional>

class ChangedBar;
class Pane;
class SaveGuard;
class Questions;
class QWidget;

// Watches the files the two file panes hold. A pane without unsaved edits reads its file again
// when another program changes it, keeping the caret's line; a pane with edits keeps them and
// shows a bar, Reload (after asking, since the edits go) or Keep Mine. A file deleted on disk is
// said so. What Velkor itself writes is not reported: a file as the workspace last read or wrote
// it is no change.
class DiskChanges : public QObject
{
    Q_OBJECT

public:
    using Reload = std::function<void(Workspace::PaneId side)>;

    DiskChanges(QWidget *window, Workspace &ws, Pane &f1, Pane &f2, const SaveGuard &guard,
                Questions &questions, Reload reload);

    // After a load or a save: the files to watch, as the panes now hold them.
    void follow();
    ChangedBar &bar(Workspace::PaneId side) const;

    static constexpr int settleMs = 150; // a program writes a file in more than one step

signals:
    void message(const QString &text);

private:
    struct Side
    {
        Workspace::PaneId id;
        Pane *pane;
        ChangedBar *bar;
        QString path;
        DiskStamp seen;
    };

    void check();
    void changed(Side &side);
    void reloadKeepingLine(Side &side, const QString &message);
    void rewatch();

    QWidget *window;
    Workspace &ws;
    const SaveGuard &guard;
    Questions &questions;
    Reload reload;
    QFileSystemWatcher watcher;
    QTimer settle;
    std::array<Side, 2> sides;
};
