/*
 * Draws the paths of up to two programs with their marks, holes, caret, legend and scale bar, and
 * finds the segment under a point of the screen. Each program's points are projected to the view's
 * plane and kept as layers per view and side; prepare() builds them when a view is first needed,
 * and setProgram() and setMarks() throw away what no longer holds. A camera maps that plane to the
 * screen. Painting prepares the layers, draws them (in parallel bands on a plain RGB32 image),
 * then the holes, and last the overlay. fit() and paintLegend() share one legend layout, so that
 * the path can be placed clear of it.
 */
#include "toolpathscene.h"

#include "backgroundwork.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <future>
#include <numbers>

// Blue and vermilion: told apart with each of the common colour blindnesses.
const PerSide<QColor> ToolpathScene::fileColours {{QColor(0, 114, 178), QColor(213, 94, 0)}};
namespace {

// How one kind of mark is drawn and named. markColour(), markPen() and markName() all take it from
// lookOf(), so the path and the legend agree.
struct MarkLook
{
    QColor colour;
    QList<qreal> dashes; // in widths of the band; none for a solid band
    const char *name;
};

// Changed and within tolerance in the panes' colours, a little deeper for lines on white; a
// block only one file has in a colour neither path has, in long dashes for file 1 and in dots
// for file 2.
MarkLook lookOf(ToolpathMark kind, Side side)
{
    switch (kind) {
    case ToolpathMark::Changed:
        return {QColor(255, 176, 0), {}, "changed"};
    case ToolpathMark::WithinTolerance:
        return {QColor(80, 190, 80), {}, "within tolerance"};
    case ToolpathMark::OnlyHere:
        break;
    }
    return side == Side::File1 ? MarkLook {QColor(204, 121, 167), {2, 1}, "only in File 1"}
                               : MarkLook {QColor(86, 180, 233), {1, 1}, "only in File 2"};
}

// Left free at each edge of a fitted path, so fit() takes twice this off the width and the height.
constexpr double kFitMarginPixels = 40;
constexpr int kMarkPixels = 6; // a mark stays this wide at any zoom
// The longest the scale bar may be; paintScale() rounds its length down from here.
constexpr double kScaleBarPixels = 120;
constexpr double kLegendPad = 6;
constexpr double kLegendSwatch = 28;
// An upper limit: a machine with fewer threads gets fewer bands.
constexpr int kBands = 4; // threads that draw a frame's paths
const QColor kCaretColour(0, 0, 0);

constexpr double kHolePixels = 4; // the radius of a hole whose tool's size is not known
// The smallest radius for a hole whose tool's size is known, so that it does not vanish when
// zoomed out.
constexpr double kSmallestHolePixels = 2.5;

// One part colour to two parts white: (0, 114, 178) becomes (170, 208, 229).
QColor lighter(const QColor &c)
{
    // Rapids in a paler line of their file's colour: drawn aliased, so mixed, not translucent.
    return QColor((c.red() + 2 * 255) / 3, (c.green() + 2 * 255) / 3, (c.blue() + 2 * 255) / 3);
}

} // namespace

// Flattens a point to the view's plane by dropping an axis, or by the isometric formula. There a
// step of 10 along X gives (8.66, -5), along Y (8.66, 5) and along Z (0, 10), so that lengths
// along all three axes show at the same scale.
ToolpathPoint2 toolpathProject(ToolpathView view, const ToolpathPoint &p)
{
    static const float c30 = float(std::cos(std::numbers::pi / 6));
    switch (view) {
    case ToolpathView::Top:
        return {p.x, p.y};
    case ToolpathView::Front:
        return {p.x, p.z};
    case ToolpathView::Side:
        return {p.y, p.z};
    case ToolpathView::Isometric:
        break;
    }
    // X to the lower right, Y to the upper right, Z up.
    return {(p.x + p.y) * c30, p.z + (p.y - p.x) * 0.5f};
}

namespace {

// toolpathProject() for count points, the view chosen once.
void projectAll(ToolpathView view, const ToolpathPoint *p, qint32 count, ToolpathPoint2 *out)
{
    // The three flat views repeat the formulas of toolpathProject() so that their loops hold no
    // switch; a change to one must be made in the other.
    switch (view) {
    case ToolpathView::Top:
        for (qint32 i = 0; i < count; ++i)
            out[i] = {p[i].x, p[i].y};
        return;
    case ToolpathView::Front:
        for (qint32 i = 0; i < count; ++i)
            out[i] = {p[i].x, p[i].z};
        return;
    case ToolpathView::Side:
        for (qint32 i = 0; i < count; ++i)
            out[i] = {p[i].y, p[i].z};
        return;
    case ToolpathView::Isometric:
        break;
    }
    for (qint32 i = 0; i < count; ++i)
        out[i] = toolpathProject(view, p[i]);
}

} // namespace

