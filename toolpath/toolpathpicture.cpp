/*
 * Paints a scene into an image in memory, or into a file as an SVG or a PNG. Writing by path picks
 * the format from the name, checks that this build can make it and opens the file, then hands on
 * to the overload for an open file. That one wraps the scene in a function for
 * writePaintedPicture(), which sets up the image or the SVG generator, runs the function and
 * checks that the bytes went out.
 */
#include "toolpathpicture.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#ifdef VELKOR_HAVE_SVG
#include <QSvgGenerator>
#endif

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
    // RGB32 is the format paintPaths() looks for to draw in bands straight on the image; another
    // format would send it through the one painter.
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    paintPicture(scene, painter, size, camera);
    painter.end();
    return image;
}

bool toolpathRefusesSvg(bool svg, QString *error)
{
#ifndef VELKOR_HAVE_SVG
    if (svg) {
        *error = QStringLiteral("this build writes no SVG (it was made without Qt SVG); "
                                "a name ending in .png gives the picture");
        return true;
    }
#else
    Q_UNUSED(svg);
    Q_UNUSED(error);
#endif
    return false;
}

bool writeToolpathPicture(const ToolpathScene &scene, QSize size, const QString &path,
                          QString *error, const std::optional<ToolpathCamera> &camera)
{
    const bool svg = path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive);
    if (toolpathRefusesSvg(svg, error))
        return false; // before the file is made, so none is left behind
    // Opened here, so that a path that cannot be written says why in the system's words.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = file.errorString();
        return false;
    }
    return writeToolpathPicture(scene, size, file, svg, error, camera);
}

bool writePaintedPicture(QSize size, QFileDevice &file, bool svg, const QString &title,
                         const std::function<void(QPainter &)> &paint, QString *error)
{
    // Asked again here, since a caller with an open file need not have come through the path
    // overload.
    if (toolpathRefusesSvg(svg, error))
        return false;
    if (svg) {
#ifdef VELKOR_HAVE_SVG
        QSvgGenerator generator;
        generator.setOutputDevice(&file);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setTitle(title);
        QPainter painter(&generator);
        paint(painter);
        // Ending the painter makes the generator complete the document, so it has to come before
        // the flush below.
        painter.end();
#endif
    } else {
        QImage image(size, QImage::Format_RGB32);
        QPainter painter(&image);
        paint(painter);
        painter.end();
        if (!image.save(&file, "PNG")) {
            *error = QStringLiteral("the picture could not be written");
            return false;
        }
    }
    // Painting an SVG returns no result, so this is where its failed write shows; for a PNG it
    // catches what comes out only when the buffer is flushed.
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool writeToolpathPicture(const ToolpathScene &scene, QSize size, QFileDevice &file, bool svg,
                          QString *error, const std::optional<ToolpathCamera> &camera)
{
    return writePaintedPicture(
            size, file, svg, QStringLiteral("Toolpath"),
            [&](QPainter &painter) { paintPicture(scene, painter, size, camera); }, error);
}
