#include "ncpathdeviation.h"

#include "nccores.h"
#include "ncfigures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <future>
#include <limits>
#include <utility>
#include <vector>

namespace {

// The deviation is found to within these, in the program's unit.
constexpr double kResolution = 1e-6;
constexpr double kShortest = 1e-4;
// What a point of a path costs while its region is measured: its place in the path (and the
// room a growing list leaves), its box and leaf in the tree over its path, and its nearest
// segment in the other one's search.
constexpr qint64 kBytesPerPoint = 128;
// Regions whose paths are held at once: two measured, two waiting for them, one gathered.
constexpr qint64 kRegionsHeld = 5;
// Coordinates beyond 2^kLargestExponent are measured scaled down by a power of two, so that no
// squared distance overflows.
constexpr int kLargestExponent = 500;
// Points of both paths from which the two ways are measured on two threads.
constexpr qsizetype kTwoThreads = 1 << 16;
// Halvings of pieces allowed, per segment of both paths (a long line against a fine zig-zag
// is cut as finely as the zig-zag). Far more than any real pair needs; past it a piece counts
// with the most it could be away, never less.
constexpr qint64 kSplitsPerSegment = 256;
// Segments looked at by the nearest searches, per segment of both paths: paths whose segments
// lie over each other by the thousand (a cycle's pecks) defeat the tree's boxes, and past this
// a point or piece counts with a bound from above rather than its search.
constexpr qint64 kVisitsPerSegment = 64;

struct Segment
{
    NcPoint a;
    NcPoint b;
};

// How finely to measure: at the least a few steps of a double at the paths' largest coordinate,
// so that a halved piece always gets shorter.
struct Precision
{
    double resolution = kResolution;
    double shortest = kShortest;
};

// A path given as points, seen as its segments: one from each point to the next, or a single
// one of no length for a path of one point.
class Polyline
{
public:
    explicit Polyline(const QList<NcPoint> &points) : points(points) { }

    qint32 size() const { return qint32(std::max<qsizetype>(points.size() - 1, 1)); }
    Segment operator[](qint32 k) const
    {
        return points.size() == 1 ? Segment {points[0], points[0]}
                                  : Segment {points[k], points[k + 1]};
    }
    const QList<NcPoint> &points;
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

// The segments of one path in a tree of boxes, each half of its parent's segments split at
// the median along the box's longest side.
// The nearest segment is found by opening only the boxes that could hold one nearer than the
// nearest yet: about log n boxes for a point near the path, however finely it is cut.
class SegmentTree
{
public:
    explicit SegmentTree(const Polyline &path) : path(path)
    {
        const qint32 n = path.size();
        std::vector<Entry> order(static_cast<size_t>(n));
        for (qint32 k = 0; k < n; ++k) {
            const Segment s = path[k];
            order[size_t(k)] = {{s.a.x + s.b.x, s.a.y + s.b.y, s.a.z + s.b.z}, k};
        }
        nodes.reserve(size_t(boxes(n).first));
        build(order, 0, n);
        leaves.reserve(size_t(n));
        for (const Entry &e : order)
            leaves.push_back(e.index);
    }

    Segment segment(qint32 k) const { return path[k]; }
    qint32 size() const { return path.size(); }
    // Segments the searches have looked at so far.
    mutable qint64 visited = 0;

    // The distance to the nearest segment, and which it is (the first of those as near);
    // near: a segment likely to be close, whose distance bounds the search from the start.
    double nearest(const NcPoint &p, qint32 near, qint32 &which) const
    {
        double best = pointSegment(p, path[near]);
        which = near;
        // Only boxes that could hold a nearer segment are opened: one as near as the best may
        // hold thousands as near (a peck cycle's legs over each other), and opening them all for
        // every point would take time as the square of the path. A little less than the best,
        // since a box's distance is rounded otherwise than a segment's.
        auto reachOf = [](double d) { return d * d * (1 - 1e-12); };
        double reach = reachOf(best);
        struct Open
        {
            qint32 node;
            double distance2;
        };
        Open stack[128];
        qint32 depth = 0;
        stack[depth++] = {0, boxDistance2(nodes[0], p)};
        while (depth > 0) {
            const Open open = stack[--depth];
            if (!(open.distance2 < reach))
                continue;
            const Node &node = nodes[size_t(open.node)];
            if (node.count > 0) {
                for (qint32 k = node.first; k < node.first + node.count; ++k) {
                    const qint32 index = leaves[size_t(k)];
                    ++visited;
                    const double d = pointSegment(p, path[index]);
                    if (d < best || (d == best && index < which)) {
                        best = d;
                        which = index;
                        reach = reachOf(best);
                    }
                }
                continue;
            }
            // The nearer half is opened first, so that the best found there closes the other.
            const Open left {open.node + 1, boxDistance2(nodes[size_t(open.node) + 1], p)};
            const Open right {node.first, boxDistance2(nodes[size_t(node.first)], p)};
            const bool leftFirst = left.distance2 <= right.distance2;
            stack[depth++] = leftFirst ? right : left;
            stack[depth++] = leftFirst ? left : right;
        }
        return best;
    }

private:
    static constexpr qint32 kLeaf = 4;