QColor ToolpathScene::markColour(ToolpathMark kind, Side side)
{
    return lookOf(kind, side).colour;
}

QPen ToolpathScene::markPen(ToolpathMark kind, Side side)
{
    const MarkLook look = lookOf(kind, side);
    // Round caps would lengthen each dash by half the pen's width at both ends and close the gaps
    // of a {1, 1} pattern, so dashed bands get flat ones.
    QPen pen(look.colour, kMarkPixels, Qt::SolidLine,
             look.dashes.isEmpty() ? Qt::RoundCap : Qt::FlatCap, Qt::RoundJoin);
    if (!look.dashes.isEmpty())
        pen.setDashPattern(look.dashes);
    // Cosmetic keeps the width, and with it the dashes, in screen pixels whatever the transform:
    // {2, 1} at 6 pixels is 12 drawn and 6 left out.
    pen.setCosmetic(true);
    return pen;
}

QString ToolpathScene::markName(ToolpathMark kind, Side side)
{
    return QString::fromLatin1(lookOf(kind, side).name);
}

QString toolpathViewName(ToolpathView view)
{
    // Indexed by the view's value, so the names must stand in the order of the enum.
    static const char *const names[] = {"Top (XY)", "Front (XZ)", "Side (YZ)", "Isometric"};
    return QString::fromLatin1(names[int(view)]);
}

QTransform ToolpathCamera::toScreen(QSizeF size) const
{
    // Puts the centre in the middle of the picture and turns v, which goes up, into y, which goes
    // down. With scale 2, centre (10, 20) and a size of 200 by 100, the view's (10, 20) lands on
    // (100, 50) and (15, 25) on (110, 40).
    return QTransform(scale, 0, 0, -scale, size.width() / 2 - centre.x() * scale,
                      size.height() / 2 + centre.y() * scale);
}

// The inverse of toScreen(), written out; the two must change together. The scale must not be
// zero.
QPointF ToolpathCamera::toView(QPointF screen, QSizeF size) const
{
    return {centre.x() + (screen.x() - size.width() / 2) / scale,
            centre.y() - (screen.y() - size.height() / 2) / scale};
}

void ToolpathCamera::zoomAbout(QPointF screen, QSizeF size, double factor)
{
    // Taken before the scale changes: this is the point of the view that has to stay under the
    // same pixel.
    const QPointF fixed = toView(screen, size);
    scale *= factor;
    // The bracket is the pixel's offset from the centre at the new scale, whatever the centre is.
    // In a picture 200 wide with centre 0 and scale 1, pixel 150 shows 50; zoomed by 2 the offset
    // is 25, so the centre becomes 25 and pixel 150 still shows 50.
    centre = fixed - (toView(screen, size) - centre);
}

void ToolpathScene::setProgram(Side side, std::shared_ptr<const ToolpathProgram> program,
                               QString name)
{
    SideState &s = sideOf(side);
    s.program = std::move(program);
    s.name = std::move(name);
    // Marks and caret are block indices into the program just replaced, so they go with it. Marks
    // for the new program must therefore be set after this call.
    s.marks.clear();
    s.caret = -1;
    // The side's layers go in every view, not just the one on show, since each was made from the
    // old points. They are built again when a view is next prepared.
    for (ViewLayers &view : views)
        view[side] = SideLayers();
}

void ToolpathScene::setMarks(Side side, QList<ToolpathMarkedBlock> marks)
{
    sideOf(side).marks = std::move(marks);
    // The path layers stay, as they do not depend on the marks; only the marks are built again.
    for (ViewLayers &view : views) {
        view[side].marks = {};
        view[side].marksBuilt = false;
    }
}

void ToolpathScene::setComparison(const NcComparison *comparison)
{
    // With no comparison, or no program on the side, the list is empty, so setting it clears the
    // old marks.
    auto marksOf = [this, comparison](Side side) {
        const ToolpathProgram *p = program(side);
        return comparison && p ? toolpathMarks(*comparison, side, *p)
                               : QList<ToolpathMarkedBlock>();
    };
    // Both sides at once: each looks up every difference among its own blocks.
    std::future<QList<ToolpathMarkedBlock>> second
            = BackgroundWork::start([&marksOf] { return marksOf(Side::File2); });
    // File 1's marks may be set while file 2's are still being looked up, because the lookup reads
    // the comparison and the program but no marks. The get() below also keeps marksOf, which the
    // task holds by reference, alive until the task is done.
    setMarks(Side::File1, marksOf(Side::File1));
    setMarks(Side::File2, second.get());
}

