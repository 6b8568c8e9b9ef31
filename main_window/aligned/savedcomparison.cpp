/*
 * Checks that a pane has a file and unsaved edits, reads that file from disk and hands its text to
 * the aligned view. Each check that fails ends the run with a note, and a failed read with a
 * warning, before the view is touched.
 */
#include "savedcomparison.h"

#include "alignedview.h"
#include "savedtext.h"
#include "saveguard.h"

#include <QFileInfo>

SavedComparison::Outcome SavedComparison::run(const NcOptions &options, Pane &pane)
{
    // Any pane other than f1 is taken to be file 2.
    const bool first = &pane == &f1;
    const Workspace::PaneId side = first ? Workspace::PaneId::F1 : Workspace::PaneId::F2;
    const QString name = first ? QStringLiteral("File 1") : QStringLiteral("File 2");
    const QString path = ws.paneFile(side);
    if (path.isEmpty())
        return {QStringLiteral("%1 has no file on disk to compare with").arg(name), {}};
    if (!guard.hasUnsavedEdits(side))
        return {QStringLiteral("%1 has no unsaved edits: it is the same as its file").arg(name),
                {}};
    SavedText saved = readSavedText(file, path);
    if (!saved.ok)
        return {{}, saved.error};
    aligned.compareWithSaved(options, pane, QFileInfo(path).fileName(), std::move(saved.text));
    return {};
}
