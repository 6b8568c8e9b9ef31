#include "toolpathlayer.h"

#include <QImage>
#include <QPainter>

#include <bit>
#include <cmath>

namespace {

// Few enough points that a chunk off screen costs a bounds test, and enough that a frame
// that shows everything makes few calls.
constexpr qint32 kChunkPoints = 128;
// The finest merging level is this fraction of the layer's size: past it, a zoom shows so
// little of the path that level 0, cut to the chunks on screen, is as cheap.
constexpr double kFinestCellFraction = 1.0 / 16384;
constexpr double kCoarsestCellFraction = 1.0 / 8;
// A level that keeps most of the points of the one before it is not worth its memory.
constexpr double kWorthKeeping = 0.8;
// Points are kept from the path itself, so a level merges what falls within one pixel and
// strays from the path by about that much.
constexpr double kCellsPerPixel = 1;
constexpr qsizetype kPolylineBatch = 4096;
// Apart from the point before at every level: a polyline's first point.
constexpr quint8 kAlwaysKept = 255;
static_assert(kAlwaysKept >= ToolpathLayer::kLevelBits);

} // namespace

ToolpathLayer::ToolpathLayer(const SpanSource &spans, const PointSource &points)
{
    Level level0;
    QList<qint32> starts; // where each polyline starts in level 0
    spans([&](qint32 first, qint32 count) {
        if (count <= 0)
            return;
        const auto start = qint32(level0.points.size());
        level0.points.resize(start + count);
        points(first, count, level0.points.data() + start);
        addChunks(level0, start, count, first);
        starts.append(start);
    });
    levels.append(std::move(level0));
    const QRectF box = bounds();
    const double size = std::max(box.width(), box.height());
    // Past a float's range the cells would stop growing: such a layer keeps level 0 alone.
    if (!(size > 0) || !std::isfinite(size))
        return;
    // The levels' sizes are known from the finest alone, so only those worth keeping are made.
    const Merging finest = apartLevels(levels[0].points, starts, size * kFinestCellFraction);
    const Merging *finer = &finest;
    Merging kept;
    qsizetype keptSize = levels[0].points.size();
    int shift = 0;
    for (double cell = size * kFinestCellFraction;
         cell <= size * kCoarsestCellFraction && shift < kLevelBits; cell *= 2, ++shift) {
        const qsizetype n = finest.sizeAt(shift);
        if (n >= kWorthKeeping * double(keptSize))
            continue;
        keptSize = n;
        Merging coarser = merged(*finer, shift, n);
        Level level;
        level.cell = cell;
        level.points = coarser.points;
        for (qsizetype k = 0; k < coarser.starts.size(); ++k) {
            const qint32 end = k + 1 < coarser.starts.size() ? coarser.starts[k + 1]
                                                             : qint32(coarser.points.size());
            addChunks(level, coarser.starts[k], end - coarser.starts[k], -1);
        }
        levels.append(std::move(level));
        kept = std::move(coarser);
        finer = &kept;
    }
}

qsizetype ToolpathLayer::Merging::sizeAt(int shift) const
{
    // Each polyline's first point, its points apart at that level, and the end of each
    // polyline that has none.
    qsizetype n = starts.size();
    for (int a = shift + 1; a < kLevelBits; ++a)
        n += pointsApart[a];
    for (int a = 0; a <= shift && a < kLevelBits; ++a)
        n += linesApart[a];
    return n;
}

