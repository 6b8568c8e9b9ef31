#include "toolpathcanvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr double kWheelStep = 1.25; // one notch of the wheel
constexpr double kClickSlop = 3; // a press that moves less than this is a click, not a drag

} // namespace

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
    pathsCurrent = false;
    update();
}

void ToolpathCanvas::fit(ToolpathView view)
{
    setCamera(scene.fit(view, size()));
}

void ToolpathCanvas::sceneChanged()
{
    if (!fitted || scene.isEmpty())
        fitted = false;
    pathsCurrent = false;
    update();
}

void ToolpathCanvas::keepInSight(int side, qint32 point)
{
    if (point < 0 || !scene.program(side))
        return;
    const QPointF at = scene.screenPoint(side, point, size(), cam);
    if (rect().adjusted(20, 20, -20, -20).contains(at.toPoint()))
        return;
    cam.centre = cam.toView(at, size());
    pathsCurrent = false;
    update();
}

void ToolpathCanvas::setNotice(const QString &text)
{
    if (notice == text)
        return;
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
    if (!fitted && !scene.isEmpty()) {
        cam = scene.fit(cam.view, size());
        fitted = true;
    }
    if (!pathsCurrent || paths.size() != size()) {
        if (paths.size() != size())
            paths = QImage(size(), QImage::Format_RGB32);
        QPainter painter(&paths);
        scene.paint(painter, size(), cam, ToolpathScene::Paths);
        pathsCurrent = true;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, paths);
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
}

void ToolpathCanvas::wheelEvent(QWheelEvent *event)
{
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0 || scene.isEmpty())
        return;
    cam.zoomAbout(event->position(), size(), std::pow(kWheelStep, notches));
    pathsCurrent = false;
    update();
    event->accept();
}

void ToolpathCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressedAt = lastDrag = event->position();
    dragging = false;
}

void ToolpathCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        emit hovered(hitAt(event->position()));
        return;
    }
    const QPointF d = event->position() - pressedAt;
    if (!dragging && std::hypot(d.x(), d.y()) < kClickSlop)
        return;
    dragging = true;
    const QPointF step = event->position() - lastDrag;
    lastDrag = event->position();
    cam.centre -= QPointF(step.x() / cam.scale, -step.y() / cam.scale);
    pathsCurrent = false;
    update();
}

void ToolpathCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (!dragging)
        emit clicked(event->position());
    dragging = false;
}

void ToolpathCanvas::leaveEvent(QEvent *)
{
    emit hovered(std::nullopt);
}
