/*
 * Keeps byte ranges and paints them into a Scintilla editor with one indicator, a screenful at a
 * time. The ranges come either from a stored list, put in order by merge(), or from a MarkSource
 * asked on demand; each set() clears whatever was there before. show() then fills the indicator
 * for what meets the given span, until forget() stops it after a text change and another set()
 * starts it again.
 */
#include "viewmarks.h"

#include <Qsci/qsciscintillabase.h>

#include <algorithm>
#include <limits>

ViewMarks::ViewMarks(QsciScintillaBase *editor, int indicator)
    : editor(editor), indicator(indicator)
{ }

// In place: the ranges a Compare hands over are sorted and mostly apart already.
void ViewMarks::merge(QList<ByteRange> &ranges)
{
    const auto byStart = [](const ByteRange &a, const ByteRange &b) { return a.start < b.start; };
    if (!std::is_sorted(ranges.cbegin(), ranges.cend(), byStart))
        std::sort(ranges.begin(), ranges.end(), byStart);
    qsizetype kept = 0;
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        const ByteRange range = ranges[i];
        if (range.end <= range.start)
            continue;
        // Touching ranges join too, and the max keeps a range inside the last one from shortening
        // it: 2-5, 5-8 and 6-7 become 2-8.
        if (kept > 0 && range.start <= ranges[kept - 1].end)
            ranges[kept - 1].end = std::max(ranges[kept - 1].end, range.end);
        else
            ranges[kept++] = range;
    }
    ranges.resize(kept);
}

void ViewMarks::set(QList<ByteRange> ranges)
{
    clear();
    merge(ranges);
    marks = std::move(ranges);
    fitText = true;
}

void ViewMarks::set(const MarkSource *marksOf)
{
    clear();
    source = marksOf;
    fitText = true;
}

QList<ByteRange> ViewMarks::ranges() const
{
    if (!source)
        return marks;
    QList<ByteRange> all;
    if (fitText)
        source->forEachIn({0, std::numeric_limits<qsizetype>::max()},
                          [&all](ByteRange range) { all.append(range); });
    merge(all);
    return all;
}

void ViewMarks::clear()
{
    source = nullptr;
    marks.clear();
    marks.squeeze();
    // Without this, show() for an unchanged span would return early after a set() and paint
    // nothing.
    shownCurrent = false;
    // Scintilla clears and fills whichever indicator is current, so it is chosen before either.
    editor->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT,
                          static_cast<unsigned long>(indicator));
    editor->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0UL,
                          editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
}

void ViewMarks::forget()
{
    fitText = false;
}

// A mark already handed over stays with the editor until the marks are cleared, so scrolling
// back costs nothing, and the editor never holds more than the marks it has been shown.
void ViewMarks::show(ByteRange view)
{
    if ((marks.isEmpty() && !source) || !fitText || (shownCurrent && view == shown))
        return;
    shown = view;
    shownCurrent = true;
    editor->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT,
                          static_cast<unsigned long>(indicator));
    if (source) {
        source->forEachIn(view, [this, view](ByteRange m) {
            // A source may send empty ranges or ones outside the span, which are dropped here;
            // filling an overlap twice changes nothing.
            if (m.end > view.start && m.start <= view.end && m.end > m.start)
                editor->SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE,
                                      static_cast<unsigned long>(m.start), long(m.end - m.start));
        });
        return;
    }
    // The marks are apart and sorted, so their ends are sorted too.
    auto mark = std::upper_bound(marks.cbegin(), marks.cend(), view.start,
                                 [](qsizetype pos, const ByteRange &m) { return pos < m.end; });
    // Starts at the first mark ending after view.start: for a span from 4, mark 0-4 is skipped and
    // 6-9 is filled.
    for (; mark != marks.cend() && mark->start <= view.end; ++mark)
        editor->SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE,
                              static_cast<unsigned long>(mark->start),
                              long(mark->end - mark->start));
}
