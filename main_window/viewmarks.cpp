#include "viewmarks.h"

#include <Qsci/qsciscintillabase.h>

#include <algorithm>

ViewMarks::ViewMarks(QsciScintillaBase *editor, int indicator)
    : editor(editor), indicator(indicator)
{ }

QList<ByteRange> ViewMarks::merged(QList<ByteRange> ranges)
{
    const auto byStart = [](const ByteRange &a, const ByteRange &b) { return a.start < b.start; };
    if (!std::is_sorted(ranges.cbegin(), ranges.cend(), byStart))
        std::sort(ranges.begin(), ranges.end(), byStart);
    QList<ByteRange> result;
    result.reserve(ranges.size());
    for (const ByteRange &range : std::as_const(ranges)) {
        if (range.end <= range.start)
            continue;
        if (!result.isEmpty() && range.start <= result.last().end)
            result.last().end = std::max(result.last().end, range.end);
        else
            result.append(range);
    }
    return result;
}

void ViewMarks::set(const QList<ByteRange> &ranges)
{
    clear();
    marks = merged(ranges);
}

void ViewMarks::clear()
{
    forget();
    editor->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT,
                          static_cast<unsigned long>(indicator));
    editor->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0UL,
                          editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
}

void ViewMarks::forget()
{
    marks.clear();
    marks.squeeze();
    shownCurrent = false;
}

// A mark already handed over stays with the editor until the marks are cleared, so scrolling
// back costs nothing, and the editor never holds more than the marks it has been shown.
void ViewMarks::show(ByteRange view)
{
    if (marks.isEmpty() || (shownCurrent && view == shown))
        return;
    shown = view;
    shownCurrent = true;
    // The marks are apart and sorted, so their ends are sorted too.
    auto mark = std::upper_bound(marks.cbegin(), marks.cend(), view.start,
                                 [](qsizetype pos, const ByteRange &m) { return pos < m.end; });
    if (mark == marks.cend() || mark->start > view.end)
        return;
    editor->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT,
                          static_cast<unsigned long>(indicator));
    for (; mark != marks.cend() && mark->start <= view.end; ++mark)
        editor->SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE,
                              static_cast<unsigned long>(mark->start),
                              long(mark->end - mark->start));
}