// One unit serves both sides, file 1's where it has a program, so the programs are expected in the
// same unit, as toolpathPrograms() gives them. With no program it says mm.
QString ToolpathScene::unitName() const
{
    const ToolpathProgram *p = program(Side::File1) ? program(Side::File1) : program(Side::File2);
    return p && p->units == NcUnits::Inch ? QStringLiteral("inch") : QStringLiteral("mm");
}

void ToolpathScene::buildPaths(ToolpathView view, Side side) const
{
    SideLayers &layers = views[int(view)][side];
    const ToolpathProgram *p = program(side);
    if (layers.built)
        return;
    // Set even for a side without a program, or prepare() would find it unbuilt at every frame and
    // start its tasks again.
    layers.built = true;
    if (!p)
        return; // nothing to draw
    for (const bool rapid : {false, true}) {
        (rapid ? layers.rapid : layers.cut) = ToolpathLayer(
                [p, rapid](const auto &add) {
                    // The runs are given by their indices into the program's points, so the point
                    // that nearest() returns can be looked up there directly, as hit() does.
                    for (const ToolpathRun &run : p->runs) {
                        if (run.rapid == rapid)
                            add(run.first, run.count);
                    }
                },
                pointsIn(view, *p));
    }
}

void ToolpathScene::buildMarks(ToolpathView view, Side side) const
{
    SideLayers &layers = views[int(view)][side];
    const ToolpathProgram *p = program(side);
    if (layers.marksBuilt)
        return;
    layers.marksBuilt = true;
    if (!p)
        return;
    const QList<ToolpathMarkedBlock> &marks = sideOf(side).marks;
    // The three values of ToolpathMark serve as indices here, in paintLayers() and in
    // legendRows(); a new kind needs all three places widened.
    for (int kind = 0; kind < 3; ++kind) {
        layers.marks[kind] = ToolpathLayer(
                [p, &marks, kind](const auto &add) {
                    for (const ToolpathMarkedBlock &m : marks) {
                        if (int(m.kind) != kind)
                            continue;
                        // A block may draw several runs, and the jump between two of them must not
                        // be joined by a line.
                        const auto [first, last] = p->pointsOf(m.block);
                        // From where the block starts, cut where a new run starts.
                        qint32 from = first - 1;
                        // With points 10 to 14 and a run that starts at 13, this adds 9 to 12,
                        // point 9 being where the block starts, and the last add() below gives 13
                        // and 14.
                        for (qint32 i = first; i <= last; ++i) {
                            if (p->startsRun(i)) {
                                add(from, i - from);
                                from = i;
                            }
                        }
                        // A block that draws nothing has first > last and adds no span, so its
                        // `from`, which may be -1, is not used.
                        if (first <= last)
                            add(from, last - from + 1);
                    }
                },
                pointsIn(view, *p));
    }
}

ToolpathLayer::PointSource ToolpathScene::pointsIn(ToolpathView view, const ToolpathProgram &p)
{
    // The function holds the program by reference and must not outlive it. A layer keeps only its
    // levels, so this matters just while one is being built.
    return [view, &p](qint32 first, qint32 count, ToolpathPoint2 *out) {
        projectAll(view, p.points.constData() + first, count, out);
    };
}

// Builds what is missing of a view's layers and waits for it, so that after this call the layers
// can be read without locks, as the bands in paintPaths() do.
void ToolpathScene::prepare(ToolpathView view) const
{
    const ViewLayers &layers = views[int(view)];
    if (std::all_of(layers.begin(), layers.end(),
                    [](const SideLayers &l) { return l.built && l.marksBuilt; }))
        return; // as every frame after the first finds it
    // Each side's paths and its marks at once.
    std::array<std::future<void>, 3> others
            = {BackgroundWork::start([this, view] { buildPaths(view, Side::File2); }),
               BackgroundWork::start([this, view] { buildMarks(view, Side::File1); }),
               BackgroundWork::start([this, view] { buildMarks(view, Side::File2); })};
    // The fourth task runs on this thread. Paths and marks of one side are built at the same time,
    // which works because buildPaths() and buildMarks() write different members of SideLayers;
    // they must stay apart in that.
    buildPaths(view, Side::File1);
    for (std::future<void> &other : others)
        other.get();
}