    // How many boxes build() makes for n segments and for n + 1, so that the room for them is
    // asked for once: halving gives leaves of two to four, more than n / kLeaf of them.
    static std::pair<qint64, qint64> boxes(qint32 n)
    {
        if (n < kLeaf)
            return {1, 1};
        if (n == kLeaf)
            return {1, 3};
        // Each is one box and its halves' boxes: n / 2 and n - n / 2 segments.
        const auto [h, h1] = boxes(n / 2);
        return n % 2 == 0 ? std::pair {1 + 2 * h, 1 + h + h1} : std::pair {1 + h + h1, 1 + 2 * h1};
    }

    // A leaf holds count > 0 segments, leaves[first, first + count); an inner box has its
    // first half right after it and its second at first.
    struct Node
    {
        double low[3];
        double high[3];
        qint32 first = 0;
        qint32 count = 0;
    };

    static double boxDistance2(const Node &node, const NcPoint &p)
    {
        const double v[3] = {p.x, p.y, p.z};
        double sum = 0;
        for (int axis = 0; axis < 3; ++axis) {
            const double gap = std::max({node.low[axis] - v[axis], 0.0, v[axis] - node.high[axis]});
            sum += gap * gap;
        }
        return sum;
    }

    // A segment while the tree is built: its middle, doubled, along each axis, kept with it so
    // that ordering them reads no other memory.
    struct Entry
    {
        std::array<double, 3> middle;
        qint32 index;
    };

    // Builds the box of order[from, to) and those below it; returns its index.
    qint32 build(std::vector<Entry> &order, qint32 from, qint32 to)
    {
        const qint32 at = qint32(nodes.size());
        nodes.emplace_back();
        Node box;
        if (to - from <= kLeaf) {
            for (int axis = 0; axis < 3; ++axis) {
                box.low[axis] = std::numeric_limits<double>::infinity();
                box.high[axis] = -std::numeric_limits<double>::infinity();
            }
            for (qint32 k = from; k < to; ++k) {
                const Segment s = path[order[size_t(k)].index];
                for (const NcPoint &q : {s.a, s.b}) {
                    const double v[3] = {q.x, q.y, q.z};
                    for (int axis = 0; axis < 3; ++axis) {
                        box.low[axis] = std::min(box.low[axis], v[axis]);
                        box.high[axis] = std::max(box.high[axis], v[axis]);
                    }
                }
            }
            box.first = from;
            box.count = to - from;
            nodes[size_t(at)] = box;
            return at;
        }
        // Split along the side where the middles spread furthest.
        double low[3], high[3];
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::numeric_limits<double>::infinity();
            high[axis] = -std::numeric_limits<double>::infinity();
        }
        for (qint32 k = from; k < to; ++k) {
            const std::array<double, 3> &m = order[size_t(k)].middle;
            for (int axis = 0; axis < 3; ++axis) {
                low[axis] = std::min(low[axis], m[size_t(axis)]);
                high[axis] = std::max(high[axis], m[size_t(axis)]);
            }
        }
        size_t axis = 0;
        for (size_t a = 1; a < 3; ++a) {
            if (high[a] - low[a] > high[axis] - low[axis])
                axis = a;
        }
        const qint32 half = from + (to - from) / 2;
        std::nth_element(
                order.begin() + from, order.begin() + half, order.begin() + to,
                [axis](const Entry &a, const Entry &b) { return a.middle[axis] < b.middle[axis]; });
        const qint32 left = build(order, from, half);
        const qint32 right = build(order, half, to);
        for (int a = 0; a < 3; ++a) {
            box.low[a] = std::min(nodes[size_t(left)].low[a], nodes[size_t(right)].low[a]);
            box.high[a] = std::max(nodes[size_t(left)].high[a], nodes[size_t(right)].high[a]);
        }
        box.first = right;
        nodes[size_t(at)] = box;
        return at;
    }

