#include "toolpathpicture.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

namespace {

void paintPicture(const ToolpathScene &scene, QPainter &painter, QSize size,
                  const std::optional<ToolpathCamera> &camera)
{
    scene.paint(painter, size, camera ? *camera : scene.fit(ToolpathView::Top, size),
                ToolpathScene::Picture);
}

} // namespace

QImage toolpathImage(const ToolpathScene &scene, QSize size,
                     const std::optional<ToolpathCamera> &camera)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    paintPicture(scene, painter, size, camera);
    painter.end();
    return image;
}

bool writeToolpathPicture(const ToolpathScene &scene, QSize size, const QString &path,
                          QString *error, const std::optional<ToolpathCamera> &camera)
{
    // Opened here, so that a path that cannot be written says why in the system's words.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = file.errorString();
        return false;
    }
    return writeToolpathPicture(scene, size, file,
                                path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive), error,
                                camera);
}

bool writeToolpathPicture(const ToolpathScene &scene, QSize size, QFileDevice &file, bool svg,
                          QString *error, const std::optional<ToolpathCamera> &camera)
{
    if (svg) {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(QStringLiteral("Toolpath"));
        QPainter painter(&svg);
        paintPicture(scene, painter, size, camera);
        painter.end();
    } else {
        if (!toolpathImage(scene, size, camera).save(&file, "PNG")) {
            *error = QStringLiteral("the picture could not be written");
            return false;
        }
    }
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    return true;
}