// A level merges the points that fall in one cell of its grid with the point kept before
// them, so a point is kept where its cell is not that of the point before it. Each level's
// cells are twice as large as the one before, each made of four of that level's (the grids are
// the finest one with its cell indices halved), so a point that parts from the one before it at
// a level parts from it at every finer one, and from the point kept before it: at level k
// (counting from the finest, 0) a point's cell index is its index on the finest grid shifted
// right by k, and the number of levels at which it stands apart from the point before it is
// the bit width of where those indices differ.
ToolpathLayer::Merging ToolpathLayer::apartLevels(const QList<ToolpathPoint2> &points,
                                                  const QList<qint32> &starts, double finestCell)
{
    Merging m;
    m.points = points;
    m.starts = starts;
    const qsizetype n = points.size();
    m.apart.resize(n);
    const double inverse = 1 / finestCell;
    auto cellOf = [inverse](const ToolpathPoint2 &p) {
        return std::pair(qint64(std::floor(p.u * inverse)), qint64(std::floor(p.v * inverse)));
    };
    const ToolpathPoint2 *p = points.constData();
    quint8 *apart = m.apart.data();
    for (qsizetype k = 0; k < starts.size(); ++k) {
        const qint32 first = starts[k];
        const qint32 end = k + 1 < starts.size() ? starts[k + 1] : qint32(n);
        apart[first] = kAlwaysKept;
        auto before = cellOf(p[first]);
        int most = 0; // the most levels any of its points stands apart at
        for (qint32 i = first + 1; i < end; ++i) {
            const auto at = cellOf(p[i]);
            const quint64 differ
                    = quint64(at.first ^ before.first) | quint64(at.second ^ before.second);
            const int levels = std::bit_width(differ);
            apart[i] = quint8(levels);
            ++m.pointsApart[levels];
            most = std::max(most, levels);
            before = at;
        }
        ++m.linesApart[most];
    }
    return m;
}

// Each polyline of `finer` with the points dropped that fall in the cell of the point kept
// before them, on the grid `shift` levels coarser than the finest; a polyline that shrinks
// into one cell keeps its two ends, so that it still shows. That end is where it entered the
// last cell it had on the finer levels: the last point of those apart at the most levels (its
// last point where none is apart at any).
ToolpathLayer::Merging ToolpathLayer::merged(const Merging &finer, int shift, qsizetype size)
{
    Merging out;
    out.points.reserve(size);
    out.apart.reserve(size);
    out.starts.reserve(finer.starts.size());
    const ToolpathPoint2 *p = finer.points.constData();
    const quint8 *apart = finer.apart.constData();
    const auto n = qint32(finer.points.size());
    for (qsizetype k = 0; k < finer.starts.size(); ++k) {
        const qint32 first = finer.starts[k];
        const qint32 end = k + 1 < finer.starts.size() ? finer.starts[k + 1] : n;
        out.starts.append(qint32(out.points.size()));
        out.points.append(p[first]);
        out.apart.append(kAlwaysKept);
        qint32 last = end - 1;
        int most = 0;
        bool alone = true;
        for (qint32 i = first + 1; i < end; ++i) {
            const int levels = apart[i];
            if (levels > shift) {
                out.points.append(p[i]);
                out.apart.append(apart[i]);
                alone = false;
            } else if (levels > 0 && levels >= most) {
                most = levels;
                last = i;
            }
        }
        if (alone) {
            out.points.append(p[last]);
            out.apart.append(0); // in the first point's cell at every level from here
        }
    }
    return out;
}

QRectF ToolpathLayer::bounds() const
{
    if (isEmpty())
        return {};
    float minU = levels[0].chunks[0].minU, minV = levels[0].chunks[0].minV;
    float maxU = levels[0].chunks[0].maxU, maxV = levels[0].chunks[0].maxV;
    for (const Chunk &c : levels[0].chunks) {
        minU = std::min(minU, c.minU);
        minV = std::min(minV, c.minV);
        maxU = std::max(maxU, c.maxU);
        maxV = std::max(maxV, c.maxV);
    }
    return QRectF(QPointF(minU, minV), QPointF(maxU, maxV));
}

