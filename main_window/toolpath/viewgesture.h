#pragma once

#include <QPointF>

#include <cmath>
#include <optional>

// What the picture views share of the mouse: one notch of the wheel zooms by kWheelStep, and a
// left-button press is a click unless the pointer goes further than a few pixels before it is
// let go, when it is a drag that pans.
class ViewGesture
{
public:
    static constexpr double kWheelStep = 1.25;

    void press(QPointF at)
    {
        pressedAt = lastAt = at;
        dragging = false;
    }
    // How far to pan since the last move, or nothing while the press may still be a click.
    std::optional<QPointF> move(QPointF at)
    {
        const QPointF d = at - pressedAt;
        if (!dragging && std::hypot(d.x(), d.y()) < kClickSlop)
            return std::nullopt;
        dragging = true;
        const QPointF step = at - lastAt;
        lastAt = at;
        return step;
    }
    // True where the press ends as a click.
    bool release()
    {
        const bool click = !dragging;
        dragging = false;
        return click;
    }

private:
    static constexpr double kClickSlop = 3; // pixels
    QPointF pressedAt;
    QPointF lastAt;
    bool dragging = false;
};
