/*
 * Turns a vertical scroll of one pane into a matching scroll of the other. A pane's update notice
 * leads to scrolled(), which asks the layout for the matching line and calls scrollTo(); placedAt
 * then keeps the resulting notice from being taken for a user's scroll.
 */
#include "aligned/scrolltogether.h"

#include "aligned/alignedlayout.h"
#include "pane.h"

ScrollTogether::ScrollTogether(Pane &f1, Pane &f2) : panes {&f1, &f2}
{
    for (const Side side : bothSides) {
        connect(panes[side], &QsciScintillaBase::SCN_UPDATEUI, this, [this, side](int updated) {
            if (updated & QsciScintillaBase::SC_UPDATE_V_SCROLL)
                scrolled(side);
        });
    }
}

namespace {

qint32 firstLineOf(Pane &pane)
{
    return qint32(pane.SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE));
}

} // namespace

void ScrollTogether::scrollTo(Pane &pane, qint32 firstLine)
{
    const Side side = &pane == panes[Side::File1] ? Side::File1 : Side::File2;
    const qint32 before = firstLineOf(pane);
    following = true;
    pane.SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE,
                       static_cast<unsigned long>(std::max(firstLine, 0)));
    following = false;
    // The editor keeps the last lines on screen, so the top may not be the one asked for.
    const qint32 now = firstLineOf(pane);
    // Without a move no notice is due, and a top noted here would swallow a user's later scroll to
    // it.
    if (now != before)
        placedAt[side] = now;
}

void ScrollTogether::bringToLine(Pane &pane, qint32 line)
{
    const qint32 top = firstLineOf(pane);
    const auto lines = qint32(pane.SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
    if (line < top || line > top + lines - 2)
        scrollTo(pane, line - lines / 3);
}

void ScrollTogether::scrolled(Side side)
{
    if (following)
        return;
    const qint32 top = firstLineOf(*panes[side]);
    if (placedAt[side] >= 0) {
        const bool echo = placedAt[side] == top;
        // Good for one notice, echo or not.
        placedAt[side] = -1;
        if (echo)
            return;
    }
    if (!enabled || !aligned)
        return;
    scrollTo(*panes[otherSide(side)], aligned->matchingLine(side, top));
}