void ToolpathLayer::addChunks(Level &level, qint32 first, qint32 count, qint32 source)
{
    // Each chunk after the first starts at the point the one before ends at.
    for (qint32 at = 0; at == 0 || at < count - 1; at += kChunkPoints - 1) {
        const qint32 n = std::min(kChunkPoints, count - at);
        Chunk chunk {first + at, n, source < 0 ? -1 : source + at, at > 0, 0, 0, 0, 0};
        const ToolpathPoint2 &p0 = level.points[chunk.first];
        chunk.minU = chunk.maxU = p0.u;
        chunk.minV = chunk.maxV = p0.v;
        for (qint32 i = 1; i < n; ++i) {
            const ToolpathPoint2 &p = level.points[chunk.first + i];
            chunk.minU = std::min(chunk.minU, p.u);
            chunk.maxU = std::max(chunk.maxU, p.u);
            chunk.minV = std::min(chunk.minV, p.v);
            chunk.maxV = std::max(chunk.maxV, p.v);
        }
        level.chunks.append(chunk);
        if (n < kChunkPoints)
            break;
    }
}

const ToolpathLayer::Level &ToolpathLayer::levelFor(double cell) const
{
    qsizetype best = 0;
    for (qsizetype i = 1; i < levels.size() && levels[i].cell <= cell; ++i)
        best = i;
    return levels[best];
}

void ToolpathLayer::draw(QPainter &painter, const QTransform &toScreen, const QRectF &visible,
                         double unitsPerPixel) const
{
    if (isEmpty())
        return;
    const Level &level = levelFor(unitsPerPixel * kCellsPerPixel);
    const double sx = toScreen.m11(), sy = toScreen.m22(), dx = toScreen.dx(), dy = toScreen.dy();
    const float left = float(visible.left()), right = float(visible.right());
    const float bottom = float(visible.top()), top = float(visible.bottom());
    QList<QPointF> line;
    line.reserve(kPolylineBatch + kChunkPoints);
    auto flush = [&] {
        if (line.size() > 1)
            painter.drawPolyline(line.constData(), int(line.size()));
        line.clear();
    };
    bool going = false; // the chunk before was drawn, so a joined chunk goes on from it
    for (const Chunk &chunk : level.chunks) {
        if (chunk.maxU < left || chunk.minU > right || chunk.maxV < bottom || chunk.minV > top) {
            going = false;
            continue;
        }
        if (!(going && chunk.joined) || line.size() >= kPolylineBatch) {
            const bool carry = going && chunk.joined; // a long polyline cut in batches
            const QPointF end = line.isEmpty() ? QPointF() : line.constLast();
            flush();
            if (carry)
                line.append(end);
        }
        const ToolpathPoint2 *p = level.points.constData() + chunk.first;
        for (qint32 i = (going && chunk.joined) ? 1 : 0; i < chunk.count; ++i)
            line.append(QPointF(p[i].u * sx + dx, p[i].v * sy + dy));
        going = true;
    }
    flush();
}

ToolpathLayer::Nearest ToolpathLayer::nearest(ToolpathPoint2 at, double within) const
{
    Nearest best;
    if (isEmpty())
        return best;
    double bestSquared = within * within;
    const Level &level = levels[0];
    for (const Chunk &chunk : level.chunks) {
        if (chunk.maxU < at.u - within || chunk.minU > at.u + within || chunk.maxV < at.v - within
            || chunk.minV > at.v + within)
            continue;
        const ToolpathPoint2 *p = level.points.constData() + chunk.first;
        for (qint32 i = 1; i < chunk.count; ++i) {
            const double ax = p[i - 1].u, ay = p[i - 1].v;
            const double bx = p[i].u - ax, by = p[i].v - ay;
            const double px = at.u - ax, py = at.v - ay;
            const double length = bx * bx + by * by;
            const double t = length > 0 ? std::clamp((px * bx + py * by) / length, 0.0, 1.0) : 0;
            const double ex = px - t * bx, ey = py - t * by;
            const double squared = ex * ex + ey * ey;
            if (squared <= bestSquared) {
                bestSquared = squared;
                best.point = chunk.source + i;
            }
        }
    }
    best.distance = best.point < 0 ? 0 : std::sqrt(bestSquared);
    return best;
}

