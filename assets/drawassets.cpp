// Draws Velkor's pictures into the folder given on the command line. The pictures are kept in
// the repository; run this (target drawassets) again only to change them.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kSilver(192, 192, 192); // the toolbar's transparent colour

// RGB888 has no alpha channel, so a see-through area can only be marked by a colour such as
// kSilver. A new QImage's pixels are uninitialised, and the fill must come before any painting.
QImage canvas(int w, int h, const QColor &fill)
{
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(fill);
    return image;
}

// Shapes go on from back to front: body and tab, the slanted front flap over them, then the digit,
// which would be hidden if drawn earlier.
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
    // The pixel size replaces the point size given above, so the digit fits its 16 x 16 box
    // whatever the screen's resolution.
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

// With a one-pixel pen drawRect reaches x + width: the body covers pixels 3 to 24, which leaves 3
// free on each side of the 28.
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

// x is the page's left edge; its right edge is x + 9. The text lines lie at y = 6, 9 and 12, and
// alignedImage places its bands and joins on those rows.
void page(QPainter &p, int x)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(x, 3, 9, 13);
    p.setPen(QColor(90, 90, 90));
    for (int y = 6; y < 15; y += 3)
        p.drawLine(x + 2, y, x + 7, y);
}

QImage compareImage()
{
    QImage image = canvas(28, 28, kSilver);
    QPainter p(&image);
    page(p, 2);
    page(p, 16);
    // Switched on only after the pages, whose one-pixel outlines at whole coordinates would
    // otherwise blur over two pixels.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 150, 0), 2));
    // Each shaft ends inside its head, short of the tip: this one stops at 21, between the head's
    // base at 19 and its tip at 24, so the thick line does not blunt the point.
    p.drawLine(6, 20, 21, 20);
    p.drawLine(6, 24, 21, 24);
    p.setBrush(QColor(0, 150, 0));
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygon({QPoint(24, 20), QPoint(19, 17), QPoint(19, 23)}));
    p.drawPolygon(QPolygon({QPoint(3, 24), QPoint(8, 21), QPoint(8, 27)}));
    return image;
}

// An amber band across a page, where its line differs.
void differenceBand(QPainter &p, int x, int y)
{
    // Without a pen the rectangle fills exactly x + 1 to x + 8 and y - 1 to y + 1, inside the
    // page's outline and centred on the text line at y. The painter keeps this pen and brush, so
    // callers set their own before drawing on.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 170, 40));
    p.drawRect(x + 1, y - 1, 8, 3);
}

QImage alignedImage()
{
    QImage image = canvas(28, 28, kSilver);
    QPainter p(&image);
    page(p, 2);
    page(p, 16);
    differenceBand(p, 2, 9);
    differenceBand(p, 16, 12);
    // Lines joined across the gap, each to its partner: the programs lined up.
    p.setPen(QPen(QColor(0, 120, 0), 1));
    // The joins run from the left page's edge at 11 to the right page's at 16. The second one
    // slants from row 9 to row 12 because the two bands sit on those rows; move a band and its
    // join must follow.
    p.drawLine(11, 6, 16, 6);
    p.drawLine(11, 9, 16, 12);
    p.setPen(QPen(QColor(0, 150, 0), 2));
    p.drawLine(4, 21, 23, 21);
    p.drawLine(4, 25, 23, 25);
    return image;
}

// A page with a band, and a blue arrow beside it pointing to the next (down) or the previous
// (up) difference.
QImage stepImage(bool down)
{
    QImage image = canvas(28, 28, kSilver);
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(3, 3, 11, 22);
    p.setPen(QColor(90, 90, 90));
    for (int y = 6; y < 24; y += 3)
        p.drawLine(5, y, 12, y);
    // This page starts at 3, not 4: passing 4 makes the band cover 5 to 12, the same span as the
    // text lines. Both 18 and 9 are rows that the loop above has drawn.
    differenceBand(p, 4, down ? 18 : 9);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 200), 2));
    // The shaft runs one or two pixels into the head so that no gap shows: down it ends at 18 with
    // the head's base at 17, up it ends at 9 with the base at 11.
    p.drawLine(QPointF(21, down ? 5 : 9), QPointF(21, down ? 18 : 23));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 200));
    const QPolygonF head = down ? QPolygonF({QPointF(16, 17), QPointF(26, 17), QPointF(21, 24)})
                                : QPolygonF({QPointF(16, 11), QPointF(26, 11), QPointF(21, 4)});
    p.drawPolygon(head);
    return image;
}

