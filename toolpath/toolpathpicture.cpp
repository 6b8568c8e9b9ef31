#include "toolpathpicture.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#ifdef VELKOR_HAVE_SVG
#include <QSvgGenerator>
#endif

namespace {

void paintTop(const ToolpathScene &scene, QPainter &painter, QSize size)
{
    scene.paint(painter, size, scene.fit(ToolpathView::Top, size));
}

} // namespace

bool writeToolpathPicture(const ToolpathScene &scene, QSize size, const QString &path,
                          QString *error)
{
    const bool svg = path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
#ifndef VELKOR_HAVE_SVG
    if (svg) {
        *error = QStringLiteral("this build writes no SVG (it was made without Qt SVG); "
                                "a name ending in .png gives the picture");
        return false;
    }
#endif
    // Opened here, so that a path that cannot be written says why in the system's words.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = file.errorString();
        return false;
    }
    if (svg) {
#ifdef VELKOR_HAVE_SVG
        QSvgGenerator generator;
        generator.setOutputDevice(&file);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setTitle(QStringLiteral("Toolpath"));
        QPainter painter(&generator);
        paintTop(scene, painter, size);
        painter.end();
#endif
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
