#pragma once

#include <QList>
#include <QRectF>
#include <QRgb>

#include <array>
#include <functional>

class QImage;
class QPainter;
class QTransform;

// A point in a view's plane: u to the right, v up, in the program's unit.
struct ToolpathPoint2
{
    float u;
    float v;
};

// Polylines of one look (one file's cuts, its rapids, one kind of mark), held at several
// levels of detail so that a frame draws about as many points as the picture has pixels,
// whatever the zoom. Level 0 holds every point; each coarser level merges the points that
// fall within one cell of a grid, the cells twice as large as the level before. Each level is
// cut into short chunks with their bounds, so that a frame draws only the chunks it shows.
class ToolpathLayer
{
public:
    static constexpr int kLevelBits = 65; // a cell index's bit width: 0 to 64
    struct Chunk
    {
        qint32 first; // into the level's points
        qint32 count;
        qint32 source; // level 0: the index of the first point in the caller's numbering
        bool joined; // goes on from the chunk before, which ends at this one's first point
        float minU, minV, maxU, maxV;
    };
    struct Level
    {
        double cell = 0; // the grid's cell, 0 for level 0
        QList<ToolpathPoint2> points;
        QList<Chunk> chunks;
    };

    // Polylines given as spans of consecutive point indices: `spans` calls back
    // add(first, count) for each, and `points(first, count, out)` puts those points, in the
    // view's plane, in out[0, count).
    using SpanSource = std::function<void(const std::function<void(qint32, qint32)> &add)>;
    using PointSource = std::function<void(qint32 first, qint32 count, ToolpathPoint2 *out)>;
    ToolpathLayer(const SpanSource &spans, const PointSource &points);
    ToolpathLayer() = default;

    bool isEmpty() const { return levels.isEmpty() || levels[0].points.isEmpty(); }
    QRectF bounds() const; // u, v; empty for no points
    const QList<Level> &allLevels() const { return levels; }

    // The coarsest level whose cells are at most `cell` across.
    const Level &levelFor(double cell) const;

    // Draws the chunks that meet `visible` (view coordinates) at the level fit for
    // `unitsPerPixel`, with the painter's pen, through `toScreen`.
    void draw(QPainter &painter, const QTransform &toScreen, const QRectF &visible,
              double unitsPerPixel) const;
    // The same for a solid line in `colour`, `width` pixels wide, on an RGB32 picture that
    // the painter draws on untransformed and unclipped: a segment that only steps to a
    // neighbouring pixel is set directly as that pixel (a square as wide as the line), and the
    // painter draws the longer ones with its pen. Zoomed out, nearly all of them are that short.
    void drawOnImage(QPainter &painter, QImage &image, QRgb colour, int width,
                     const QTransform &toScreen, const QRectF &visible, double unitsPerPixel) const;

    // The point index (caller's numbering) at the end of the level-0 segment nearest to `at`,
    // if any lies within `within`, with its distance.
    struct Nearest
    {
        qint32 point = -1;
        double distance = 0;
    };
    Nearest nearest(ToolpathPoint2 at, double within) const;

private:
    // Polylines as they are merged level by level: where each starts in `points`, and for each
    // point at how many levels, from the finest, it lies in another cell than the point before
    // it on the finest level (kAlwaysKept for a polyline's first).
    struct Merging
    {
        QList<ToolpathPoint2> points;
        QList<quint8> apart;
        QList<qint32> starts;
        // Of the finest level: how many points stand apart at each number of levels, and how
        // many polylines have none apart at more.
        std::array<qsizetype, kLevelBits> pointsApart {};
        std::array<qsizetype, kLevelBits> linesApart {};
        // How many points the level `shift` levels coarser than the finest keeps.
        qsizetype sizeAt(int shift) const;
    };
    static Merging apartLevels(const QList<ToolpathPoint2> &points, const QList<qint32> &starts,
                               double finestCell);
    static Merging merged(const Merging &finer, int shift, qsizetype size);
    static void addChunks(Level &level, qint32 first, qint32 count, qint32 source);

    QList<Level> levels;
};
