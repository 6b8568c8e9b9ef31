// Draws Velkor's pictures into the folder given on the command line. The pictures are kept in
// the repository; run this (target drawassets) again only to change them.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kSilver(192, 192, 192); // the toolbar's transparent colour

QImage canvas(int w, int h, const QColor &fill)
{
    // This format has no alpha channel, so see-through parts must be marked by a colour. A new
    // QImage holds undefined pixels until the fill.
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(fill);
    return image;
}

// Paints back to front: the body and its tab, then the lighter front flap over them, then the
// digit. The order matters, as each covers part of what came before.
void folder(QPainter &p, const QString &digit)
{
    p.setPen(QPen(QColor(128, 96, 0), 1));
    p.setBrush(QColor(230, 180, 40));
    p.drawRect(2, 8, 20, 15);
    p.drawRect(2, 6, 8, 3);
    p.setBrush(QColor(255, 214, 80));
    QPolygon front({QPoint(5, 12), QPoint(26, 12), QPoint(22, 23), QPoint(2, 23)});
    p.drawPolygon(front);
    QFont font("DejaVu Sans", 11, QFont::Bold);
    // The pixel size replaces the point size given above, so the digit does not grow or shrink
    // with the screen's resolution setting.
    font.setPixelSize(14);
    p.setFont(font);
    p.setPen(QColor(0, 0, 200));
    p.drawText(QRect(12, 10, 16, 16), Qt::AlignCenter, digit);
}

QImage openImage(const QString &digit)
{
    QImage image = canvas(28, 28, kSilver);
    QPainter p(&image);
    folder(p, digit);
    return image;
}

QImage saveImage()
{
    QImage image = canvas(28, 28, kSilver);
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(40, 60, 150));
    p.drawRect(3, 3, 21, 21);
    p.setBrush(Qt::white);
    p.drawRect(7, 3, 13, 9);
    p.setBrush(QColor(170, 170, 170));
    p.drawRect(8, 16, 11, 8);
    p.setBrush(QColor(40, 60, 150));
    p.drawRect(15, 17, 2, 5);
    return image;
}

// x is the left edge of the sheet. A one-pixel outline reaches x + 9, so pages at 2 and 16 cover
// columns 2 to 11 and 16 to 25 and leave a gap between them.
void page(QPainter &p, int x)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(x, 3, 9, 13);
    p.setPen(QColor(90, 90, 90));
    // Draws three lines of text, at y = 6, 9 and 12.
    for (int y = 6; y < 15; y += 3)
        p.drawLine(x + 2, y, x + 7, y);
}

QImage compareImage()
{
    QImage image = canvas(28, 28, kSilver);
    QPainter p(&image);
    page(p, 2);
    page(p, 16);
    // Switched on only after the pages, whose straight edges stay sharp without it.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 150, 0), 2));
    p.drawLine(6, 20, 21, 20);
    p.drawLine(6, 24, 21, 24);
    p.setBrush(QColor(0, 150, 0));
    // Without a pen the arrowheads keep their exact size. Each tip lies beyond its shaft: the
    // upper shaft ends at x = 21 and its tip is at 24.
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygon({QPoint(24, 20), QPoint(19, 17), QPoint(19, 23)}));
    p.drawPolygon(QPolygon({QPoint(3, 24), QPoint(8, 21), QPoint(8, 27)}));
    return image;
}

QImage helpImage()
{
    QImage image = canvas(28, 28, kSilver);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 110), 1));
    p.setBrush(QColor(30, 80, 210));
    // The half-pixel offset centres the one-pixel outline on whole pixels. At 2.5 it fills the
    // pixel from 2 to 3 instead of blurring over two.
    p.drawEllipse(QRectF(2.5, 2.5, 23, 23));
    QFont font("DejaVu Sans", 12, QFont::Bold);
    font.setPixelSize(18);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(2, 2, 24, 24), Qt::AlignCenter, "?");
    return image;
}

QImage bookImage()
{
    QImage image = canvas(28, 20, Qt::white);
    QPainter p(&image);
    p.setPen(QPen(QColor(90, 40, 0), 1));
    p.setBrush(QColor(150, 70, 20));
    p.drawRect(1, 4, 26, 15);
    p.setBrush(Qt::white);
    p.setPen(QPen(Qt::black, 1));
    p.drawPolygon(QPolygon({QPoint(2, 3), QPoint(13, 5), QPoint(13, 17), QPoint(2, 15)}));
    p.drawPolygon(QPolygon({QPoint(14, 5), QPoint(25, 3), QPoint(25, 15), QPoint(14, 17)}));
    p.setPen(QColor(120, 120, 120));
    // Four lines on each page, at y = 7, 9, 11 and 13. Both sides drop one pixel towards the
    // spine, following the slant of the page edges.
    for (int y = 7; y < 15; y += 2) {
        p.drawLine(4, y - 1, 11, y);
        p.drawLine(16, y, 23, y - 1);
    }
    return image;
}