    const Polyline &path;
    std::vector<Node> nodes;
    std::vector<qint32> leaves; // segments, in tree order
};

struct Piece
{
    NcPoint a, b;
    double da, db;
    qint32 sa, sb;
};

// Whether one segment of the other path keeps both ends of the piece within limit, and so
// (the distance to one segment being convex along the piece) all of it. Besides the segments
// nearest each end, those between them: where the other path is this one moved, the segment
// that follows the piece is often only second nearest at both ends.
bool covered(const Piece &p, const SegmentTree &tree, double limit)
{
    constexpr qint32 kBetween = 8;
    auto within = [&](qint32 s) {
        const Segment other = tree.segment(s);
        return std::max(pointSegment(p.a, other), pointSegment(p.b, other)) <= limit;
    };
    const qint32 first = std::min(p.sa, p.sb), last = std::max(p.sa, p.sb);
    if (last - first > kBetween)
        return within(p.sa) || within(p.sb);
    for (qint32 s = first; s <= last; ++s) {
        if (within(s))
            return true;
    }
    return false;
}

// How far p is from the other path, raising best where it is further; or, where one of two
// segments likely to be near keeps it within the best, that segment's distance: p cannot raise
// the best then, and a bound from above is all its pieces need.
double distanceOrBound(const SegmentTree &tree, const NcPoint &p, qint32 likely1, qint32 likely2,
                       qint32 &which, double &best)
{
    for (qint32 s : {likely1, likely2}) {
        if (s >= tree.size())
            continue;
        const double d = pointSegment(p, tree.segment(s));
        if (d <= best) {
            which = s;
            return d;
        }
    }
    const double d = tree.nearest(p, likely1, which);
    best = std::max(best, d);
    return d;
}

// The largest distance from path `from` to the segments in tree. Along a piece of a segment
// the distance to any one segment of the other path is convex, so it is no more than at the
// piece's ends: a piece that one segment keeps within the best found is done. Otherwise the
// distance is 1-Lipschitz, so a piece with ends at most d0 and d1 away, L long, comes no
// further than (d0 + d1 + L) / 2; one that could still beat the best is halved.
double directed(const Polyline &from, const SegmentTree &tree, double best,
                const Precision &precision)
{
    // Each point's distance first, so that the best is as large as it gets before any piece is
    // halved; the path goes on near where it was, which starts each search.
    struct Nearest
    {
        double distance;
        qint32 segment;
    };
    const QList<NcPoint> &points = from.points;
    std::vector<Nearest> nearest(size_t(points.size()));
    const qint64 visits = kVisitsPerSegment * (qint64(from.size()) + qint64(tree.size()));
    qint32 near = 0;
    for (qsizetype k = 0; k < points.size(); ++k) {
        Nearest &n = nearest[size_t(k)];
        if (tree.visited > visits) {
            // The distance to any one segment is at least the nearest's.
            n.segment = std::min(near, tree.size() - 1);
            n.distance = pointSegment(points[k], tree.segment(n.segment));
            best = std::max(best, n.distance);
        } else {
            n.distance = distanceOrBound(tree, points[k], near, near + 1, n.segment, best);
        }
        near = n.segment;
    }
    qint64 splits = kSplitsPerSegment * (qint64(from.size()) + qint64(tree.size()));
    std::vector<Piece> stack;
    for (qint32 k = from.size() - 1; k >= 0; --k) {
        const Nearest &a = nearest[size_t(k)];
        const Nearest &b = nearest[size_t(std::min<qsizetype>(k + 1, points.size() - 1))];
        const Segment s = from[k];
        stack.push_back({s.a, s.b, a.distance, b.distance, a.segment, b.segment});
        while (!stack.empty()) {
            const Piece p = stack.back();
            stack.pop_back();
            const double length = ncDistance(p.a, p.b);
            const double most = (p.da + p.db + length) / 2;
            if (most <= best + precision.resolution || length <= precision.shortest
                || covered(p, tree, best + precision.resolution))
                continue;
            if (splits-- <= 0 || tree.visited > visits) {
                best = std::max(best, most);
                continue;
            }
            Piece left = p, right = p;
            // Halves, not a sum halved: the sum of two large coordinates could overflow.
            const NcPoint mid {p.a.x / 2 + p.b.x / 2, p.a.y / 2 + p.b.y / 2, p.a.z / 2 + p.b.z / 2};
            qint32 sm = 0;
            const double dm = distanceOrBound(tree, mid, p.sa, p.sb, sm, best);
            left.b = right.a = mid;
            left.db = right.da = dm;
            left.sb = right.sa = sm;
            stack.push_back(left);
            stack.push_back(right);
        }
    }
    return best;
}

double largestCoordinate(const QList<NcPoint> &points)
{
    double most = 0;
    for (const NcPoint &p : points)
        most = std::max({most, std::abs(p.x), std::abs(p.y), std::abs(p.z)});
    return most;
}

bool finite(const QList<NcPoint> &points)
{
    return std::all_of(points.begin(), points.end(), [](const NcPoint &p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    });
}

QList<NcPoint> scaled(QList<NcPoint> points, int exponent)
{
    for (NcPoint &p : points)
        p = {std::ldexp(p.x, exponent), std::ldexp(p.y, exponent), std::ldexp(p.z, exponent)};
    return points;
}

double deviation(const QList<NcPoint> &points1, const QList<NcPoint> &points2)
{
    const double largest = std::max(largestCoordinate(points1), largestCoordinate(points2));
    Precision precision;
    const double floor = std::ldexp(largest, -48); // 16 steps of a double there
    precision.resolution = std::max(precision.resolution, floor);
    precision.shortest = std::max(precision.shortest, floor);
    const Polyline path1(points1);
    const Polyline path2(points2);
    // Each way on its own, so that a long pair measures both at once with the same answer.
    auto fromSecond = [&] {
        const SegmentTree tree1(path1);
        return directed(path2, tree1, 0, precision);
    };
    std::future<double> second;
    if (points1.size() + points2.size() >= kTwoThreads && NcCores::count() > 1)
        second = std::async(std::launch::async, fromSecond);
    const SegmentTree tree2(path2);
    const double first = directed(path1, tree2, 0, precision);
    return std::max(first, second.valid() ? second.get() : fromSecond());
}

} // namespace

