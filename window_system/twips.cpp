/*
 * Converts widget and primary-screen geometry between whole pixels and twips. Getters read Qt's
 * pixel values and scale them up; setters round to pixels and pass the other coordinate or
 * dimension back unchanged. Both directions share one factor, taken from the horizontal resolution
 * for vertical distances too and worked out afresh on each call.
 */
#include "twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace Twips {

float perPixel()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    // Keeps the divisor positive, so toPixels can divide by the result; 120 dpi gives 12.
    return float(1440.0 / (dpi > 0 ? dpi : 96.0));
}

int toPixels(float twips)
{
    // Rounds to the nearest pixel, so a value set may read back changed: at 96 dpi, 100 twips
    // become 7 pixels, which read as 105.
    return int(std::lround(twips / perPixel()));
}

float fromPixels(int pixels)
{
    return float(pixels) * perPixel();
}

float screenWidth()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? fromPixels(screen->geometry().width()) : 0;
}

float screenHeight()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? fromPixels(screen->geometry().height()) : 0;
}

float left(const QWidget *control)
{
    return fromPixels(control->x());
}

float top(const QWidget *control)
{
    return fromPixels(control->y());
}

float width(const QWidget *control)
{
    return fromPixels(control->width());
}

float height(const QWidget *control)
{
    return fromPixels(control->height());
}

void setLeft(QWidget *control, float twips)
{
    control->move(toPixels(twips), control->y());
}

void setTop(QWidget *control, float twips)
{
    control->move(control->x(), toPixels(twips));
}

void setWidth(QWidget *control, float twips)
{
    // A negative width becomes 0.
    control->resize(std::max(0, toPixels(twips)), control->height());
}

void setHeight(QWidget *control, float twips)
{
    control->resize(control->width(), std::max(0, toPixels(twips)));
}

} // namespace Twips
