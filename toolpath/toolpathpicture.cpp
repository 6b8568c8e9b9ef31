#include "toolpathpicture.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

namespace {

void paintTop(const ToolpathScene &scene, QPainter &painter, QSize size)
{
    scene.paint(painter, size, scene.fit(ToolpathView::Top, size));
}

} // namespace

bool writeToolpathPicture(const ToolpathScene &scene, QSize size, QFileDevice &file, bool svg,
                          QString *error)
{
    if (svg) {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(QStringLiteral("Toolpath"));
        QPainter painter(&svg);
        paintTop(scene, painter, size);
        painter.end();
    } else {
        QImage image(size, QImage::Format_RGB32);
        QPainter painter(&image);
        paintTop(scene, painter, size);
        painter.end();
        if (!image.save(&file, "PNG")) {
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