QRectF ToolpathScene::bounds(ToolpathView view) const
{
    return boundsOf(view, false);
}

// Unites the cuts of both sides, the rapids unless cutsOnly is set, and the holes in either case.
// With nothing to show the box is null.
QRectF ToolpathScene::boundsOf(ToolpathView view, bool cutsOnly) const
{
    prepare(view);
    QRectF box;
    bool any = false;
    for (const SideLayers &layers : views[int(view)]) {
        for (const ToolpathLayer *layer : {&layers.cut, &layers.rapid}) {
            if (layer->isEmpty() || (cutsOnly && layer == &layers.rapid))
                continue;
            box = any ? box.united(layer->bounds()) : layer->bounds();
            any = true;
        }
    }
    // A hole drilled from a rapid's end is part of what is cut, and as wide as its tool.
    for (const Side side : bothSides) {
        const ToolpathProgram *p = program(side);
        for (const ToolpathHole &hole : p ? p->holes : QList<ToolpathHole>()) {
            // The projection reads only the coordinates, so the block is given as 0. A hole of
            // diameter 6 at (10, 20) seen from the top adds the square from (7, 17) to (13, 23);
            // one of unknown diameter adds just its point.
            const ToolpathPoint2 q = toolpathProject(view, {hole.x, hole.y, hole.z, 0});
            const double r = hole.diameter / 2;
            // By its corners: a rectangle as small as a point would be left out of a union.
            const QPointF low(q.u - r, q.v - r), high(q.u + r, q.v + r);
            box = any ? QRectF(QPointF(std::min(box.left(), low.x()), std::min(box.top(), low.y())),
                               QPointF(std::max(box.right(), high.x()),
                                       std::max(box.bottom(), high.y())))
                      : QRectF(low, high);
            any = true;
        }
    }
    return box;
}

QRectF ToolpathScene::partBounds(ToolpathView view) const
{
    // The part, not the rapids out to a tool change: a program that cuts is fitted by its cuts.
    const QRectF box = boundsOf(view, true);
    // Null means no width and no height: no cuts at all, or cuts that show as a single point. The
    // rapids then count too.
    return box.isNull() ? bounds(view) : box;
}

// Finds the scale and centre that show the part beside or below the legend. The legend is measured
// here in the default font and drawn in the painter's, so the path clears it as planned when the
// two are the same.
ToolpathCamera ToolpathScene::fit(ToolpathView view, QSizeF size) const
{
    ToolpathCamera camera;
    camera.view = view;
    const QRectF box = partBounds(view);
    camera.centre = box.center();
    const double extent = std::max(box.width(), box.height());
    // A path that is a point, or a line seen end on, still gets a sensible scale.
    const double minimum = std::max(extent * 1e-3, 1e-3);
    const auto scaleIn = [&](double width, double height) {
        const double w = std::max(width - 2 * kFitMarginPixels, 10.0);
        const double h = std::max(height - 2 * kFitMarginPixels, 10.0);
        return std::min(w / std::max(box.width(), minimum), h / std::max(box.height(), minimum));
    };
    // Right of the legend or below it, whichever shows the path larger, so that it covers
    // none of the path.
    const QRectF legend = legendLayout(QFont(), legendRows(view), size.width()).box;
    const double right = scaleIn(size.width() - legend.right(), size.height());
    const double below = scaleIn(size.width(), size.height() - legend.bottom());
    if (right >= below) {
        camera.scale = right;
        // The free area's middle lies half the legend's right edge to the right of the picture's,
        // so the centre moves left by as much in view units. With the edge at 200 pixels and a
        // scale of 4, it moves by 25 units and the path by 100 pixels.
        camera.centre.rx() -= legend.right() / 2 / camera.scale;
    } else {
        camera.scale = below;
        camera.centre.ry() += legend.bottom() / 2 / camera.scale; // the view's y goes up
    }
    return camera;
}

void ToolpathScene::paint(QPainter &painter, QSizeF size, const ToolpathCamera &camera,
                          int parts) const
{
    // Without Paths the background is not filled, so the overlay can go on a picture of the paths
    // drawn earlier.
    if (parts & Paths) {
        painter.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
        paintPaths(painter, size, camera);
    }
    if (!(parts & Overlay))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (isEmpty()) {
        if (parts & Labels) {
            painter.setPen(Qt::darkGray);
            painter.drawText(QRectF(QPointF(0, 0), size), Qt::AlignCenter,
                             QStringLiteral("No program loaded"));
        }
    } else {
        // Before the labels, so that the legend covers the caret where they meet.
        if (parts & Caret)
            paintCaret(painter, size, camera);
        if (parts & Labels) {
            paintLegend(painter, size, camera.view);
            paintScale(painter, size, camera);
        }
    }
    painter.restore();
}