QImage helpPage()
{
    QImage image = canvas(433, 316, QColor(255, 252, 240));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(0, 0, 433, 56, QColor(0, 0, 128));
    QFont heading("DejaVu Sans", 10, QFont::Bold);
    heading.setPixelSize(22);
    p.setFont(heading);
    p.setPen(Qt::white);
    p.drawText(QRect(16, 0, 410, 56), Qt::AlignVCenter, "What is Velkor?");

    QFont body("DejaVu Sans", 10);
    body.setPixelSize(14);
    p.setFont(body);
    const QStringList bullets = {
            "Velkor is an NC file editor.",
            "It also compares two NC/CNC files block by block.",
            "It serves the CNC files of any CAM program whose blocks end in EOB.",
    };
    // y is the top of the current bullet. The first one starts 20 pixels below the heading band,
    // which ends at 56.
    int y = 76;
    for (const QString &text : bullets) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 128));
        p.drawEllipse(QPointF(26, y + 9), 4, 4);
        p.setPen(Qt::black);
        p.drawText(QRect(40, y, 380, 44), Qt::TextWordWrap, text);
        // The step is chosen by text length, not by measuring: over 46 characters counts as two
        // lines. The three texts have 28, 49 and 67 characters, so y goes 76, 108, 156 and ends at
        // 204, above the rule at 226. A longer or added bullet needs this checked again.
        y += text.size() > 46 ? 48 : 32;
    }

    p.setPen(QPen(QColor(0, 0, 128), 1));
    p.drawLine(16, 226, 417, 226);
    QFont credit("DejaVu Sans", 10, QFont::Bold);
    credit.setPixelSize(13);
    p.setFont(credit);
    p.setPen(QColor(192, 0, 0));
    p.drawText(QRect(16, 236, 400, 20), Qt::AlignLeft, "Programmer : Velkor team");
    p.setPen(QColor(0, 64, 0));
    p.drawText(QRect(16, 258, 400, 20), Qt::AlignLeft, "Email : support@velkor.invalid");
    p.drawText(QRect(16, 280, 400, 20), Qt::AlignLeft, "www.velkor.invalid");
    QFont hint("DejaVu Sans", 8);
    hint.setPixelSize(11);
    p.setFont(hint);
    p.setPen(QColor(110, 110, 110));
    // Shares its height with the last credit line, so it is aligned right, ending at x = 417 like
    // the rule above.
    p.drawText(QRect(16, 282, 401, 16), Qt::AlignRight, "Click to return");
    return image;
}

// A 32 x 32 icon in the sixteen colours of the classic palette.
QImage iconImage()
{
    // Alpha is needed here, since the loop below tells background from drawing by it.
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(2, 4, 13, 24);
    p.drawRect(17, 4, 13, 24);
    p.setPen(QColor(0, 0, 128));
    for (int y = 8; y < 26; y += 4) {
        p.drawLine(4, y, 12, y);
        p.drawLine(19, y, 28, y);
    }
    p.setPen(QPen(QColor(255, 0, 0), 2));
    p.drawLine(19, 16, 28, 16);
    p.end();

    QList<QRgb> palette = {0xff000000, 0xff800000, 0xff008000, 0xff808000, 0xff000080, 0xff800080,
                           0xff008080, 0xffc0c0c0, 0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00,
                           0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff};
    // Threshold dithering takes the nearest palette colour for each pixel and leaves no dot
    // patterns. The palette has no transparent entry yet, so the background also lands on some
    // opaque colour.
    QImage indexed = image.convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither);
    // Becomes index 16, after the sixteen colours at 0 to 15. Added only after the conversion, so
    // that no drawn pixel can be matched to it, and before the loop, which needs the index to
    // exist.
    palette.append(0x00000000);
    indexed.setColorTable(palette);
    // Puts the background back, going by the alpha of the original image: 127 and below turns
    // transparent, 128 and above keeps its palette colour.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (qAlpha(image.pixel(x, y)) < 128)
                indexed.setPixel(x, y, 16);
    return indexed.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt needs a GUI application object before it can draw text with fonts.
    QGuiApplication app(argc, argv);
    // Without an argument the pictures go to the current folder. The folder is not created, so a
    // missing one makes the saves fail.
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    bool ok = openImage("1").save(out.filePath("open1.bmp"));
    // &= does not stop at a failure: the remaining pictures are still drawn and saved, and one
    // failed save is enough for exit status 1. The file suffix selects the format.
    ok &= openImage("2").save(out.filePath("open2.bmp"));
    ok &= saveImage().save(out.filePath("save.bmp"));
    ok &= compareImage().save(out.filePath("comp.bmp"));
    ok &= helpImage().save(out.filePath("help.bmp"));
    ok &= bookImage().save(out.filePath("book.bmp"));
    ok &= helpPage().save(out.filePath("helppage.bmp"));
    ok &= iconImage().save(out.filePath("velkor.ico"));
    ok &= iconImage().save(out.filePath("velkor.png"));
    return ok ? 0 : 1;
}