// Two toolpaths over each other on a sheet: File 1's in blue, File 2's in vermilion, with a
// dashed rapid.
QImage toolpathImage()
{
    QImage image = canvas(28, 28, kSilver);
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(2, 2, 23, 23);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 114, 178), 2));
    p.drawPolyline(QPolygonF(
            {QPointF(6, 21), QPointF(6, 7), QPointF(14, 7), QPointF(14, 15), QPointF(21, 15)}));
    // Painted second, so this path lies on top where the two cross, at (14, 10) and (18, 15).
    p.setPen(QPen(QColor(213, 94, 0), 2));
    p.drawPolyline(QPolygonF({QPointF(9, 21), QPointF(9, 10), QPointF(18, 10), QPointF(18, 21)}));
    p.setPen(QPen(QColor(60, 60, 60), 1, Qt::DashLine));
    p.drawLine(QPointF(6, 21), QPointF(21, 21));
    return image;
}

QImage helpImage()
{
    QImage image = canvas(28, 28, kSilver);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 110), 1));
    p.setBrush(QColor(30, 80, 210));
    // The half-pixel offset puts the centre at (14, 14), the middle of the canvas and of the text
    // box below, and lets the one-pixel rim fill whole pixels at its four extremes.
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
    // The cover reaches column 27 and row 19, the last ones of this canvas, so a larger book needs
    // a larger canvas.
    p.drawRect(1, 4, 26, 15);
    p.setBrush(Qt::white);
    p.setPen(QPen(Qt::black, 1));
    p.drawPolygon(QPolygon({QPoint(2, 3), QPoint(13, 5), QPoint(13, 17), QPoint(2, 15)}));
    p.drawPolygon(QPolygon({QPoint(14, 5), QPoint(25, 3), QPoint(25, 15), QPoint(14, 17)}));
    p.setPen(QColor(120, 120, 120));
    // The lines at y = 7, 9, 11 and 13 drop one pixel towards the spine, following the slope of
    // the page edges.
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
    int y = 76;
    for (const QString &text : bullets) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 128));
        p.drawEllipse(QPointF(26, y + 9), 4, 4);
        p.setPen(Qt::black);
        p.drawText(QRect(40, y, 380, 44), Qt::TextWordWrap, text);
        // The step is chosen by character count, not by measuring: over 46 characters is taken to
        // wrap onto a second line. The three texts start at 76, 108 and 156 and leave y at 204; a
        // fourth, 44 high, would run across the rule at 226.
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
    // Shares its row with the web address: one is aligned left, the other right, so lengthening
    // either can make them overlap. The right edge, 16 + 401 = 417, meets the end of the rule.
    p.drawText(QRect(16, 282, 401, 16), Qt::AlignRight, "Click to return");
    return image;
}

// A 32 x 32 icon in the sixteen colours of the classic palette.
QImage iconImage()
{
    // Antialiasing stays off here, so each pixel is either fully opaque in a palette colour or
    // fully transparent, and the reduction below changes no drawn colour.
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
    // The table has no transparent entry yet, so transparent pixels come out as some opaque
    // colour, and the loop below has to restore them.
    QImage indexed = image.convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither);
    // Added after the conversion so that it takes index 16 and no pixel is matched to it by
    // colour. The table must be set before setPixel may use that index.
    palette.append(0x00000000);
    indexed.setColorTable(palette);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (qAlpha(image.pixel(x, y)) < 128)
                indexed.setPixel(x, y, 16);
    return indexed.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// Draws into the current folder when no argument is given. The &= still evaluates its right side
// after a failure, so one failed save does not stop the rest, but the exit status becomes 1.
int main(int argc, char *argv[])
{
    // Drawing text needs a QGuiApplication, so it must exist before the first image is made.
    QGuiApplication app(argc, argv);
    // The folder must already exist, as save does not create it.
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    bool ok = openImage("1").save(out.filePath("open1.bmp"));
    ok &= openImage("2").save(out.filePath("open2.bmp"));
    ok &= saveImage().save(out.filePath("save.bmp"));
    ok &= compareImage().save(out.filePath("comp.bmp"));
    ok &= helpImage().save(out.filePath("help.bmp"));
    ok &= alignedImage().save(out.filePath("aligned.bmp"));
    ok &= stepImage(true).save(out.filePath("nextdiff.bmp"));
    ok &= stepImage(false).save(out.filePath("prevdiff.bmp"));
    ok &= toolpathImage().save(out.filePath("toolpath.bmp"));
    ok &= bookImage().save(out.filePath("book.bmp"));
    ok &= helpPage().save(out.filePath("helppage.bmp"));
    // save picks the format from the suffix; .ico depends on Qt's image plugin for it, and without
    // that the save fails.
    ok &= iconImage().save(out.filePath("velkor.ico"));
    ok &= iconImage().save(out.filePath("velkor.png"));
    return ok ? 0 : 1;
}
