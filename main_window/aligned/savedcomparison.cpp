/*
 * Compares a pane's text with its file on disk, provided the pane has a file, has unsaved edits
 * and the file can be read; otherwise the outcome says why not.
 */
#include "aligned/savedcomparison.h"

#include "aligned/alignedview.h"
#include "savedtext.h"
#include "saveguard.h"

#include <QFileInfo>

SavedComparison::Outcome SavedComparison::run(const NcOptions &options, Pane &pane)
{
    // Any pane other than f1 is taken as File 2.
    const Side side = &pane == &f1 ? Side::File1 : Side::File2;
    const QString name = sideLabel(side);
    const QString path = ws.paneFile(Workspace::paneOf(side));
    if (path.isEmpty())
        return {QStringLiteral("%1 has no file on disk to compare with").arg(name), {}};
    if (!guard.hasUnsavedEdits(Workspace::paneOf(side)))
        return {QStringLiteral("%1 has no unsaved edits: it is the same as its file").arg(name),
                {}};
    SavedText saved = readSavedText(file, path);
    if (!saved.ok)
        return {{}, saved.error};
    aligned.compareWithSaved(options, pane, QFileInfo(path).fileName(), std::move(saved.text));
    return {};
}
