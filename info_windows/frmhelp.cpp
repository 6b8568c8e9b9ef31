/*
 * Paints a picture as the background of a frameless window, centres it on load and, when clicked,
 * unloads itself and shows the main window again.
 */
#include "frmhelp.h"

#include <QPixmap>

namespace {
constexpr float kClientWidth = 6495;
constexpr float kClientHeight = 4725;
} // namespace

frmHelp::frmHelp(Form *mainWindow) : Form(DestroyedOnUnload, mainWindow), mainWindow(mainWindow)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::Tool);
    setWindowTitle(QStringLiteral("Form2"));
    QPalette palette = client()->palette();
    palette.setBrush(QPalette::Window, QBrush(QPixmap(QStringLiteral(":/helppage.bmp"))));
    client()->setPalette(palette);
    // Has the client widget fill itself with the brush set above.
    client()->setAutoFillBackground(true);
    setClientSize(kClientWidth, kClientHeight);
}

void frmHelp::formLoad()
{
    centreOnScreen();
}

void frmHelp::formClick()
{
    unload();
    mainWindow->showForm();
}
