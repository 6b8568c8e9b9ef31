#pragma once

#include "ncstock.h"

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

class QFileDevice;
class QFont;
class QPainter;

// The stock seen from the top: its height map shaded in grey, and where the second program
// cuts deeper or leaves more in the two ends of a diverging scale (orange and purple, told
// apart with any colour vision), with a key in the stock's unit and the largest of each
// marked. With one program, its shaded stock alone.
struct StockPicture
{
    const NcStock *first = nullptr;
    const NcStock *second = nullptr; // none for one program
    const NcStockDifference *difference = nullptr; // with second
    QString name1;
    QString name2;
    NcUnits units = NcUnits::Millimetre;
    // stockImage() of this picture made beforehand, for one drawn again and again; none: made
    // as it is drawn.
    const QImage *image = nullptr;
};

inline const QColor kStockDeeper {0xe6, 0x61, 0x01};
inline const QColor kStockShallower {0x5e, 0x3c, 0x99};

// One pixel a cell, row 0 of the grid at the bottom: the shaded height of the stock shown
// (the second where there are two) with the difference over it.
QImage stockImage(const StockPicture &picture);

// The picture fitted into `area`, with its title, key and marks.
void paintStockPicture(QPainter &painter, const QRectF &area, const StockPicture &picture);
// Where the grid lies when the picture is fitted into `area`, its words in `font`.
QRectF stockPictureMap(const QRectF &area, const StockPicture &picture, const QFont &font);
// The same with the grid over `map` instead (zoomed or moved), the title and key in place.
void paintStockPicture(QPainter &painter, const QRectF &area, const StockPicture &picture,
                       const QRectF &map);

// Writes it as a PNG or an SVG into a file already open; false with *error.
bool writeStockPicture(const StockPicture &picture, QSize size, QFileDevice &file, bool svg,
                       QString *error);