double ncPolylineDeviation(const QList<NcPoint> &points1, const QList<NcPoint> &points2)
{
    if (points1.isEmpty() || points2.isEmpty())
        return 0;
    if (!finite(points1) || !finite(points2))
        return std::numeric_limits<double>::infinity();
    const double largest = std::max(largestCoordinate(points1), largestCoordinate(points2));
    if (largest <= std::ldexp(1.0, kLargestExponent))
        return deviation(points1, points2);
    // Measured smaller by a power of two, which changes no digit; scaled back, the answer is
    // infinite where it is beyond a double, as the true one then is.
    const int down = std::ilogb(largest) - kLargestExponent + 1;
    return std::ldexp(deviation(scaled(points1, -down), scaled(points2, -down)), down);
}

qint64 ncPathPointBudget(const NcLimits &limits)
{
    return std::max<qint64>(limits.pathBytes / (kBytesPerPoint * kRegionsHeld), 1);
}

double ncPathChordError(NcUnits units1, double keyScale1)
{
    return 0.1 * std::pow(10.0, -NcFigures::decimals(NcFigure::Length, units1)) * keyScale1;
}

namespace {

// How far an arc runs from its centre in its plane (a helix's climb left out), at the larger of
// its ends.
double planeRadius(const NcMove &m)
{
    auto inPlane = [&m](const NcPoint &p) {
        NcPoint d {p.x - m.centre.x, p.y - m.centre.y, p.z - m.centre.z};
        (m.plane == 18 ? d.y : m.plane == 19 ? d.x : d.z) = 0;
        return std::hypot(d.x, d.y, d.z);
    };
    return std::max(inPlane(m.start), inPlane(m.end));
}

// The chords an arc is followed by, each within maxError of it; a straight move is one. As a
// double: an arc of a billion turns needs more than any count holds.
double chords(const NcMove &m, double maxError)
{
    if (!m.isArc())
        return 1;
    const double r = planeRadius(m);
    // A circle no wider than the error lies within it of its start.
    if (!(2 * r > maxError))
        return 1;
    const double step = 2 * std::acos(std::max(1 - maxError / r, -1.0));
    const double n = std::ceil(ncArcSweep(m) / step);
    // An arc that is not finite has an end that is not either, which makes the deviation so.
    return std::isfinite(n) ? std::max(n, 1.0) : 1;
}

} // namespace

void NcPathPoints::add(const NcMove &move)
{
    if (move.kind == NcMove::Machine || over)
        return;
    NcMove m = move;
    for (NcPoint *p : {&m.start, &m.end, &m.centre})
        *p = {p->x * scale, p->y * scale, p->z * scale};
    const bool starts = list.isEmpty() || !(list.last() == m.start);
    const double n = chords(m, maxError);
    // Counted before they are made, so that no arc takes more than the budget.
    const double wanted = n + (starts ? 1 : 0);
    if (!take(wanted <= double(budget) ? wanted : double(budget) + 1))
        return;
    if (starts)
        list.append(m.start);
    for (qint64 k = 1; k < qint64(n); ++k)
        list.append(ncMovePoint(m, double(k) / n));
    list.append(m.end);
}

bool NcPathPoints::take(double points)
{
    const qint64 added = qint64(points);
    const qint64 total
            = taken ? taken->fetch_add(added, std::memory_order_relaxed) + added : (count += added);
    if (total <= budget)
        return true;
    over = true;
    list = {};
    return false;
}

double ncPathDeviation(const NcPathPoints &path1, const NcPathPoints &path2)
{
    return ncPolylineDeviation(path1.points(), path2.points());
}
