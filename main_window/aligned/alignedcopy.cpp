/*
 * Copies chosen differences into one of the two program panes and then brings the shown comparison
 * up to date. copyTo checks that a copy is possible, asks chosenDifferences what the caret or
 * selection means, and has a plan of text edits made from the comparison. The layout is detached
 * before the text changes, and a new result replaces the shown one afterwards. If memory runs out
 * on the way, the comparison is dropped and marked outdated.
 */
#include "aligned/alignedview.h"

#include "aligned/alignedresult.h"
#include "nccopy.h"
#include "pane.h"

// Bringing differences across: AlignedView's copy commands.

namespace {

QByteArray lineEndOf(const Pane &pane)
{
    switch (pane.eolMode()) {
    case QsciScintilla::EolUnix:
        return "\n";
    case QsciScintilla::EolMac:
        return "\r";
    case QsciScintilla::EolWindows:
        // Windows line ends are also the answer for a value outside the three cases.
        break;
    }
    return "\r\n";
}

} // namespace

// The difference whose block on that side holds pos, or whose empty place is at pos.
qsizetype AlignedView::differenceAt(Side side, qsizetype pos) const
{
    // The search leaves low at the number of places that start at or before pos, which relies on
    // places being in text order along each side. The walk back from there then picks among those
    // that reach pos.
    const AlignedLayout &layout = *shown->layout;
    qsizetype low = 0;
    qsizetype high = layout.count();
    while (low < high) {
        const qsizetype mid = (low + high) / 2;
        if (layout.place(side, mid).start <= pos)
            low = mid + 1;
        else
            high = mid;
    }
    qsizetype found = -1;
    // An end equal to pos still counts. With places 10 to 18 and an empty one at 18, a caret at 18
    // first finds the empty place, then settles on the block. When several empty places share pos
    // and no block touches it, the walk goes on to the first of them.
    for (qsizetype k = low - 1; k >= 0; --k) {
        const ByteRange place = layout.place(side, k);
        if (place.end < pos)
            break;
        found = k;
        if (place.start < place.end)
            break; // the block the caret is in
    }
    return found;
}

// In the report each selected line can add a difference; in a program pane at most one is chosen,
// however long the selection. An empty list means nothing was found.
QList<qsizetype> AlignedView::chosenDifferences()
{
    const AlignedLayout &layout = *shown->layout;
    const qsizetype n = layout.count();
    auto lineOf = [this](long pos) {
        return qsizetype(rr.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                          static_cast<unsigned long>(pos)));
    };
    QList<qsizetype> chosen;
    if (source == &rr) {
        const long start = rr.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
        const long end = rr.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
        qsizetype last = lineOf(end);
        // A selection that ends at the start of a line leaves that line out.
        if (end > start
            && rr.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                static_cast<unsigned long>(last))
                    == end)
            --last;
        for (qsizetype line = lineOf(start); line <= last; ++line) {
            const qsizetype k = differenceOn(line);
            if (k >= 0 && reportLine(k) != line)
                continue; // a path deviation's line
            // Numbers from n upwards have no place in the layout, so they cannot be copied.
            if (k >= 0 && k < n)
                chosen.append(k);
        }
        return chosen;
    }
    Pane *from = savedPane ? savedPane : source;
    const Side side = from == &f1 ? Side::File1 : Side::File2;
    const ByteRange selection {from->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART),
                               from->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND)};
    // The current difference is tried first because several empty places can share one position:
    // with two at 9 and the second current, differenceAt would return the first. Otherwise only
    // the selection's start counts.
    if (current >= 0 && selection == layout.place(side, current))
        chosen.append(current);
    else if (const qsizetype k = differenceAt(side, selection.start); k >= 0)
        chosen.append(k);
    return chosen;
}

void AlignedView::copyTo(Side target)
{
    if (running) {
        emit message(QStringLiteral("A comparison is running: Escape or Cancel stops it"));
        return;
    }
    // Must come before the first use of shown below.
    if (!usable())
        return;
    if (savedPane) {
        emit message(QStringLiteral("Copy to File 1 and File 2 work on Compare Aligned's report"));
        return;
    }
    if (shown->comparison().boundedAt) {
        // What a copy leaves could not be told from the differences the bound left out.
        emit message(QStringLiteral("The comparison stopped at its bound: nothing can be copied "
                                    "from it"));
        return;
    }
    Pane &into = target == Side::File1 ? f1 : f2;
    if (into.isReadOnly()) {
        emit message(QStringLiteral("%1 is read-only").arg(sideLabel(target)));
        return;
    }
    const QList<qsizetype> chosen = chosenDifferences();
    if (chosen.isEmpty()) {
        emit message(QStringLiteral("No difference at the caret: choose one with Next Difference "
                                    "or in the report"));
        return;
    }
    // Planned while the comparison still matches the panes' text; the edits hold positions in the
    // text as it is before the copy.
    const NcCopyPlan plan = ncPlanCopy(shown->comparison(), target, chosen, lineEndOf(into));
    const long firstLine = rr.SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    auto result = std::make_unique<Result>();
    // The edit changes the text the layout reads.
    scroll.setLayout(nullptr);
    try {
        // Last to first, so that each edit's place still holds; one step for Undo.
        into.SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
        // With edits at 10 and 50, replacing at 50 first leaves position 10 valid, whatever the
        // length of the new text.
        for (qsizetype k = plan.edits.size() - 1; k >= 0; --k) {
            const NcCopyEdit &e = plan.edits[k];
            into.SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE,
                               static_cast<unsigned long>(e.start), long(e.end));
            // The length is passed explicitly, so an empty text simply deletes the range, and an
            // empty range makes it an insertion.
            into.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET,
                               static_cast<unsigned long>(e.text.size()), e.text.constData());
        }
        into.SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION);
        // Fetched only after the edits, so that the views show the changed text.
        const QByteArrayView text1 = f1.utf8Text();
        const QByteArrayView text2 = f2.utf8Text();
        // The update from the edit is of the comparison as written: the motion's is made afresh.
        if (text1.size() + text2.size() <= recompareBytes
            || shown->run.mode != NcRequest::Mode::Written) {
            result = work(std::move(result), text1, text2, shown->options, {});
            // Turns the flag into the exception, so that both ways of running out of memory end in
            // the handler below.
            if (result->outOfMemory)
                throw std::bad_alloc();
        } else {
            result->options = shown->options;
            // Too large to compare again, so the old comparison is adjusted by the plan. It is
            // moved out of shown, which must not be read as a comparison from here on: show
            // replaces it, or the handler clears it.
            result->run.written = ncAfterCopy(std::move(shown->run.written), plan,
                                              target == Side::File1 ? text1 : text2);
            lay(*result);
        }
    } catch (const std::bad_alloc &) {
        into.SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION);
        // The text may already be changed, so the old comparison cannot be kept.
        clearAligned();
        changedSides = {};
        changedSides[target] = true;
        emit status(QStringLiteral("Report out of date: %1 changed").arg(sideLabel(target)),
                    QString());
        markOutdated();
        emit failed(QStringLiteral("Not enough memory to update the comparison: run Compare "
                                   "Aligned again."));
        return;
    }
    show(std::move(result));
    // Puts the report back at the line it was scrolled to before its contents were replaced.
    rr.SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE,
                     static_cast<unsigned long>(firstLine));
    const qsizetype copied = plan.differences.size();
    emit message(copied == 1 ? QStringLiteral("1 difference copied to %1").arg(sideLabel(target))
                             : QStringLiteral("%1 differences copied to %2")
                                       .arg(copied)
                                       .arg(sideLabel(target)));
}
