#include "toolpathplacement.h"

#include <algorithm>
#include <array>

namespace {

constexpr int kGap = 8; // between the two windows' frames

qint64 area(const QRect &r)
{
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}

// `size` in `room`, as near to `near` as it goes: beside the main window, at its top.
QRect placedIn(const QRect &room, QSize size, QPoint near)
{
    size = size.boundedTo(room.size());
    const int x = std::clamp(near.x(), room.left(), room.right() + 1 - size.width());
    const int y = std::clamp(near.y(), room.top(), room.bottom() + 1 - size.height());
    return QRect(QPoint(x, y), size);
}

} // namespace

// The largest window up to `wanted` in the room right of, left of, below or above `beside`
// (in that order where they tie) that has at least toolpathSmallest(); none where none has.
QRect largestBeside(const QRect &screen, const QRect &beside, QSize wanted)
{
    const std::array<QRect, 4> rooms
            = {QRect(QPoint(beside.right() + 1 + kGap, screen.top()), screen.bottomRight()),
               QRect(screen.topLeft(), QPoint(beside.left() - 1 - kGap, screen.bottom())),
               QRect(QPoint(screen.left(), beside.bottom() + 1 + kGap), screen.bottomRight()),
               QRect(screen.topLeft(), QPoint(screen.right(), beside.top() - 1 - kGap))};
    const std::array<QPoint, 4> nearest
            = {QPoint(beside.right() + 1 + kGap, beside.top()),
               QPoint(beside.left() - kGap - wanted.width(), beside.top()),
               QPoint(beside.left(), beside.bottom() + 1 + kGap),
               QPoint(beside.left(), beside.top() - kGap - wanted.height())};
    QRect best;
    for (size_t i = 0; i < rooms.size(); ++i) {
        const QRect room = rooms[i] & screen;
        if (room.width() < toolpathSmallest().width()
            || room.height() < toolpathSmallest().height())
            continue;
        const QRect at = placedIn(room, wanted, nearest[i]);
        if (area(at) > area(best))
            best = at;
    }
    return best;
}

QRect toolpathPlacement(const QRect &screen, const QRect &owner, QSize wanted, const QRect &pane)
{
    wanted = wanted.boundedTo(screen.size());
    if (const QRect at = largestBeside(screen, owner, wanted); !at.isNull())
        return at;
    // On the main window after all: beside the selection's pane where there is room.
    if (const QRect at = largestBeside(screen, pane, wanted); !at.isNull())
        return at;
    // Else at a corner or an edge of the pane, or of the screen, whichever covers the least
    // of the pane.
    const QSize smallest = toolpathSmallest().boundedTo(screen.size());
    QRect best;
    qint64 covered = -1;
    for (const QSize size : {wanted, smallest}) {
        const std::array<int, 4> xs = {screen.left(), screen.right() + 1 - size.width(),
                                       pane.left() - size.width(), pane.right() + 1};
        const std::array<int, 4> ys = {screen.top(), screen.bottom() + 1 - size.height(),
                                       pane.top() - size.height(), pane.bottom() + 1};
        for (const int x : xs) {
            for (const int y : ys) {
                const QRect at = placedIn(screen, size, QPoint(x, y));
                const qint64 over = area(at & pane);
                if (covered < 0 || over < covered) {
                    covered = over;
                    best = at;
                }
            }
        }
    }
    return best;
}
