#pragma once

#include "filesource.h"
#include "ncoptions.h"
#include "workspace.h"

#include <QString>

class AlignedView;
class Pane;
class SaveGuard;

// Tools > Compare with Saved: a file pane's text against its file as it is on disk, shown by
// the aligned view.
class SavedComparison
{
public:
    SavedComparison(Workspace &ws, SaveGuard &guard, AlignedView &aligned, Pane &f1)
        : ws(ws), guard(guard), aligned(aligned), f1(f1)
    { }

    // Why nothing was compared: a note for the status line, or a warning (a file that cannot
    // be read). Both empty when the comparison ran.
    struct Outcome
    {
        QString note;
        QString warning;
    };
    Outcome run(const NcOptions &options, Pane &pane);

private:
    Workspace &ws;
    SaveGuard &guard;
    AlignedView &aligned;
    Pane &f1;
    DiskFileSource file;
};
