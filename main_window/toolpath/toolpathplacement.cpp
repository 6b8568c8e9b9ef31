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

QRect toolpathPlacement(const QRect &screen, const QRect &owner, QSize wanted, const QRect &pane)
{
    wanted = wanted.boundedTo(screen.size());
    // Right, left, below and above the main window, in that order where they tie.
    const std::array<QRect, 4> rooms
            = {QRect(QPoint(owner.right() + 1 + kGap, screen.top()), screen.bottomRight()),
               QRect(screen.topLeft(), QPoint(owner.left() - 1 - kGap, screen.bottom())),
               QRect(QPoint(screen.left(), owner.bottom() + 1 + kGap), screen.bottomRight()),
               QRect(screen.topLeft(), QPoint(screen.right(), owner.top() - 1 - kGap))};
    const std::array<QPoint, 4> nearest
            = {QPoint(owner.right() + 1 + kGap, owner.top()),
               QPoint(owner.left() - kGap - wanted.width(), owner.top()),
               QPoint(owner.left(), owner.bottom() + 1 + kGap),
               QPoint(owner.left(), owner.top() - kGap - wanted.height())};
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
    if (!best.isNull())
        return best;
    // On the main window after all: at a corner or an edge of the pane, or of the screen,
    // whichever covers the least of the pane.
    const QSize smallest = toolpathSmallest().boundedTo(screen.size());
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
