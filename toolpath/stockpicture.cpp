/*
 * Paints a stock's heights as a grey map and, given a second stock and their difference, colours
 * the cells that differ, marks the largest differences and adds a key. stockImage makes one pixel
 * for each grid cell, and paintStockPicture stretches that image over a map rectangle. The
 * rectangle comes from stockPictureMap, or from a caller that has zoomed it. Title height, key
 * height and margins go through roomFor for both fitting and clipping, so the two agree only for
 * the same area and font.
 */
#include "stockpicture.h"

#include "toolpathpicture.h"

#include <QFileDevice>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMargin = 16;
constexpr double kKeyHeight = 64;

QColor mixed(const QColor &a, const QColor &b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// Grey by height, lighter at the top, and shaded as by a light from the upper left.
QRgb shaded(const NcStock &s, qint32 i, qint32 j)
{
    const NcStockGrid &g = s.grid;
    const double top = g.box.max[2], bottom = g.box.min[2];
    // Neighbours beyond the edge are read as the edge cell itself, so border cells need no case of
    // their own.
    auto h = [&](qint32 x, qint32 y) {
        x = std::clamp(x, 0, g.nx - 1);
        y = std::clamp(y, 0, g.ny - 1);
        return double(s.height[qint64(y) * g.nx + x]);
    };
    // A box without height counts as all top, which also avoids dividing by zero.
    const double level = top > bottom ? (h(i, j) - bottom) / (top - bottom) : 1;
    const double slope = (h(i - 1, j) - h(i + 1, j) + h(i, j + 1) - h(i, j - 1)) / (4 * g.cell);
    const double light = std::clamp(0.45 + 0.45 * level + 0.25 * std::tanh(slope), 0.0, 1.0);
    // Greys run from 10 to 245, short of pure black and white. A level cell at the bottom has
    // light 0.45 and gets 116.
    const int v = int(std::lround(light * 235 + 10));
    return qRgb(v, v, v);
}

QString lengthText(double v, NcUnits units)
{
    return QString::number(v, 'f', units == NcUnits::Inch ? 4 : 3)
            + (units == NcUnits::Inch ? QStringLiteral(" inch") : QStringLiteral(" mm"));
}

QString linesText(const NcStockDifferenceSide &s)
{
    auto line = [](qint32 l) { return l > 0 ? QString::number(l) : QStringLiteral("-"); };
    return QStringLiteral("line %1 / %2").arg(line(s.line1), line(s.line2));
}

// Where a grid point falls in the picture.
struct Placement
{
    QRectF map; // the grid's rectangle
    double scale = 1; // pixels a unit
    const NcStockGrid *g = nullptr;
    // Grid y grows upwards and picture y downwards, so y is measured from the map's bottom: at
    // scale 2, a point 10 units above the box's minimum lies 20 pixels above it.
    QPointF at(double x, double y) const
    {
        return {map.left() + (x - g->box.min[0]) * scale,
                map.bottom() - (y - g->box.min[1]) * scale};
    }
};

// Marks the place and labels it, clear of `taken` (the other label); the label's rectangle.
QRectF markLargest(QPainter &p, const Placement &place, const NcStockDifferenceSide &s,
                   const QColor &colour, const QString &what, NcUnits units, const QRectF &taken,
                   const QRectF &area)
{
    // A negative cell means there is no such place. The null rectangle returned intersects
    // nothing, so it can be passed on as `taken`.
    if (s.cell < 0)
        return {};
    const QPointF c = place.at(s.x, s.y);
    // The wider black ring shows as a thin rim around the coloured one, which keeps the mark
    // visible on cells of its own colour.
    p.setPen(QPen(Qt::black, 3));
    p.drawEllipse(c, 9, 9);
    p.setPen(QPen(colour, 2));
    p.drawEllipse(c, 9, 9);
    const QString label
            = QStringLiteral("%1 %2 (%3)").arg(what, lengthText(s.depth, units), linesText(s));
    const QFontMetricsF fm(p.font());
    QRectF box = fm.boundingRect(label).adjusted(-4, -2, 4, 2);
    box.moveTopLeft(c + QPointF(12, 4));
    // Kept over the stock, and off the other label.
    if (box.right() > place.map.right() + 2 * kMargin)
        box.moveRight(c.x() - 12);
    if (box.bottom() > place.map.bottom())
        box.moveBottom(c.y() - 12);
    if (box.intersects(taken))
        box.moveBottom(taken.top() - 2);
    // Whole in a narrow picture too.
    box.moveLeft(std::max(area.left(), std::min(box.left(), area.right() - box.width())));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 225));
    p.drawRect(box);
    // Without this the next mark's ring would be filled and hide the cells under it.
    p.setBrush(Qt::NoBrush);
    p.setPen(Qt::black);
    p.drawText(box, Qt::AlignCenter, label);
    return box;
}

