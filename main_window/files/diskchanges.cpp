/*
 * Notices when the file behind either pane changes on disk and brings the pane up to date, or asks
 * first if it holds unsaved edits. Watcher notices only start a timer; check() then compares each
 * file's stamp with the last one seen and with the pane's own, and picks between a message, the
 * bar and a reload. follow() has to run when a pane gets another file, since check() skips a side
 * whose recorded path is no longer the pane's.
 */
#include "files/diskchanges.h"

#include "files/changedbar.h"
#include "pane.h"
#include "saveguard.h"

#include <QDir>
#include <QFileInfo>

DiskChanges::DiskChanges(QWidget *window, Workspace &ws, Pane &f1, Pane &f2, const SaveGuard &guard,
                         Questions &questions, Reload reload)
    : QObject(window),
      window(window),
      ws(ws),
      guard(guard),
      questions(questions),
      reload(std::move(reload)),
      sides {{{Workspace::PaneId::F1, &f1, new ChangedBar(&f1), {}, {}},
              {Workspace::PaneId::F2, &f2, new ChangedBar(&f2), {}, {}}}}
{
    // Each notice restarts the timer, so a burst of writes leads to one check, settleMs after the
    // last of them.
    settle.setSingleShot(true);
    settle.setInterval(settleMs);
    connect(&settle, &QTimer::timeout, this, &DiskChanges::check);
    connect(&watcher, &QFileSystemWatcher::fileChanged, &settle, qOverload<>(&QTimer::start));
    connect(&watcher, &QFileSystemWatcher::directoryChanged, &settle, qOverload<>(&QTimer::start));
    for (Side &side : sides) {
        // The slot keeps a reference to its element, so the elements of sides must stay where they
        // are. Cancel leaves the bar up, with both choices still open.
        connect(side.bar, &ChangedBar::reloadChosen, this, [this, &side] {
            const QString name = QFileInfo(side.path).fileName();
            const QString text = QStringLiteral("Reload %1 from disk? The unsaved edits in %2 "
                                                "will be lost.")
                                         .arg(name, sideLabel(Workspace::sideOf(side.id)));
            if (this->questions.ask(this->window, this->window->windowTitle(), text,
                                    {Questions::Reload, Questions::Cancel}, Questions::Cancel)
                == Questions::Reload)
                reloadKeepingLine(side, QStringLiteral("Reloaded %1").arg(name));
        });
    }
}

ChangedBar &DiskChanges::bar(Workspace::PaneId side) const
{
    return *sides[side == Workspace::PaneId::F1 ? 0 : 1].bar;
}

void DiskChanges::follow()
{
    for (Side &side : sides) {
        const QString path = ws.paneFile(side.id);
        if (path != side.path)
            side.bar->dismiss();
        side.path = path;
        // Taken from the pane, not from the disk: a change made since the pane read the file still
        // differs at the next check().
        side.seen = ws.paneStamp(side.id);
    }
    rewatch();
}

// A file replaced by renaming another over it, as careful programs (Velkor too) save, is a new
// file to the watcher, and a deleted one is dropped: so the folders are watched as well, and
// the files again after each change.
void DiskChanges::rewatch()
{
    // removePaths() warns when it is given an empty list.
    if (!watcher.files().isEmpty())
        watcher.removePaths(watcher.files());
    if (!watcher.directories().isEmpty())
        watcher.removePaths(watcher.directories());
    for (const Side &side : sides) {
        if (side.path.isEmpty())
            continue;
        // A missing file cannot be watched; the watch on its folder tells when it comes back.
        if (QFileInfo(side.path).isFile())
            watcher.addPath(side.path);
        const QString folder = QFileInfo(side.path).absolutePath();
        if (!watcher.directories().contains(folder))
            watcher.addPath(folder);
    }
}

void DiskChanges::check()
{
    for (Side &side : sides) {
        if (side.path.isEmpty() || side.path != ws.paneFile(side.id))
            continue;
        const DiskStamp now = DiskStamp::of(side.path);
        if (now == side.seen)
            continue;
        // Recorded before acting, so each state of the file is handled once: after Keep Mine the
        // bar stays away until the file changes again.
        side.seen = now;
        // A save from the pane ends here: seen is still the old stamp, but the disk and the pane
        // both have the new one.
        if (now == ws.paneStamp(side.id))
            continue; // as the pane last read or wrote it
        const QString name = QFileInfo(side.path).fileName();
        if (!now.exists) {
            emit message(QStringLiteral("%1 was deleted on disk: Save writes it again").arg(name));
            continue;
        }
        changed(side);
    }
    rewatch();
}

void DiskChanges::changed(Side &side)
{
    const QString name = QFileInfo(side.path).fileName();
    if (guard.hasUnsavedEdits(side.id)) {
        side.bar->showFor(name);
        return;
    }
    reloadKeepingLine(side, QStringLiteral("Reloaded %1: changed on disk").arg(name));
}

void DiskChanges::reloadKeepingLine(Side &side, const QString &text)
{
    Pane &pane = *side.pane;
    const long line = pane.SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION,
                                         pane.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS));
    const long firstShown = pane.SendScintilla(QsciScintilla::SCI_GETFIRSTVISIBLELINE);
    side.bar->dismiss();
    reload(side.id);
    const long lines = pane.SendScintilla(QsciScintilla::SCI_GETLINECOUNT);
    pane.SendScintilla(QsciScintilla::SCI_GOTOLINE,
                       static_cast<unsigned long>(std::min(line, lines - 1)));
    // This comes after SCI_GOTOLINE, which scrolls to show the caret and would undo the restored
    // view.
    pane.SendScintilla(QsciScintilla::SCI_SETFIRSTVISIBLELINE,
                       static_cast<unsigned long>(firstShown));
    emit message(text);
}