void ToolpathScene::paintPaths(QPainter &painter, QSizeF size, const ToolpathCamera &camera) const
{
    // Has to finish before the bands start, since they only read the layers.
    prepare(camera.view);
    const QTransform toScreen = camera.toScreen(size);
    // Past its edges by a mark's width, so that marks just off the picture still show.
    auto visibleRows = [&](double top, double bottom) {
        // The screen's lower left corner holds the smallest u and v, and the upper right one the
        // largest, so the rectangle has a positive width and height.
        const QPointF a = camera.toView({-double(kMarkPixels), bottom + kMarkPixels}, size);
        const QPointF b = camera.toView({size.width() + kMarkPixels, top - kMarkPixels}, size);
        return QRectF(a, b);
    };
    // On a picture in memory, drawn as it stands, short segments are set as pixels, and bands
    // of the picture are drawn at once, on the pool the window's work shares.
    QImage *image = painter.device()->devType() == QInternal::Image
                    && painter.worldTransform().isIdentity() && !painter.hasClipping()
            ? static_cast<QImage *>(painter.device())
            : nullptr;
    // Another device or format, or a painter with a transform or clip, gets the whole picture
    // through this one painter.
    if (!image || image->format() != QImage::Format_RGB32) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, false);
        paintLayers(painter, nullptr, camera.view, toScreen, visibleRows(0, size.height()),
                    1 / camera.scale);
        painter.restore();
        paintHoles(painter, size, camera);
        return;
    }
    const int rows = image->height();
    const int bands = std::clamp(QThread::idealThreadCount(), 1, kBands);
    std::vector<std::future<void>> drawing;
    for (int band = 0; band < bands; ++band) {
        // Each band starts where the one before ends, with no row lost to rounding: 101 rows in 4
        // bands are cut at 25, 50 and 75. With fewer rows than bands, some bands come out empty
        // and are skipped.
        const int top = rows * band / bands, bottom = rows * (band + 1) / bands;
        if (bottom <= top)
            continue;
        drawing.push_back(BackgroundWork::start([=, this] {
            // The band's rows, shared with the whole picture.
            QImage part(image->scanLine(top), image->width(), bottom - top, image->bytesPerLine(),
                        QImage::Format_RGB32);
            QPainter bandPainter(&part);
            QTransform shifted = toScreen;
            // The move comes after the mapping to the screen, so it is in pixels: in a band that
            // starts at row 25, the picture's row 30 becomes row 5. The visible part is still
            // reckoned from the picture's own rows.
            shifted = shifted * QTransform::fromTranslate(0, -top);
            paintLayers(bandPainter, &part, camera.view, shifted, visibleRows(top, bottom),
                        1 / camera.scale);
        }));
    }
    // The tasks draw into the painter's image and, through visibleRows, read this call's size and
    // camera, so none may still run when it returns. The holes then go over the finished bands.
    for (std::future<void> &band : drawing)
        band.get();
    paintHoles(painter, size, camera);
}

void ToolpathScene::paintLayers(QPainter &painter, QImage *image, ToolpathView view,
                                const QTransform &toScreen, const QRectF &visible,
                                double perPixel) const
{
    const ViewLayers &layers = views[int(view)];
    // drawOnImage() sets short steps in the given colour and width but draws longer ones with the
    // painter's pen, so the pen set before each call must have the same look.
    auto draw = [&](const ToolpathLayer &layer, const QColor &colour, int width) {
        if (image)
            layer.drawOnImage(painter, *image, colour.rgb(), width, toScreen, visible, perPixel);
        else
            layer.draw(painter, toScreen, visible, perPixel);
    };
    // File 2 comes second and covers file 1 where their paths meet; hit() looks in the opposite
    // order to match.
    for (const Side side : bothSides) {
        QPen rapid(lighter(fileColours[side]), 0, Qt::DashLine);
        rapid.setCosmetic(true);
        painter.setPen(rapid);
        // Straight to the painter even on an image, for the sake of the dashes.
        layers[side].rapid.draw(painter, toScreen, visible, perPixel);
        QPen cut(fileColours[side], 0);
        cut.setCosmetic(true);
        painter.setPen(cut);
        draw(layers[side].cut, fileColours[side], 1);
    }
    // The differences over both paths, each its file's line along the middle of its mark.
    for (const Side side : bothSides) {
        for (int kind = 0; kind < 3; ++kind) {
            const QPen band = markPen(ToolpathMark(kind), side);
            painter.setPen(band);
            // A dashed band is the painter's to draw: set as pixels, it would lose its dashes.
            if (band.style() == Qt::SolidLine)
                draw(layers[side].marks[kind], band.color(), kMarkPixels);
            else
                layers[side].marks[kind].draw(painter, toScreen, visible, perPixel);
        }
        QPen line(fileColours[side], 0);
        line.setCosmetic(true);
        painter.setPen(line);
        // A mark's layer does not tell rapids from cuts, so within a marked block both get the
        // solid line.
        for (const ToolpathLayer &marks : layers[side].marks)
            draw(marks, fileColours[side], 1);
    }
}

