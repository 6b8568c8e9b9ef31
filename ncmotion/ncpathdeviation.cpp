#include "ncpathdeviation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

namespace {

constexpr qint64 kRings = 24;
// The deviation is found to within these, in the program's unit.
constexpr double kResolution = 1e-6;
constexpr double kShortest = 1e-4;
constexpr double kArcPoints = 4096;

struct Segment
{
    NcPoint a;
    NcPoint b;
};

double pointSegment(const NcPoint &p, const Segment &s)
{
    const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y, dz = s.b.z - s.a.z;
    const double len2 = dx * dx + dy * dy + dz * dz;
    double t = 0;
    if (len2 > 0)
        t = std::clamp(((p.x - s.a.x) * dx + (p.y - s.a.y) * dy + (p.z - s.a.z) * dz) / len2, 0.0,
                       1.0);
    const NcPoint q {s.a.x + dx * t, s.a.y + dy * t, s.a.z + dz * t};
    return ncDistance(p, q);
}

// The segments of one path in a grid over X and Y; the nearest is found ring by ring outwards.
class SegmentGrid
{
public:
    explicit SegmentGrid(const std::vector<Segment> &segments) : segments(segments)
    {
        double x0 = std::numeric_limits<double>::max(), y0 = x0;
        double x1 = std::numeric_limits<double>::lowest(), y1 = x1;
        double total = 0;
        for (const Segment &s : segments) {
            x0 = std::min({x0, s.a.x, s.b.x});
            y0 = std::min({y0, s.a.y, s.b.y});
            x1 = std::max({x1, s.a.x, s.b.x});
            y1 = std::max({y1, s.a.y, s.b.y});
            total += std::hypot(s.b.x - s.a.x, s.b.y - s.a.y);
        }
        originX = x0;
        originY = y0;
        // Cells about as large as a segment is long on average, and no more cells than can
        // be afforded.
        const double area = std::max((x1 - x0) * (y1 - y0), 1e-12);
        cell = std::max({total / double(std::max<size_t>(segments.size(), 1)),
                         std::sqrt(area / double(4 * segments.size() + 1)), 1e-6});
        for (qsizetype k = 0; k < qsizetype(segments.size()); ++k) {
            const Segment &s = segments[size_t(k)];
            const qint64 cx0 = cellOf(std::min(s.a.x, s.b.x), originX);
            const qint64 cx1 = cellOf(std::max(s.a.x, s.b.x), originX);
            const qint64 cy0 = cellOf(std::min(s.a.y, s.b.y), originY);
            const qint64 cy1 = cellOf(std::max(s.a.y, s.b.y), originY);
            for (qint64 cx = cx0; cx <= cx1; ++cx)
                for (qint64 cy = cy0; cy <= cy1; ++cy)
                    cells[key(cx, cy)].push_back(qint32(k));
        }
        spanX = cellOf(x1, originX) + 1;
        spanY = cellOf(y1, originY) + 1;
    }

    const Segment &segment(qint32 k) const { return segments[size_t(k)]; }

    // The distance to the nearest segment, and which it is.
    double nearest(const NcPoint &p, qint32 &which) const
    {
        which = 0;
        const qint64 cx = cellOf(p.x, originX);
        const qint64 cy = cellOf(p.y, originY);
        double best = std::numeric_limits<double>::max();
        const qint64 reach = std::max({spanX, spanY, qint64(1)}) + std::abs(cx) + std::abs(cy);
        for (qint64 ring = 0; ring <= reach; ++ring) {
            // Far from every segment the rings are empty: looking at each segment is cheaper.
            if (ring > kRings && best == std::numeric_limits<double>::max()) {
                for (qint32 k = 0; k < qint32(segments.size()); ++k)
                    take(p, k, best, which);
                return best;
            }
            // Everything in rings further out is at least this far away in X or Y.
            if ((ring - 1) * cell > best)
                break;
            for (qint64 x = cx - ring; x <= cx + ring; ++x) {
                const bool edge = x == cx - ring || x == cx + ring;
                for (qint64 y = cy - ring; y <= cy + ring; y += edge ? 1 : 2 * ring) {
                    const auto found = cells.find(key(x, y));
                    if (found == cells.end())
                        continue;
                    for (qint32 k : found->second)
                        take(p, k, best, which);
                    if (ring == 0)
                        break;
                }
            }
        }
        return best;
    }

private:
    void take(const NcPoint &p, qint32 k, double &best, qint32 &which) const
    {
        const double d = pointSegment(p, segments[size_t(k)]);
        if (d < best) {
            best = d;
            which = k;
        }
    }

