#pragma once

#include "toolpathlayer.h"
#include "toolpathmarks.h"
#include "toolpathprogram.h"

#include <QColor>
#include <QPen>
#include <QSize>
#include <QString>
#include <QTransform>

#include <array>
#include <memory>
#include <optional>

class QImage;
class QPainter;

enum class ToolpathView : quint8 { Top, Front, Side, Isometric };

// Where a program's point lies in a view's plane: u to the right, v up.
ToolpathPoint2 toolpathProject(ToolpathView view, const ToolpathPoint &p);
QString toolpathViewName(ToolpathView view); // "Top (XY)"

// What part of the view's plane a picture shows: `scale` pixels per unit, `centre` (in the
// view's plane) at the middle of the picture.
struct ToolpathCamera
{
    ToolpathView view = ToolpathView::Top;
    double scale = 1;
    QPointF centre;

    QTransform toScreen(QSizeF size) const;
    QPointF toView(QPointF screen, QSizeF size) const;
    // Zooms by `factor` keeping the point under `screen` where it is.
    void zoomAbout(QPointF screen, QSizeF size, double factor);
};

// The toolpaths of file 1 and file 2 as the view and velkor-diff --picture draw them: both
// paths, the marks of a comparison, the caret's block, a legend and a scale bar. Each view's
// level-of-detail structures are built once, the first time that view is drawn.
class ToolpathScene
{
public:
    static const PerSide<QColor> fileColours;
    // A difference's mark on a side's path or hole: a band of colour along it, dashed for a
    // block only that side has, so that the kinds are told apart in grey and by the colour
    // blind too.
    static QColor markColour(ToolpathMark kind, Side side);
    static QPen markPen(ToolpathMark kind, Side side);
    static QString markName(ToolpathMark kind, Side side); // "only in File 2"

    void setProgram(Side side, std::shared_ptr<const ToolpathProgram> program, QString name);
    void setMarks(Side side, QList<ToolpathMarkedBlock> marks);
    // Marks both sides with a comparison's differences (made on the programs' texts as they
    // are now); none clears them.
    void setComparison(const NcComparison *comparison);
    void setCaret(Side side, qint32 block) { sideOf(side).caret = block; }

    const ToolpathProgram *program(Side side) const { return sideOf(side).program.get(); }
    const QList<ToolpathMarkedBlock> &marks(Side side) const { return sideOf(side).marks; }
    qint32 caret(Side side) const { return sideOf(side).caret; }
    bool isEmpty() const { return !program(Side::File1) && !program(Side::File2); }
    QString unitName() const; // "mm" or "inch"

    // Builds what drawing the view needs, both files at once; drawing does it when needed.
    void prepare(ToolpathView view) const;
    QRectF bounds(ToolpathView view) const; // both paths, in the view's plane
    // What a fit shows: both programs' cuts and holes (their rapids too, for a program that
    // only moves at rapid), in the view's plane.
    QRectF partBounds(ToolpathView view) const;
    // The whole of partBounds() in the picture, clear of the legend.
    ToolpathCamera fit(ToolpathView view, QSizeF size) const;

    enum Part {
        Paths = 1,
        Labels = 2,
        Caret = 4,
        Overlay = Labels | Caret,
        Picture = Paths | Labels, // as a picture is kept: without the caret
        Everything = Paths | Overlay,
    };
    // Paths: both paths, their holes and the marks over them, on a white ground. Labels: the
    // legend, headed by the view's name, and the scale bar. Caret: the caret's block.
    void paint(QPainter &painter, QSizeF size, const ToolpathCamera &camera,
               int parts = Everything) const;

    // The block of the segment nearest to `screen`, within `pixels`; where both files have one
    // there, file 2's, which is drawn on top.
    struct Hit
    {
        Side side;
        qint32 block;
        qint32 point; // the segment's end, into the program's points
    };
    std::optional<Hit> hit(QPointF screen, QSizeF size, const ToolpathCamera &camera,
                           double pixels) const;
    // Where a point of a program lands in the picture.
    QPointF screenPoint(Side side, qint32 point, QSizeF size, const ToolpathCamera &camera) const;
    // The point where the tool stands after a block: its last point, or the one before it.
    qint32 standingPoint(Side side, qint32 block) const;

private:
    struct SideState
    {
        std::shared_ptr<const ToolpathProgram> program;
        QString name;
        QList<ToolpathMarkedBlock> marks;
        qint32 caret = -1;
    };
    struct SideLayers
    {
        bool built = false;
        ToolpathLayer cut;
        ToolpathLayer rapid;
        bool marksBuilt = false;
        std::array<ToolpathLayer, 3> marks;
    };
    using ViewLayers = PerSide<SideLayers>;

    SideState &sideOf(Side side) { return all[side]; }
    const SideState &sideOf(Side side) const { return all[side]; }
    void buildPaths(ToolpathView view, Side side) const;
    void buildMarks(ToolpathView view, Side side) const;
    static ToolpathLayer::PointSource pointsIn(ToolpathView view, const ToolpathProgram &p);
    QRectF boundsOf(ToolpathView view, bool cutsOnly) const;
    void paintPaths(QPainter &painter, QSizeF size, const ToolpathCamera &camera) const;
    void paintLayers(QPainter &painter, QImage *image, ToolpathView view,
                     const QTransform &toScreen, const QRectF &visible, double perPixel) const;
    void paintHoles(QPainter &painter, QSizeF size, const ToolpathCamera &camera) const;
    void paintCaret(QPainter &painter, QSizeF size, const ToolpathCamera &camera) const;
    struct LegendRow
    {
        enum Swatch : quint8 { Heading, Line, Mark, Hole };
        QString text;
        QPen pen;
        Swatch swatch = Line;
        std::optional<Side> side = std::nullopt; // a mark's file, whose line runs along it
    };
    QList<LegendRow> legendRows(ToolpathView view) const;
    struct LegendLayout
    {
        QRectF box;
        QList<QRectF> texts; // each row's text, wrapped to the picture's width
    };
    static LegendLayout legendLayout(const QFont &font, const QList<LegendRow> &rows, double width);
    void paintLegend(QPainter &painter, QSizeF size, ToolpathView view) const;
    void paintScale(QPainter &painter, QSizeF size, const ToolpathCamera &camera) const;

    PerSide<SideState> all;
    mutable std::array<ViewLayers, 4> views;
};
