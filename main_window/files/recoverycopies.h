#pragma once

#include "parallelcopy.h"
#include "workspace.h"

#include <QByteArray>
#include <QDateTime>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

class Pane;

// A copy of each file pane's unsaved edits, written about two seconds after typing stops and at
// most ten seconds apart while it goes on, so that a Velkor killed loses only the last few
// seconds. The text is copied on the window's thread without moving the editor's gap, and
// written to disk, all or nothing, on a thread of its own. Each running Velkor holds a lock in
// the folder; copies whose Velkor holds no lock any more are offered at the next start.
class RecoveryCopies : public QObject
{
    Q_OBJECT

public:
    struct Copy
    {
        QString path; // of the copy itself
        Side side = Side::File1;
        QString file; // the file the pane held; empty for a pane never saved
        QDateTime made;
        DiskStamp base; // the file as it was when last loaded or saved in that pane
        bool originalChanged() const;
    };

    static QString defaultFolder(); // recovery/ in the user's data location

    RecoveryCopies(Workspace &ws, Pane &f1, Pane &f2, QString folder = defaultFolder(),
                   QObject *parent = nullptr);
    // A normal end: the copies of panes whose edits were saved or thrown away go; a pane whose
    // edits nobody dealt with (the session ended without leave to ask) keeps its copy.
    ~RecoveryCopies() override;

    void discarded(Workspace::PaneId side); // its edits were thrown away: its copy goes

    QList<Copy> orphans() const; // left by Velkors that are gone, newest first
    static QByteArray textOf(const Copy &copy); // the pane's text as it was copied
    static void remove(const QList<Copy> &copies);

    void setDelays(int idleMs, int longestMs);
    void waitForWrites(); // the copies asked for so far are on disk
    // Called on the writer's thread while a copy's memory is made ready (tests make it slow).
    std::function<void()> preparingHook;

signals:
    void copied(Side side); // the text was copied, on the window's thread; the write begins
    void written(Side side); // a copy reached the disk

private:
    struct Watch; // a file pane and its copy

    void edited(Watch &side);
    void prepare(Watch &side);
    void takeCopy(Watch &side);
    void writeDone(Watch &side, quint64 generation);
    void removeCopy(Watch &side);

    Workspace &ws;
    QString folder;
    QString instance;
    std::unique_ptr<QLockFile> lock;
    QThreadPool writer;
    ParallelCopy copier;
    std::array<std::unique_ptr<Watch>, 2> sides;
};
