#pragma once

#include "side.h"

#include <QObject>

class AlignedLayout;
class Pane;

// Keeps the two file panes at matching blocks: when the user scrolls one, the other follows to
// the block aligned with the one now at its top.
class ScrollTogether : public QObject
{
    Q_OBJECT

public:
    ScrollTogether(Pane &f1, Pane &f2);

    void setEnabled(bool on) { enabled = on; }
    bool isEnabled() const { return enabled; }
    // What to follow; nullptr when no comparison holds.
    void setLayout(const AlignedLayout *layout) { aligned = layout; }

    // Puts a pane's top at a line on the program's behalf: the other does not follow that.
    void scrollTo(Pane &pane, qint32 firstLine);
    // Brings a line of a pane into sight on the program's behalf: a line out of sight comes a
    // third of the way down, with what leads to it above; the other pane does not follow.
    void bringToLine(Pane &pane, qint32 line);

private:
    void scrolled(Side side);

    PerSide<Pane *> panes;
    const AlignedLayout *aligned = nullptr;
    bool enabled = true;
    bool following = false;
    // The top each pane was put at by this class, until the pane tells of it: a pane tells of
    // scrolling later, when it paints, so a flag alone would not know the echo.
    PerSide<qint32> placedAt {-1, -1};
};