// The last point at or before a block, which is where the path has got to once the block is done,
// even if the block itself draws nothing.
qint32 ToolpathScene::standingPoint(Side side, qint32 block) const
{
    const ToolpathProgram *p = program(side);
    if (!p || block < 0 || p->points.isEmpty())
        return -1;
    // Relies on the points' blocks never decreasing. For points of blocks 2, 2 and 5, block 3
    // gives index 1, and block 1, before them all, gives -1.
    const auto after = std::upper_bound(
            p->points.begin(), p->points.end(), block,
            [](qint32 b, const ToolpathPoint &point) { return b < point.block; });
    return qint32(after - p->points.begin()) - 1;
}

// The side must have a program and the point must be one of its indices; neither is checked here.
QPointF ToolpathScene::screenPoint(Side side, qint32 point, QSizeF size,
                                   const ToolpathCamera &camera) const
{
    const ToolpathPoint2 q = toolpathProject(camera.view, program(side)->points[point]);
    return camera.toScreen(size).map(QPointF(q.u, q.v));
}

void ToolpathScene::paintCaret(QPainter &painter, QSizeF size, const ToolpathCamera &camera) const
{
    for (const Side side : bothSides) {
        const ToolpathProgram *p = program(side);
        const qint32 block = caret(side);
        if (!p || block < 0)
            continue;
        const auto [first, last] = p->pointsOf(block);
        if (first <= last) {
            QPolygonF segment;
            // From first - 1, the point where the block's first segment starts.
            for (qint32 i = first - 1; i <= last; ++i)
                segment.append(screenPoint(side, i, size, camera));
            painter.setPen(QPen(kCaretColour, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPolyline(segment);
        }
        // A block without segments still gets its dot, at the point the path had reached; before
        // the first point there is none.
        const qint32 at = standingPoint(side, block);
        if (at < 0)
            continue;
        painter.setPen(QPen(kCaretColour, 1.5));
        painter.setBrush(fileColours[side]);
        painter.drawEllipse(screenPoint(side, at, size, camera), 5, 5);
    }
}

// Each hole as a circle where it is drilled, as wide as its tool where that is known; a
// hole whose block differs has its mark as a ring under it.
void ToolpathScene::paintHoles(QPainter &painter, QSizeF size, const ToolpathCamera &camera) const
{
    const QTransform toScreen = camera.toScreen(size);
    const QRectF picture(QPointF(0, 0), size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    for (const Side side : bothSides) {
        const ToolpathProgram *p = program(side);
        if (!p || p->holes.isEmpty())
            continue;
        // A block listed twice keeps the kind listed last, as insert() replaces the value.
        QHash<qint32, ToolpathMark> marked;
        for (const ToolpathMarkedBlock &m : marks(side))
            marked.insert(m.block, m.kind);
        QPen line(fileColours[side], 1.5);
        line.setCosmetic(true);
        for (const ToolpathHole &hole : p->holes) {
            const ToolpathPoint2 q = toolpathProject(camera.view, {hole.x, hole.y, hole.z, 0});
            const QPointF at = toScreen.map(QPointF(q.u, q.v));
            // A diameter of 6 gives 30 pixels at scale 10, but at scale 0.5 its 1.5 pixels are
            // raised to 2.5. Diameter 0 stands for unknown and gets a fixed radius.
            const double radius = hole.diameter > 0
                    ? std::max(hole.diameter / 2 * camera.scale, kSmallestHolePixels)
                    : kHolePixels;
            // The picture is grown by the radius and the mark's width, so that a hole centred
            // outside it but reaching in is still drawn.
            if (!picture.adjusted(-radius - kMarkPixels, -radius - kMarkPixels,
                                  radius + kMarkPixels, radius + kMarkPixels)
                         .contains(at))
                continue;
            const auto mark = marked.constFind(hole.block);
            if (mark != marked.constEnd()) {
                painter.setPen(markPen(*mark, side));
                painter.drawEllipse(at, radius, radius);
            }
            painter.setPen(line);
            painter.drawEllipse(at, radius, radius);
        }
    }
    painter.restore();
}

// The rows for what is loaded: the view's name, each side with a program, then the line kinds,
// with holes and marks listed only where some exist. fit() and paintLegend() both call it, so the
// space left free matches the legend drawn.
QList<ToolpathScene::LegendRow> ToolpathScene::legendRows(ToolpathView view) const
{
    QList<LegendRow> rows;
    rows.append({toolpathViewName(view), QPen(), LegendRow::Heading});
    bool anyHoles = false;
    // Which marks show: by kind, and for a block only one file has, by side.
    std::array<PerSide<bool>, 3> shown {};
    for (const Side side : bothSides) {
        if (!program(side))
            continue;
        const QString name = sideOf(side).name;
        rows.append({sideLabel(side) + (name.isEmpty() ? QString() : QStringLiteral(": ") + name),
                     QPen(fileColours[side], 2)});
        anyHoles = anyHoles || !program(side)->holes.isEmpty();
        // A mark counts here even if its block draws nothing on the path.
        for (const ToolpathMarkedBlock &m : sideOf(side).marks)
            shown[int(m.kind)][side] = true;
    }
    rows.append({QStringLiteral("cutting"), QPen(Qt::darkGray, 2)});
    rows.append({QStringLiteral("rapid"), QPen(Qt::darkGray, 1, Qt::DashLine)});
    if (anyHoles)
        rows.append({QStringLiteral("drilled hole"), QPen(Qt::darkGray, 1.5), LegendRow::Hole});
    for (const ToolpathMark kind :
         {ToolpathMark::Changed, ToolpathMark::OnlyHere, ToolpathMark::WithinTolerance}) {
        const auto &on = shown[int(kind)];
        // This kind looks different on each side, so it may take two rows; the other kinds look
        // the same on both and share one row without a side.
        if (kind == ToolpathMark::OnlyHere) {
            for (const Side side : bothSides) {
                if (on[side])
                    rows.append({markName(kind, side), markPen(kind, side), LegendRow::Mark, side});
            }
        } else if (on[Side::File1] || on[Side::File2]) {
            rows.append({markName(kind, Side::File1), markPen(kind, Side::File1), LegendRow::Mark,
                         std::nullopt});
        }
    }
    return rows;
}

namespace {

// A legend row's text laid out in lines of at most `width`, at word breaks where it can and
// anywhere in a long name where it must; its height and the width of its longest line.
QSizeF layOut(QTextLayout &layout, double width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double height = 0, longest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides how much text the line takes, so it must be set before the height and
        // natural width are read.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
        longest = std::max(longest, line.naturalTextWidth());
    }
    layout.endLayout();
    return {longest, height};
}

} // namespace

// Top left, each row as wide as its text, wrapped where the picture is narrower than that.
ToolpathScene::LegendLayout ToolpathScene::legendLayout(const QFont &font,
                                                        const QList<LegendRow> &rows, double width)
{
    // Room for the swatch and its padding, 40 pixels in all, which headings do without.
    const double inset = kLegendPad * 2 + kLegendSwatch;
    // A picture 400 wide leaves 372 for a row, after 8 pixels outside and 6 inside the box on both
    // sides. It never goes below 80, so that text keeps at least 40 beside a swatch.
    const double widest = std::max(width - 16 - kLegendPad * 2, inset + 40);
    LegendLayout result;
    double y = 8 + kLegendPad, right = 0;
    for (const LegendRow &row : rows) {
        const double left = row.swatch == LegendRow::Heading ? 0 : inset;
        QTextLayout text(row.text, font);
        const QSizeF laid = layOut(text, widest - left);
        const double height = laid.height() + 4, natural = laid.width();
        // The rectangle keeps the full width the text was wrapped at, not the width it filled, so
        // that paintLegend() breaks the lines in the same places.
        result.texts.append(QRectF(8 + kLegendPad + left, y, widest - left, height));
        right = std::max(right, left + natural + 2);
        y += height;
    }
    // A lone heading 60 wide and 16 high gives right = 62 and y = 34, so the box is 74 by 32 and
    // ends 6 pixels below the row.
    result.box = QRectF(8, 8, right + kLegendPad * 2, y + kLegendPad - 8);
    return result;
}

void ToolpathScene::paintLegend(QPainter &painter, QSizeF size, ToolpathView view) const
{
    const QList<LegendRow> rows = legendRows(view);
    const LegendLayout layout = legendLayout(painter.font(), rows, size.width());
    painter.setPen(QPen(QColor(200, 200, 200)));
    painter.setBrush(QColor(255, 255, 255, 225));
    painter.drawRect(layout.box);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const LegendRow &row = rows[i];
        const QRectF &text = layout.texts[i];
        // The swatch beside the text's first line.
        const double y = text.top() + QFontMetricsF(painter.font()).height() / 2 + 2;
        const double left = layout.box.left() + kLegendPad;
        const QPointF from(left, y), to(left + kLegendSwatch, y);
        switch (row.swatch) {
        case LegendRow::Heading:
            break;
        case LegendRow::Line:
            painter.setPen(row.pen);
            painter.drawLine(from, to);
            break;
        case LegendRow::Mark:
            painter.setPen(row.pen);
            painter.drawLine(from, to);
            // The file's line along the middle of the band, as paintLayers() draws it; grey where
            // the row stands for both files.
            painter.setPen(QPen(row.side ? fileColours[*row.side] : QColor(Qt::darkGray), 1.5));
            painter.drawLine(from, to);
            break;
        case LegendRow::Hole:
            painter.setPen(row.pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(QPointF(left + kLegendSwatch / 2, y), kHolePixels, kHolePixels);
            break;
        }
        // Set after the swatch, which left its own pen in the painter.
        painter.setPen(row.swatch == LegendRow::Heading ? QColor(Qt::darkGray) : QColor(Qt::black));
        QTextLayout lines(row.text, painter.font());
        layOut(lines, text.width());
        // The 2 pixels are half of the 4 that legendLayout() adds to each row's height.
        lines.draw(&painter, QPointF(text.left(), text.top() + 2));
    }
}

void ToolpathScene::paintScale(QPainter &painter, QSizeF size, const ToolpathCamera &camera) const
{
    // The longest round length (1, 2 or 5 times a power of ten) that fits the bar.
    const double wanted = kScaleBarPixels / camera.scale;
    // The power of ten at or below the wanted length. At scale 4 the bar may span 30 units, so
    // this is 10; twice that fits and five times does not, which gives a bar of 20 units, 80
    // pixels long. The scale must be above zero for the logarithm.
    const double power = std::pow(10.0, std::floor(std::log10(wanted)));
    double length = power;
    for (const double step : {2.0, 5.0}) {
        if (power * step <= wanted)
            length = power * step;
    }
    const double pixels = length * camera.scale;
    const double x = 14, y = size.height() - 16;
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(x, y), QPointF(x + pixels, y));
    painter.drawLine(QPointF(x, y - 5), QPointF(x, y + 4));
    painter.drawLine(QPointF(x + pixels, y - 5), QPointF(x + pixels, y + 4));
    painter.drawText(QRectF(x, y - 24, pixels + 200, 18), Qt::AlignLeft | Qt::AlignBottom,
                     QStringLiteral("%1 %2").arg(QString::number(length, 'g', 6), unitName()));
}

// Finds the path segment nearest to a screen point, at most `pixels` away, and names its side,
// block and end point. Holes are not looked for, apart from the path that leads to them.
std::optional<ToolpathScene::Hit>
ToolpathScene::hit(QPointF screen, QSizeF size, const ToolpathCamera &camera, double pixels) const
{
    prepare(camera.view);
    const QPointF at = camera.toView(screen, size);
    const ToolpathPoint2 q {float(at.x()), float(at.y())};
    // The reach in view units: 5 pixels at scale 10 are 0.5.
    const double within = pixels / camera.scale;
    // File 2 first: its path is drawn on top.
    for (const Side side : {Side::File2, Side::File1}) {
        const SideLayers &layers = views[int(camera.view)][side];
        ToolpathLayer::Nearest best = layers.cut.nearest(q, within);
        const ToolpathLayer::Nearest rapid = layers.rapid.nearest(q, within);
        // At equal distance the cut wins over the rapid.
        if (rapid.point >= 0 && (best.point < 0 || rapid.distance < best.distance))
            best = rapid;
        // File 2 is taken as soon as it has a segment in reach, even if one of file 1 lies nearer.
        // The point ends the segment, so its block is the one that drew it.
        if (best.point >= 0)
            return Hit {side, program(side)->points[best.point].block, best.point};
    }
    return std::nullopt;
}