void paintKey(QPainter &p, const QRectF &area, double deepest, double most, NcUnits units)
{
    const QFontMetricsF fm(p.font());
    const double width = std::min(area.width() - 2 * kMargin, 480.0);
    // Placed up from the area's bottom, leaving a text row above the bar for the words and one
    // below for the numbers.
    const QRectF bar(area.center().x() - width / 2, area.bottom() - kKeyHeight + fm.height() + 6,
                     width, 14);
    QLinearGradient gradient(bar.topLeft(), bar.topRight());
    gradient.setColorAt(0, kStockShallower);
    gradient.setColorAt(0.5, Qt::white);
    gradient.setColorAt(1, kStockDeeper);
    p.setPen(Qt::black);
    p.setBrush(gradient);
    p.drawRect(bar);
    p.setBrush(Qt::NoBrush);
    const QRectF above(bar.left(), bar.top() - fm.height() - 4, bar.width(), fm.height());
    p.drawText(above, Qt::AlignLeft, QStringLiteral("leaves more"));
    p.drawText(above, Qt::AlignRight, QStringLiteral("cuts deeper"));
    const QRectF below = QRectF(bar.left() - 60, bar.bottom() + 2, bar.width() + 120, fm.height())
                                 .intersected(area.adjusted(4, 0, -4, 0));
    // Both ends share the larger depth, as the cell colours do: with 0.5 deeper and 0.2 shallower,
    // each end reads 0.5.
    const double scale = std::max(deepest, most);
    p.drawText(below, Qt::AlignLeft, lengthText(scale, units));
    p.drawText(below, Qt::AlignHCenter, QStringLiteral("0"));
    p.drawText(below, Qt::AlignRight, lengthText(scale, units));
}

} // namespace

QImage stockImage(const StockPicture &picture)
{
    // With two stocks the second is the one shown, and the first only supplies heights to compare.
    // Both are indexed with the second's nx and ny, so they must lie on the same grid.
    const NcStock &shown = picture.second ? *picture.second : *picture.first;
    const NcStockGrid &g = shown.grid;
    QImage image(g.nx, g.ny, QImage::Format_RGB32);
    const NcStockDifference *d = picture.second ? picture.difference : nullptr;
    const double scale = d ? std::max(d->deeper.depth, d->shallower.depth) : 0;
    for (qint32 j = 0; j < g.ny; ++j) {
        // Grid row 0 has the lowest y and goes to the last scan line.
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(g.ny - 1 - j));
        for (qint32 i = 0; i < g.nx; ++i) {
            row[i] = shaded(shown, i, j);
            // Leaves the cell grey, and keeps a zero scale out of the division below.
            if (!d || scale <= 0)
                continue;
            const qint64 c = qint64(j) * g.nx + i;
            // Positive where the second stock is lower, that is, where it cuts deeper.
            const double by = double(picture.first->height[c]) - double(shown.height[c]);
            // Written as a negation so that a NaN difference also stays grey.
            if (!(std::abs(by) > d->tolerance))
                continue;
            // At least a third of the way along the scale, so that the least difference shows.
            const double t = 0.35 + 0.65 * std::abs(by) / scale;
            // With a scale of 2, a difference of 1 gives t = 0.675 and one of 2 gives the full
            // colour.
            row[i] = mixed(Qt::white, by > 0 ? kStockDeeper : kStockShallower, t).rgb();
        }
    }
    return image;
}