void ToolpathLayer::drawOnImage(QPainter &painter, QImage &image, QRgb colour, int lineWidth,
                                const QTransform &toScreen, const QRectF &visible,
                                double unitsPerPixel) const
{
    if (isEmpty())
        return;
    const Level &level = levelFor(unitsPerPixel * kCellsPerPixel);
    const float sx = float(toScreen.m11()), sy = float(toScreen.m22());
    const float dx = float(toScreen.dx()) + 0.5f, dy = float(toScreen.dy()) + 0.5f;
    const float left = float(visible.left()), right = float(visible.right());
    const float bottom = float(visible.top()), top = float(visible.bottom());
    const int width = image.width(), height = image.height();
    auto *const bits = reinterpret_cast<QRgb *>(image.bits());
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    QList<QLine> lines;
    lines.reserve(kPolylineBatch);
    const int before = (lineWidth - 1) / 2, after = lineWidth - 1 - before;
    auto plot = [&](int x, int y) {
        if (lineWidth <= 1) {
            if (unsigned(x) < unsigned(width) && unsigned(y) < unsigned(height))
                bits[y * stride + x] = colour;
            return;
        }
        const int x0 = std::max(x - before, 0), x1 = std::min(x + after, width - 1);
        for (int row = std::max(y - before, 0); row <= std::min(y + after, height - 1); ++row) {
            QRgb *line = bits + row * stride;
            for (int column = x0; column <= x1; ++column)
                line[column] = colour;
        }
    };
    for (const Chunk &chunk : level.chunks) {
        if (chunk.maxU < left || chunk.minU > right || chunk.maxV < bottom || chunk.minV > top)
            continue;
        const ToolpathPoint2 *p = level.points.constData() + chunk.first;
        // Far off screen a coordinate would not fit an int; such a chunk is drawn as lines.
        int x0 = int(std::floor(std::clamp(p[0].u * sx + dx, -1e6f, 1e6f)));
        int y0 = int(std::floor(std::clamp(p[0].v * sy + dy, -1e6f, 1e6f)));
        plot(x0, y0);
        for (qint32 i = 1; i < chunk.count; ++i) {
            const int x1 = int(std::floor(std::clamp(p[i].u * sx + dx, -1e6f, 1e6f)));
            const int y1 = int(std::floor(std::clamp(p[i].v * sy + dy, -1e6f, 1e6f)));
            if (unsigned(x1 - x0 + 1) <= 2 && unsigned(y1 - y0 + 1) <= 2) {
                plot(x1, y1);
            } else if (lineWidth <= 1 && unsigned(x0) < unsigned(width)
                       && unsigned(x1) < unsigned(width) && unsigned(y0) < unsigned(height)
                       && unsigned(y1) < unsigned(height)) {
                // Bresenham's line, all of it on the picture.
                const int ax = std::abs(x1 - x0), ay = -std::abs(y1 - y0);
                const int stepX = x0 < x1 ? 1 : -1, stepY = y0 < y1 ? 1 : -1;
                int x = x0, y = y0, error = ax + ay;
                while (true) {
                    bits[y * stride + x] = colour;
                    if (x == x1 && y == y1)
                        break;
                    const int twice = 2 * error;
                    if (twice >= ay) {
                        error += ay;
                        x += stepX;
                    }
                    if (twice <= ax) {
                        error += ax;
                        y += stepY;
                    }
                }
            } else {
                lines.append(QLine(x0, y0, x1, y1));
                if (lines.size() >= kPolylineBatch) {
                    painter.drawLines(lines.constData(), int(lines.size()));
                    lines.clear();
                }
            }
            x0 = x1;
            y0 = y1;
        }
    }
    if (!lines.isEmpty())
        painter.drawLines(lines.constData(), int(lines.size()));
}
