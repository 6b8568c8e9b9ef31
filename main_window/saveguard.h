#pragma once

#include "services.h"
#include "workspace.h"

#include <QObject>

#include <functional>

class Pane;
class QWidget;

// Keeps the user's edits: saves a pane, asking first where a save would write over another
// program's change or into an encoding that cannot hold the text, and asks Save / Discard /
// Cancel before a load or the end of the program would throw unsaved edits away.
class SaveGuard : public QObject
{
    Q_OBJECT

public:
    SaveGuard(QWidget *window, Workspace &ws, Pane &f1, Pane &f2, const WindowServices &services);

    // Saves a pane as Ctrl+S does; true once its text is on disk.
    bool save(Workspace::PaneId pane);
    // Save As: asks for a name, then writes there with Save's safety.
    bool saveAs(Workspace::PaneId pane);

    // A file pane's text differs from what was last loaded into it or saved from it.
    bool hasUnsavedEdits(Workspace::PaneId side) const;

    // Before a load replaces the side's text; true when the load may go ahead.
    bool mayReplace(Workspace::PaneId side);
    // Before the program ends, one question for both file panes; true when it may end.
    bool mayEnd();

signals:
    void saved(Workspace::PaneId pane, const QString &path);
    void discarded(Workspace::PaneId side); // the user chose to throw its edits away

private:
    bool saveWith(Workspace::PaneId pane,
                  const std::function<SaveResult(const SaveOptions &)> &attempt);
    bool keepOrSave(const QList<Workspace::PaneId> &sides, const QString &before);
    Questions::Answer ask(const QString &text, const QList<Questions::Answer> &answers,
                          Questions::Answer defaultAnswer);
    Pane &pane(Workspace::PaneId side) const;
    QString describe(Workspace::PaneId side) const;

    QWidget *window;
    Workspace &ws;
    Pane &f1;
    Pane &f2;
    WindowServices services;
};
