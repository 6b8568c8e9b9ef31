#pragma once

#include "toolpathscene.h"
#include "viewgesture.h"

#include <QImage>
#include <QWidget>

// Where the toolpath window draws its scene: the wheel zooms about the pointer, dragging pans,
// a click or a hover names the segment under the pointer. The paths are drawn once per camera
// into a picture of their own, so that moving the caret's mark or the pointer redraws only
// what lies over them.
class ToolpathCanvas : public QWidget
{
    Q_OBJECT

public:
    // How near the pointer must come to a segment, in pixels, to be on it.
    static constexpr double nearPixels = 5;

    explicit ToolpathCanvas(const ToolpathScene &scene, QWidget *parent = nullptr);

    const ToolpathCamera &camera() const { return cam; }
    void setCamera(const ToolpathCamera &camera);
    void fit(ToolpathView view);
    void fit() { fit(cam.view); }
    // The scene's paths or marks changed.
    void sceneChanged();
    // Keeps a program's point in sight, moving the view only when it is out of it.
    void keepInSight(Side side, qint32 point);
    // After an edit: the zoom stays, and the view moves as little as brings the part into it
    // (all of it where it fits, else enough to show some of it).
    void keepPartInView();
    // A line said over the picture ("Out of date ..."); empty for none.
    void setNotice(const QString &text);
    std::optional<ToolpathScene::Hit> hitAt(QPointF pos) const;

signals:
    void clicked(QPointF pos); // a click, not the end of a drag
    void hovered(const std::optional<ToolpathScene::Hit> &hit);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    const ToolpathScene &scene;
    ToolpathCamera cam;
    bool fitted = false; // a camera has been chosen for the scene
    bool moved = false; // zoomed or panned since the last fit: a resize keeps what is shown
    QImage paths; // the paths as the camera shows them
    bool pathsCurrent = false;
    QString notice;
    ViewGesture gesture;
};