namespace {

const NcStockGrid &shownGrid(const StockPicture &picture)
{
    return (picture.second ? *picture.second : *picture.first).grid;
}

// Decides both whether room is kept for the key and whether the marks and key are drawn, so the
// map cannot run under a key.
bool hasKey(const StockPicture &picture)
{
    return picture.second && picture.difference && picture.difference->differs();
}

double titleHeight(const QFont &font)
{
    return QFontMetricsF(font).height() + 8;
}

// Where the grid may go: clear of the title and the key.
QRectF roomFor(const QRectF &area, const StockPicture &picture, const QFont &font)
{
    // With a key the bottom gives up 80 pixels, the margin and the key's height; without one only
    // 16.
    return area.adjusted(kMargin, kMargin + titleHeight(font), -kMargin,
                         -kMargin - (hasKey(picture) ? kKeyHeight : 0));
}

// One scale for both directions keeps the grid's proportions. A 100 by 50 grid in a 400 by 300
// room takes scale 4 and becomes 400 by 200, centred. The box must have width and depth, since
// both are divisors.
QRectF fitted(const QRectF &room, const NcStockGrid &g)
{
    const double w = g.box.max[0] - g.box.min[0], h = g.box.max[1] - g.box.min[1];
    const double scale = std::min(room.width() / w, room.height() / h);
    QRectF map(0, 0, w * scale, h * scale);
    map.moveCenter(room.center());
    return map;
}

} // namespace

QRectF stockPictureMap(const QRectF &area, const StockPicture &picture, const QFont &font)
{
    return fitted(roomFor(area, picture, font), shownGrid(picture));
}

void paintStockPicture(QPainter &p, const QRectF &area, const StockPicture &picture)
{
    paintStockPicture(p, area, picture, stockPictureMap(area, picture, p.font()));
}

void paintStockPicture(QPainter &p, const QRectF &area, const StockPicture &picture,
                       const QRectF &map)
{
    p.fillRect(area, Qt::white);
    const NcStockGrid &g = shownGrid(picture);
    const bool key = hasKey(picture);
    const QRectF room = roomFor(area, picture, p.font());
    Placement place;
    place.g = &g;
    // Taken from the width alone, so a map passed in must keep the grid's proportions or the marks
    // fall off their cells vertically.
    place.scale = map.width() / (g.box.max[0] - g.box.min[0]);
    place.map = map;
    // A zoomed grid stays out of the title and the key.
    p.save();
    p.setClipRect(room);
    p.setRenderHint(QPainter::SmoothPixmapTransform, place.scale < 1);
    // A ready image spares building one on every paint; it has to match the stocks in this
    // picture, as nothing here compares them.
    if (picture.image)
        p.drawImage(place.map, *picture.image);
    else
        p.drawImage(place.map, stockImage(picture));
    p.setPen(QPen(Qt::darkGray, 1));
    p.drawRect(place.map);
    p.restore();
    p.setRenderHint(QPainter::Antialiasing);
    const NcStockDifference *d = key ? picture.difference : nullptr;
    if (d) {
        p.save();
        // Marks and labels may reach past the room into the margins, but not outside the area.
        p.setClipRect(area);
        // The first label's rectangle goes to the second call, which moves its own label above it
        // if they would overlap.
        const QRectF first = markLargest(p, place, d->deeper, kStockDeeper,
                                         QStringLiteral("deeper"), picture.units, {}, area);
        markLargest(p, place, d->shallower, kStockShallower, QStringLiteral("leaves more"),
                    picture.units, first, area);
        p.restore();
    }
    p.setPen(Qt::black);
    // The names and length are filled in by one arg call, so a name that itself contains "%1"
    // stays as written.
    const QString title = picture.second
            ? QStringLiteral("Stock: %1 against %2, cells %3")
                      .arg(picture.name2, picture.name1, lengthText(g.cell, picture.units))
            : QStringLiteral("Stock: %1, cells %2")
                      .arg(picture.name1, lengthText(g.cell, picture.units));
    const QRectF titleBox(area.left() + kMargin, area.top() + kMargin / 2,
                          area.width() - 2 * kMargin, titleHeight(p.font()));
    p.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(p.font()).elidedText(title, Qt::ElideMiddle, titleBox.width()));
    // Raising the area by the margin puts the key exactly in the strip that roomFor left free.
    if (d)
        paintKey(p, area.adjusted(0, 0, 0, -kMargin), d->deeper.depth, d->shallower.depth,
                 picture.units);
}

bool writeStockPicture(const StockPicture &picture, QSize size, QFileDevice &file, bool svg,
                       QString *error)
{
    // The painting refers to `picture` by reference, so the picture must live until the painting
    // is done.
    return writePaintedPicture(
            size, file, svg, QStringLiteral("Stock"),
            [&](QPainter &painter) {
                paintStockPicture(painter, QRectF(QPointF(0, 0), size), picture);
            },
            error);
}
