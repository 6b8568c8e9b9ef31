/*
 * Stands between the panes' edits and whatever would overwrite or lose them. Saving is a retry
 * loop: an attempt runs against the workspace, a refusal becomes a question, and a yes loosens one
 * option for the next attempt. The checks before a load and before the program ends share one
 * gate, which saves through that same loop. What counts as unsaved is the pane's own modified
 * flag, cleared here once a save has succeeded.
 */
#include "saveguard.h"

#include "pane.h"

#include <QDir>

#include <algorithm>

using PaneId = Workspace::PaneId;

SaveGuard::SaveGuard(QWidget *window, Workspace &ws, Pane &f1, Pane &f2,
                     const WindowServices &services)
    : window(window), ws(ws), f1(f1), f2(f2), services(services)
{ }

Pane &SaveGuard::pane(PaneId side) const
{
    // Every id but F1 gives f2, Report included, so callers must rule Report out first.
    return side == PaneId::F1 ? f1 : f2;
}

bool SaveGuard::hasUnsavedEdits(PaneId side) const
{
    return side != PaneId::Report && pane(side).isModified();
}

Questions::Answer SaveGuard::ask(const QString &text, const QList<Questions::Answer> &answers,
                                 Questions::Answer defaultAnswer)
{
    return services.questions.ask(window, window->windowTitle(), text, answers, defaultAnswer);
}

namespace {

// A save that needs the user's word first writes nothing and says why; the answer that lets it
// go ahead, and what that answer allows when it runs again.
struct Leave
{
    SaveResult::Kind kind;
    Questions::Answer yes;
    bool SaveOptions::*allowed;
};
// Each kind that saveWith() answers with a question needs its row here, because the lookup there
// has no fallback.
constexpr Leave kLeaves[] = {
        {SaveResult::ChangedOnDisk, Questions::Overwrite, &SaveOptions::overwriteChanged},
        {SaveResult::NotInEncoding, Questions::SaveAsUtf8, &SaveOptions::asUtf8},
};

} // namespace

bool SaveGuard::save(PaneId id)
{
    return saveWith(id, [&](const SaveOptions &options) {
        return ws.save(id, services.saveChooser, options);
    });
}

bool SaveGuard::saveAs(PaneId id)
{
    // Asked once, outside the retry loop, so a second attempt writes to the same path without
    // asking for a name again.
    const QString path = ws.askSaveAsName(id, services.saveChooser);
    if (path.trimmed().isEmpty())
        return false;
    return saveWith(id, [&](const SaveOptions &options) { return ws.saveAs(id, path, options); });
}

bool SaveGuard::saveWith(PaneId id, const std::function<SaveResult(const SaveOptions &)> &attempt)
{
    // Kept across rounds so that permissions add up: if the first attempt reports ChangedOnDisk
    // and the second NotInEncoding, two yes answers make the third run with both options set.
    SaveOptions options;
    for (;;) {
        const SaveResult result = attempt(options);
        switch (result.kind) {
        case SaveResult::Saved:
            // Without this test a saved report would clear F2's flag, as pane() maps Report to f2.
            // The flag drops before the signal, so receivers called directly already see the pane
            // as unmodified.
            if (id != PaneId::Report)
                pane(id).setModified(false);
            emit saved(id, result.path);
            return true;
        case SaveResult::Cancelled:
            return false;
        case SaveResult::Failed:
            services.messages.show(window, result.message, MessageBoxes::Warning,
                                   window->windowTitle());
            return false;
        case SaveResult::ChangedOnDisk:
        case SaveResult::NotInEncoding:
            break;
        }
        const Leave &leave = *std::find_if(std::begin(kLeaves), std::end(kLeaves),
                                           [&](const Leave &l) { return l.kind == result.kind; });
        // Cancel is the default: Enter alone does not write over or change anything.
        if (ask(result.message, {leave.yes, Questions::Cancel}, Questions::Cancel) != leave.yes)
            return false;
        options.*leave.allowed = true;
    }
}

QString SaveGuard::describe(PaneId side) const
{
    const QString file = ws.paneFile(side);
    if (!file.isEmpty())
        return QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(file));
    return QStringLiteral("%1 (not saved to a file yet)").arg(sideLabel(Workspace::sideOf(side)));
}

// Save saves each side as Ctrl+S would, and the way on stays closed if one of them is not
// saved; Discard opens it at once.
bool SaveGuard::keepOrSave(const QList<PaneId> &sides, const QString &before)
{
    if (sides.isEmpty())
        return true;
    QStringList names;
    for (const PaneId side : sides)
        names.append(describe(side));
    const QString text = QStringLiteral("Unsaved changes in:\n\n%1\n\nSave them before %2?")
                                 .arg(names.join(QLatin1Char('\n')), before);
    switch (ask(text, {Questions::Save, Questions::Discard, Questions::Cancel}, Questions::Save)) {
    case Questions::Save:
        // Stops at the first side that is not saved; a side saved before it stays saved, and the
        // caller is still told no.
        for (const PaneId side : sides) {
            if (!save(side))
                return false;
        }
        return true;
    case Questions::Discard:
        // The modified flags are left as they are; only the signal tells that the edits were given
        // up.
        for (const PaneId side : sides)
            emit discarded(side);
        return true;
    default:
        return false;
    }
}

bool SaveGuard::mayReplace(PaneId side)
{
    return keepOrSave(hasUnsavedEdits(side) ? QList<PaneId> {side} : QList<PaneId> {},
                      QStringLiteral("opening another file"));
}

bool SaveGuard::mayEnd()
{
    // Collected before asking, so two edited panes give one question and one answer covers both.
    QList<PaneId> sides;
    for (const PaneId side : {PaneId::F1, PaneId::F2}) {
        if (hasUnsavedEdits(side))
            sides.append(side);
    }
    return keepOrSave(sides, QStringLiteral("Velkor closes"));
}
