#pragma once

#include <QRect>

// Where the toolpath window opens, in frame rectangles on one screen: beside the main window
// (`owner`), covering neither file pane, wherever the screen has room there for at least
// smallest(); the room with the most space wins, the window `wanted` large or smaller to fit
// it. Where no such room is, the window goes over the main window, beside `pane` (the file
// pane of the last selection) by the same rule; else where it covers the least of that pane,
// as large as wanted if that covers no more of it, otherwise as small as it may be. Always on
// the screen and no larger than it.
QRect toolpathPlacement(const QRect &screen, const QRect &owner, QSize wanted, const QRect &pane);

// The least room the window is placed beside the main window in.
constexpr QSize toolpathSmallest()
{
    return {480, 360};
}
