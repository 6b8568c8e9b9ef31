#include "form.h"

#include "twips.h"

#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>

#include <algorithm>

Form::Form(Lifetime lifetime, QWidget *parent)
    : QMainWindow(parent, Qt::Window), clientArea(new QWidget(this))
{
    if (lifetime == DestroyedOnUnload)
        setAttribute(Qt::WA_DeleteOnClose);
    setCentralWidget(clientArea);
    clientArea->installEventFilter(this);
}

void Form::showForm()
{
    if (!loaded) {
        loaded = true;
        winId(); // the native window knows its frame, so the load handler sees the outer size
        formLoad();
    }
    show();
    raise();
    activateWindow();
}

void Form::hideForm()
{
    hide();
}

void Form::unload()
{
    close();
}

// The menu bar above and a status bar below come on top of the client area's own size.
void Form::setClientSize(float widthTwips, float heightTwips)
{
    const int menuHeight = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    const auto *bar = findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly);
    const int barHeight = bar && !bar->isHidden() ? bar->sizeHint().height() : 0;
    resize(Twips::toPixels(widthTwips), Twips::toPixels(heightTwips) + menuHeight + barHeight);
}

float Form::outerWidth() const
{
    return Twips::fromPixels(frameGeometry().width());
}

float Form::outerHeight() const
{
    return Twips::fromPixels(frameGeometry().height());
}

float Form::belowClientHeight() const
{
    return Twips::fromPixels(std::max(0, height() - clientArea->geometry().bottom() - 1));
}

// move() places a window by its frame, so these set the outer position.
void Form::setOuterLeft(float twips)
{
    move(Twips::toPixels(twips), pos().y());
}

void Form::setOuterTop(float twips)
{
    move(pos().x(), Twips::toPixels(twips));
}

void Form::centreOnScreen()
{
    setOuterLeft((Twips::screenWidth() - outerWidth()) / 2);
    setOuterTop((Twips::screenHeight() - outerHeight()) / 2);
}

void Form::setNormalState()
{
    setWindowState(windowState()
                   & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

void Form::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    formResize();
}

void Form::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        formResize();
}

// A click reaches the form only when it both starts and ends on the client area itself, not on
// one of its controls (a label lets its clicks through to its parent; they are dropped here).
bool Form::eventFilter(QObject *watched, QEvent *event)
{
    // A bar shown or hidden below the client area resizes it without resizing the window.
    if (watched == clientArea && event->type() == QEvent::Resize && loaded)
        formResize();
    if (watched == clientArea
        && (event->type() == QEvent::MouseButtonPress
            || event->type() == QEvent::MouseButtonRelease)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const bool onBackground = mouse->button() == Qt::LeftButton
                && clientArea->childAt(mouse->position().toPoint()) == nullptr;
        if (event->type() == QEvent::MouseButtonPress) {
            pressedOnBackground = onBackground;
        } else if (pressedOnBackground && onBackground) {
            pressedOnBackground = false;
            formClick();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
