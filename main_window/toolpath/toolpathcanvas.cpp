/*
 * Shows a scene through a camera and turns mouse input into camera changes, hovers and clicks. The
 * scene itself finds hits, fits the camera and paints, in two layers: the paths go into a cached
 * image, the overlay straight onto the widget. Whatever changes the camera or the scene must clear
 * `pathsCurrent` before asking for a repaint, or the old paths would stay under a new overlay. Two
 * flags steer the fitting: one tells whether a camera has been chosen yet, the other whether the
 * user's view must survive a resize.
 */
#include "toolpathcanvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace { } // namespace

// Only a reference to the scene is kept, so the scene must outlive the canvas, and its owner must
// call sceneChanged() after altering it.
ToolpathCanvas::ToolpathCanvas(const ToolpathScene &scene, QWidget *parent)
    : QWidget(parent), scene(scene)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 150);
}

void ToolpathCanvas::setCamera(const ToolpathCamera &camera)
{
    cam = camera;
    fitted = true;
    moved = true;
    pathsCurrent = false;
    update();
}

void ToolpathCanvas::fit(ToolpathView view)
{
    setCamera(scene.fit(view, size()));
    // Cleared after setCamera(), which sets it; a fitted view is to be fitted again on a resize.
    moved = false;
}

void ToolpathCanvas::sceneChanged()
{
    // Once fitted, the camera outlasts changes to the scene. An emptied scene gives it up, so that
    // the next paths are fitted afresh when painted.
    if (!fitted || scene.isEmpty())
        fitted = false;
    pathsCurrent = false;
    update();
}

void ToolpathCanvas::keepInSight(Side side, qint32 point)
{
    // Before the first fit there is no view to keep it in: the fit shows every point.
    if (point < 0 || !scene.program(side) || !fitted)
        return;
    // A margin of 20 pixels counts as out of sight: in a view 400 wide, x from 20 to 379 leaves
    // the camera alone. Beyond that the point becomes the centre, at the same zoom.
    const QPointF at = scene.screenPoint(side, point, size(), cam);
    if (rect().adjusted(20, 20, -20, -20).contains(at.toPoint()))
        return;
    cam.centre = cam.toView(at, size());
    moved = true;
    pathsCurrent = false;
    update();
}

void ToolpathCanvas::keepPartInView()
{
    if (!fitted || scene.isEmpty())
        return;
    const QRectF part = scene.partBounds(cam.view);
    const QPointF a = cam.toView(QPointF(0, height()), size());
    const QPointF b = cam.toView(QPointF(width(), 0), size());
    const QRectF shown(a, b); // the view's y goes up: a is the lower left
    // Along each axis: the least move that brings the part in, or its middle to the view's.
    auto shift = [](double low, double high, double from, double to) {
        // With the view at 0 to 100, a part at 90 to 120 fits and moves it by 20. A part at 150 to
        // 300 is too long and wholly outside, so the view moves by 175 and the middles meet at
        // 225. A part too long but partly in view moves nothing.
        if (high - low > to - from)
            return high < from || low > to ? (low + high - from - to) / 2 : 0.0;
        return low < from ? low - from : high > to ? high - to : 0.0;
    };
    const QPointF move(shift(part.left(), part.right(), shown.left(), shown.right()),
                       shift(part.top(), part.bottom(), shown.top(), shown.bottom()));
    if (move.isNull())
        return;
    cam.centre += move;
    moved = true;
    pathsCurrent = false;
    update();
}

void ToolpathCanvas::setNotice(const QString &text)
{
    if (notice == text)
        return;
    // The cached paths stay valid, as the notice is drawn over them.
    notice = text;
    update();
}

std::optional<ToolpathScene::Hit> ToolpathCanvas::hitAt(QPointF pos) const
{
    if (scene.isEmpty())
        return std::nullopt;
    return scene.hit(pos, size(), cam, nearPixels);
}

void ToolpathCanvas::paintEvent(QPaintEvent *)
{
    // The first fit waits until there is something to paint, when the widget has its size.
    if (!fitted && !scene.isEmpty()) {
        cam = scene.fit(cam.view, size());
        fitted = true;
        moved = false;
    }
    // The paths in the screen's own pixels, so that a scaled screen shows them sharp.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    // The size is compared as well, since a move to a screen of another scale changes the pixels
    // without a resize.
    if (!pathsCurrent || paths.size() != pixels) {
        if (paths.size() != pixels)
            paths = QImage(pixels, QImage::Format_RGB32);
        ToolpathCamera inPixels = cam;
        // At a ratio of 2, a 400 by 300 view is painted as 800 by 600 with the scale doubled,
        // which shows the same stretch of the scene. The centre is not in pixels and stays.
        inPixels.scale *= ratio;
        QPainter painter(&paths);
        scene.paint(painter, pixels, inPixels, ToolpathScene::Paths);
        pathsCurrent = true;
    }
    QPainter painter(this);
    painter.drawImage(QRectF(rect()), paths);
    scene.paint(painter, size(), cam, ToolpathScene::Overlay);
    if (!notice.isEmpty()) {
        painter.setRenderHint(QPainter::Antialiasing);
        const QFontMetrics metrics(font());
        QRect box = metrics.boundingRect(notice).adjusted(-10, -5, 10, 5);
        box.moveCenter(QPoint(width() / 2, box.height() / 2 + 10));
        painter.setPen(QColor(150, 110, 0));
        painter.setBrush(QColor(255, 245, 200));
        painter.drawRoundedRect(box, 4, 4);
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignCenter, notice);
    }
}

void ToolpathCanvas::resizeEvent(QResizeEvent *)
{
    pathsCurrent = false;
    // Before the first fit nothing is done here, as paintEvent() will fit to the new size.
    if (fitted && !moved && !scene.isEmpty())
        cam = scene.fit(cam.view, size());
}

void ToolpathCanvas::wheelEvent(QWheelEvent *event)
{
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0 || scene.isEmpty())
        return;
    cam.zoomAbout(event->position(), size(), std::pow(ViewGesture::kWheelStep, notches));
    moved = true;
    pathsCurrent = false;
    update();
    event->accept();
}

void ToolpathCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    gesture.press(event->position());
}

void ToolpathCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        emit hovered(hitAt(event->position()));
        return;
    }
    const std::optional<QPointF> pan = gesture.move(event->position());
    if (!pan)
        return;
    const QPointF step = *pan;
    // The centre goes against the drag, and y changes sign because the view's y goes up. At a
    // scale of 4, a drag of 8 right and 4 down moves the centre by -2 in x and +1 in y.
    cam.centre -= QPointF(step.x() / cam.scale, -step.y() / cam.scale);
    moved = true;
    pathsCurrent = false;
    update();
}

void ToolpathCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The position is emitted even where no segment lies; the receiver can ask hitAt() for one.
    if (gesture.release())
        emit clicked(event->position());
}

void ToolpathCanvas::leaveEvent(QEvent *)
{
    // No hit, so that the last segment named does not linger once the pointer is gone.
    emit hovered(std::nullopt);
}
