/*
 * Builds a fixed-size dialog with a picture, a title, a ruled line and three credit lines at set
 * positions in twips. The constructor does all the layout; formLoad then centres the window, and
 * formClick unloads it.
 */
#include "frmabout.h"

#include "credits.h"
#include "twips.h"

#include <QFrame>
#include <QLabel>

namespace {

constexpr float kClientWidth = 4230;
constexpr float kClientHeight = 3300;

void place(QWidget *control, float left, float top, float width, float height)
{
    Twips::setLeft(control, left);
    Twips::setTop(control, top);
    Twips::setWidth(control, width);
    Twips::setHeight(control, height);
}

QFont labelFont()
{
    // Where Tahoma is missing, a sans of similar width keeps the texts inside their labels.
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"),
                      QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(9.75);
    font.setBold(true);
    return font;
}

// Colours as the window system writes them: 0x00BBGGRR.
QColor bgr(quint32 value)
{
    // The lowest byte is red: 0x000000C0 gives red 192, green 0, blue 0, and 0x00800000 a dark
    // blue.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

QLabel *label(QWidget *parent, const QString &text, quint32 colour)
{
    auto *result = new QLabel(text, parent);
    result->setFont(labelFont());
    QPalette palette = result->palette();
    palette.setColor(QPalette::WindowText, bgr(colour));
    result->setPalette(palette);
    return result;
}

} // namespace

frmAbout::frmAbout(QWidget *parent) : Form(DestroyedOnUnload, parent)
{
    // CustomizeWindowHint turns off the default title bar hints, so the title and the close button
    // have to be asked for by name.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("About"));
    if (parent)
        setWindowIcon(parent->windowIcon());

    Picture1 = new QLabel(client());
    const QPixmap book(QStringLiteral(":/book.bmp"));
    Picture1->setPixmap(book);
    // The label fills itself with the Window colour, so the Base and Text colours are put into the
    // roles it paints with.
    QPalette picturePalette = Picture1->palette();
    picturePalette.setColor(QPalette::Window, picturePalette.color(QPalette::Base));
    picturePalette.setColor(QPalette::WindowText, picturePalette.color(QPalette::Text));
    Picture1->setPalette(picturePalette);
    Picture1->setAutoFillBackground(true);
    Twips::setLeft(Picture1, 1905);
    Twips::setTop(Picture1, 480);
    Picture1->resize(book.size()); // sizes itself to its picture

    Label1 = label(client(), QStringLiteral("Velkor - NC file Editor"), 0x00800000);
    place(Label1, 855, 1155, 2520, 255);

    Line1 = new QFrame(client());
    Line1->setFrameShape(QFrame::NoFrame);
    Line1->setAutoFillBackground(true);
    // With no frame shape, the line is just the widget's own background, filled in black.
    QPalette linePalette = Line1->palette();
    linePalette.setColor(QPalette::Window, bgr(0x00000000));
    Line1->setPalette(linePalette);
    // The line runs from 488 to 3728, which makes it 3240 twips wide; a height of 0 would show
    // nothing, so the resize below makes it one pixel high.
    place(Line1, 488, 1635, 3728 - 488, 0);
    Line1->resize(Line1->width(), 1);

    Label2 = label(client(), Credits::programmer, 0x000000C0);
    place(Label2, 608, 1875, 3015, 255);
    Label3 = label(client(), Credits::email, 0x00004000);
    place(Label3, 555, 2475, 3120, 255);
    Label4 = label(client(), Credits::web, 0x00004000);
    place(Label4, 555, 2835, 3120, 255);

    setClientSize(kClientWidth, kClientHeight);
    // Holds the window at the size setClientSize has just given, so it has to come after that
    // call.
    setFixedSize(size());
}

void frmAbout::formLoad()
{
    centreOnScreen();
}

void frmAbout::formClick()
{
    unload();
}