    qint64 cellOf(double v, double origin) const { return qint64(std::floor((v - origin) / cell)); }
    static qint64 key(qint64 x, qint64 y) { return (x << 32) ^ (y & 0xffffffff); }

    const std::vector<Segment> &segments;
    std::unordered_map<qint64, std::vector<qint32>> cells;
    double originX = 0, originY = 0, cell = 1;
    qint64 spanX = 1, spanY = 1;
};

std::vector<Segment> segmentsOf(const QList<NcPoint> &points)
{
    std::vector<Segment> out;
    if (points.size() == 1)
        out.push_back({points[0], points[0]});
    for (qsizetype k = 1; k < points.size(); ++k)
        out.push_back({points[k - 1], points[k]});
    return out;
}

// The largest distance from path `from` to the segments in grid. Along a piece of a segment
// the distance to any one segment of the other path is convex, so it is no more than at the
// piece's ends: a piece whose ends' nearest segment keeps both ends within the best found is
// done. Otherwise the distance is 1-Lipschitz, so a piece with ends d0 and d1 away, L long,
// comes no further than (d0 + d1 + L) / 2; one that could still beat the best is halved.
double directed(const std::vector<Segment> &from, const SegmentGrid &grid, double best)
{
    struct Piece
    {
        NcPoint a, b;
        double da, db;
        qint32 sa, sb;
    };
    std::vector<Piece> stack;
    for (const Segment &s : from) {
        Piece p {s.a, s.b, 0, 0, 0, 0};
        p.da = grid.nearest(s.a, p.sa);
        p.db = grid.nearest(s.b, p.sb);
        best = std::max({best, p.da, p.db});
        stack.push_back(p);
    }
    while (!stack.empty()) {
        const Piece p = stack.back();
        stack.pop_back();
        const double length = ncDistance(p.a, p.b);
        if ((p.da + p.db + length) / 2 <= best + kResolution || length <= kShortest)
            continue;
        bool done = false;
        for (qint32 s : {p.sa, p.sb}) {
            const Segment &other = grid.segment(s);
            if (std::max(pointSegment(p.a, other), pointSegment(p.b, other)) <= best + kResolution)
                done = true;
        }
        if (done)
            continue;
        Piece left = p, right = p;
        const NcPoint mid {(p.a.x + p.b.x) / 2, (p.a.y + p.b.y) / 2, (p.a.z + p.b.z) / 2};
        qint32 sm = 0;
        const double dm = grid.nearest(mid, sm);
        best = std::max(best, dm);
        left.b = right.a = mid;
        left.db = right.da = dm;
        left.sb = right.sa = sm;
        stack.push_back(left);
        stack.push_back(right);
    }
    return best;
}

QList<NcPoint> pointsOf(const QList<NcMove> &path, double maxError)
{
    QList<NcPoint> points;
    for (const NcMove &m : path) {
        if (m.kind == NcMove::Machine)
            continue;
        if (points.isEmpty() || !(points.last() == m.start))
            points.append(m.start);
        // A huge arc is followed more coarsely, so that no arc gives more than so many points.
        double error = maxError;
        if (m.isArc()) {
            const double r = std::hypot(m.start.x - m.centre.x, m.start.y - m.centre.y,
                                        m.start.z - m.centre.z);
            error = std::max(error, r * (1 - std::cos(ncArcSweep(m) / kArcPoints)));
        }
        ncMovePolyline(m, error, points);
    }
    return points;
}

} // namespace

double ncPolylineDeviation(const QList<NcPoint> &points1, const QList<NcPoint> &points2)
{
    if (points1.isEmpty() || points2.isEmpty())
        return 0;
    const std::vector<Segment> s1 = segmentsOf(points1);
    const std::vector<Segment> s2 = segmentsOf(points2);
    const SegmentGrid grid1(s1);
    const SegmentGrid grid2(s2);
    const double one = directed(s1, grid2, 0);
    return directed(s2, grid1, one);
}

double ncPathDeviation(const QList<NcMove> &path1, const QList<NcMove> &path2, double maxError)
{
    return ncPolylineDeviation(pointsOf(path1, maxError), pointsOf(path2, maxError));
}
