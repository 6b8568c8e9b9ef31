// The sweep of a cutter along a move: for each cell under it, the lowest the cutter's surface
// comes over the cell's centre. Straight moves and arcs in G17 are swept exactly as the curves
// they are; arcs in the other planes as chords within a tenth of a cell of the arc.
#include "ncstock.h"

#include "ncmodal.h"

#include <QList>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kTwoPi = 2 * M_PI;
// Less than this lower is the same height met again (a second pass at the same depth), not a
// cut: float heights of a few hundred units are good to about this.
constexpr double kCutMargin = 1e-4;
// Golden-section steps: the interval shrinks to 0.618^60, far under any cell.
constexpr int kGoldenSteps = 60;
// Chords an arc out of G17 is cut into at most.
constexpr int kMostChords = 4096;
// A cancelled sweep stops within this many moves of each band.
constexpr qint32 kMovesBetweenCancelChecks = 256;

// A cutter's lower surface: its height over its tip at a distance r from its axis.
struct Profile
{
    NcToolShape shape = NcToolShape::Flat;
    double radius = 0; // no reach beyond it
    double inner = 0; // bull: radius less corner; V: half the flat
    double corner = 0;
    double slope = 0; // V: rise per unit out
    double operator()(double r) const
    {
        if (r > radius)
            return kInf;
        switch (shape) {
        case NcToolShape::Flat:
            return 0;
        case NcToolShape::Ball:
            return radius - std::sqrt(std::max(0.0, radius * radius - r * r));
        case NcToolShape::Bull: {
            if (r <= inner)
                return 0;
            const double u = r - inner;
            return corner - std::sqrt(std::max(0.0, corner * corner - u * u));
        }
        case NcToolShape::V:
            break;
        }
        return r <= inner ? 0 : (r - inner) * slope;
    }
};

Profile profileOf(const NcCutter &c, const NcStockGrid &grid, NcUnits units)
{
    Profile p;
    p.shape = c.shape;
    p.radius = ncCutterReach(c, grid.box.max[2] - grid.box.min[2], units);
    switch (c.shape) {
    case NcToolShape::Flat:
    case NcToolShape::Ball:
        break;
    case NcToolShape::Bull:
        p.corner = std::min(c.cornerRadius, p.radius);
        p.inner = p.radius - p.corner;
        break;
    case NcToolShape::V: {
        p.inner = c.flat / 2;
        const double half = std::tan(c.angle / 2 * M_PI / 180);
        p.slope = half > 0 ? 1 / half : kInf;
        break;
    }
    }
    return p;
}

template<typename G>
double goldenMin(double lo, double hi, G &&g)
{
    const double r = (std::sqrt(5.0) - 1) / 2;
    double a = lo, b = hi;
    double x1 = b - r * (b - a), x2 = a + r * (b - a);
    double g1 = g(x1), g2 = g(x2);
    for (int i = 0; i < kGoldenSteps && b - a > 1e-12 * (1 + std::abs(a)); ++i) {
        if (g1 < g2) {
            b = x2;
            x2 = x1;
            g2 = g1;
            x1 = b - r * (b - a);
            g1 = g(x1);
        } else {
            a = x1;
            x1 = x2;
            g1 = g2;
            x2 = a + r * (b - a);
            g2 = g(x2);
        }
    }
    return std::min({g1, g2, g(lo), g(hi)});
}

struct Segment
{
    double a[3];
    double b[3];
};

// The lowest the cutter comes over (qx, qy) along a straight move.
double segmentHeight(double qx, double qy, const Segment &s, const Profile &p)
{
    const double wx = qx - s.a[0], wy = qy - s.a[1];
    const double dx = s.b[0] - s.a[0], dy = s.b[1] - s.a[1], dz = s.b[2] - s.a[2];
    const double l2 = dx * dx + dy * dy;
    const double ww = wx * wx + wy * wy;
    const double r2 = p.radius * p.radius;
    if (l2 <= 1e-18) {
        const double f = p(std::sqrt(ww));
        return f == kInf ? kInf : std::min(s.a[2], s.b[2]) + f;
    }
    // Where along the move the cell is within the cutter's reach.
    const double wd = wx * dx + wy * dy;
    const double disc = wd * wd - l2 * (ww - r2);
    if (disc < 0)
        return kInf;
    const double sq = std::sqrt(disc);
    const double t0 = std::max(0.0, (wd - sq) / l2), t1 = std::min(1.0, (wd + sq) / l2);
    if (t0 > t1)
        return kInf;
    auto distanceAt = [&](double t) {
        const double ex = wx - t * dx, ey = wy - t * dy;
        return std::sqrt(ex * ex + ey * ey);
    };
    if (dz == 0) {
        const double f = p(distanceAt(std::clamp(wd / l2, t0, t1)));
        return f == kInf ? kInf : s.a[2] + f;
    }
    switch (p.shape) {
    case NcToolShape::Flat:
        return s.a[2] + dz * (dz > 0 ? t0 : t1);
    case NcToolShape::Ball: {
        // The ball's centre runs along the move a radius up: the lowest point of the tube
        // about it over the cell, or of the ball at either end.
        double best = kInf;
        const double R = p.radius;
        if (ww <= r2)
            best = s.a[2] + R - std::sqrt(r2 - ww);
        const double vx = qx - s.b[0], vy = qy - s.b[1], vv = vx * vx + vy * vy;
        if (vv <= r2)
            best = std::min(best, s.b[2] + R - std::sqrt(r2 - vv));
        const double l3 = l2 + dz * dz;
        const double qa = l2, qb = -2 * wd * dz, qc = l3 * ww - wd * wd - r2 * l3;
        const double d2 = qb * qb - 4 * qa * qc;
        if (d2 >= 0) {
            const double up = (-qb - std::sqrt(d2)) / (2 * qa);
            const double t = (wd + up * dz) / l3;
            if (t >= 0 && t <= 1)
                best = std::min(best, s.a[2] + R + up);
        }
        return best;
    }
    case NcToolShape::Bull:
    case NcToolShape::V:
        break;
    }
    // Convex along the move: the sum of a line and an increasing convex function of a distance.
    return goldenMin(t0, t1, [&](double t) { return s.a[2] + t * dz + p(distanceAt(t)); });
}

struct ArcCell
{
    double rq; // the cell's distance from the centre
    double sigma; // the turn from the start at which the arc passes closest to the cell, [0, 2π)
};

// The lowest the cutter comes over the cell along a G17 arc from angle turned 0 to `total`
// (its absolute sweep), its tip from zs to ze.
double arcHeight(const ArcCell &q, double rho, double total, double zs, double ze, const Profile &p,
                 double startDistance, double endDistance)
{
    if (std::abs(q.rq - rho) > p.radius)
        return kInf;
    const double dz = ze - zs;
    // Turns at which the cell is within reach: sigma ± alpha, each full turn.
    double alpha = M_PI;
    if (q.rq > 1e-12 && rho > 1e-12) {
        const double kappa = (q.rq * q.rq + rho * rho - p.radius * p.radius) / (2 * rho * q.rq);
        if (kappa > 1)
            return kInf;
        alpha = kappa <= -1 ? M_PI : std::acos(kappa);
    }
    const double sigma = q.sigma;
    // The first turn in reach at or after 0, and the last at or before total.
    const double kFirst = std::ceil((-sigma - alpha) / kTwoPi);
    const double firstLow = std::max(0.0, sigma + kTwoPi * kFirst - alpha);
    if (firstLow > total)
        return kInf;
    const double kLast = std::floor((total - sigma + alpha) / kTwoPi);
    const double lastHigh = std::min(total, sigma + kTwoPi * kLast + alpha);
    auto zAt = [&](double s) { return total > 0 ? zs + dz * (s / total) : zs; };
    auto distanceAt = [&](double s) {
        return std::sqrt(
                std::max(0.0, q.rq * q.rq + rho * rho - 2 * rho * q.rq * std::cos(s - sigma)));
    };
    if (p.shape == NcToolShape::Flat)
        return dz < 0 ? zAt(lastHigh) : zAt(firstLow);
    if (dz == 0) {
        // Closest where the arc passes the cell's angle, else at an end.
        const double closest
                = sigma <= total ? std::abs(q.rq - rho) : std::min(startDistance, endDistance);
        return zs + p(closest);
    }
    // The deepest turns in reach: the last two going down, the first two going up.
    double best = kInf;
    for (int w = 0; w < 2; ++w) {
        const double k = dz < 0 ? kLast - w : kFirst + w;
        const double lo = std::max(0.0, sigma + kTwoPi * k - alpha);
        const double hi = std::min(total, sigma + kTwoPi * k + alpha);
        if (lo > hi)
            continue;
        best = std::min(best,
                        goldenMin(lo, hi, [&](double s) { return zAt(s) + p(distanceAt(s)); }));
    }
    return best;
}

// One band of rows, swept by every move that reaches it, in program order.
class Band
{
public:
    Band(const NcStockProgram &program, const QList<Profile> &profiles, const Profile &none,
         NcStock &stock, qint32 row0, qint32 row1, const std::atomic<bool> *cancel)
        : program(program),
          profiles(profiles),
          none(none),
          stock(stock),
          g(stock.grid),
          row0(row0),
          row1(row1),
          top(g.box.max[2]),
          bottom(g.box.min[2]),
          yLow(g.y(row0)),
          yHigh(g.y(row1 - 1)),
          cancel(cancel)
    { }

    void sweep()
    {
        // Each move starts where the one before it ends.
        float start[3] = {0, 0, 0};
        qint32 sinceAsked = 0;
        const NcStockArc *arc = program.arcs.constData(); // the next Arc's
        for (const NcStockMove &m : program.moves) {
            if (cancel && ++sinceAsked == kMovesBetweenCancelChecks) {
                sinceAsked = 0;
                if (cancel->load(std::memory_order_relaxed))
                    return;
            }
            const Profile &p = m.tool >= 0 && m.tool < profiles.size() ? profiles[m.tool] : none;
            // An arc out of G17 may dip below both its ends: its chords are looked at each.
            const bool below = std::min(start[2], m.end[2]) < top
                    || (m.kind == NcStockMove::Arc && m.plane != 17);
            if (m.kind != NcStockMove::Jump && below && p.radius > 0) {
                if (m.kind == NcStockMove::Arc && m.plane == 17)
                    sweepArc(m, *arc, start, p);
                else if (m.kind == NcStockMove::Arc)
                    sweepChords(m, *arc, start, p);
                else
                    sweepSegment({{start[0], start[1], start[2]}, {m.end[0], m.end[1], m.end[2]}},
                                 m, p);
            }
            std::copy(m.end, m.end + 3, start);
            if (m.kind == NcStockMove::Arc)
                ++arc;
        }
    }
    qint32 firstRapidLine = 0;
    qint32 firstCoarseArcLine = 0;

private:
    void lower(qint64 c, double z, const NcStockMove &m)
    {
        if (!(z < stock.height[c]))
            return;
        const double to = std::max(z, bottom);
        if (to < stock.height[c] - kCutMargin) {
            stock.line[c] = m.line;
            if (m.kind == NcStockMove::Rapid) {
                stock.rapid[c] = 1;
                if (firstRapidLine == 0 || m.line < firstRapidLine)
                    firstRapidLine = m.line;
            }
        }
        stock.height[c] = float(std::min(double(stock.height[c]), to));
    }

    // The rows of this band whose centres lie within [low, high].
    bool rows(double low, double high, qint32 &j0, qint32 &j1) const
    {
        if (high < yLow - g.cell || low > yHigh + g.cell)
            return false;
        j0 = std::max(row0,
                      qint32(std::clamp(std::ceil((low - g.box.min[1]) / g.cell - 0.5), -1.0,
                                        double(g.ny))));
        j1 = std::min(row1 - 1,
                      qint32(std::clamp(std::floor((high - g.box.min[1]) / g.cell - 0.5), -1.0,
                                        double(g.ny))));
        return j0 <= j1;
    }

    // The cells of row j whose centres lie within [low, high].
    void cells(double low, double high, qint32 &i0, qint32 &i1) const
    {
        i0 = qint32(std::clamp(std::ceil((low - g.box.min[0]) / g.cell - 0.5), 0.0, double(g.nx)));
        i1 = qint32(std::clamp(std::floor((high - g.box.min[0]) / g.cell - 0.5), -1.0,
                               double(g.nx - 1)));
    }

    void sweepSegment(const Segment &s, const NcStockMove &m, const Profile &p)
    {
        const double R = p.radius;
        qint32 j0, j1;
        if (!rows(std::min(s.a[1], s.b[1]) - R, std::max(s.a[1], s.b[1]) + R, j0, j1))
            return;
        const double dx = s.b[0] - s.a[0], dy = s.b[1] - s.a[1];
        const double len = std::hypot(dx, dy);
        const double ux = len > 0 ? dx / len : 0, uy = len > 0 ? dy / len : 0;
        // A little wider than the cutter's reach: the height itself says which cells it meets.
        const double slack = g.cell * 1e-6;
        for (qint32 j = j0; j <= j1; ++j) {
            const double y = g.y(j);
            double lo = kInf, hi = -kInf;
            for (const double *end : {s.a, s.b}) {
                const double h2 = R * R - (y - end[1]) * (y - end[1]);
                if (h2 >= 0) {
                    const double h = std::sqrt(h2);
                    lo = std::min(lo, end[0] - h);
                    hi = std::max(hi, end[0] + h);
                }
            }
            if (len > 0) {
                // The band between the ends' circles: within R of the line, between the ends.
                double bl = -kInf, bh = kInf;
                const double ry = y - s.a[1];
                auto clip = [&](double k, double c, double from, double to) {
                    // from <= k * (x - ax) + c <= to
                    if (k == 0) {
                        if (c < from || c > to)
                            bl = kInf;
                        return;
                    }
                    double e0 = (from - c) / k, e1 = (to - c) / k;
                    if (e0 > e1)
                        std::swap(e0, e1);
                    bl = std::max(bl, s.a[0] + e0);
                    bh = std::min(bh, s.a[0] + e1);
                };
                clip(-uy, ux * ry, -R, R);
                clip(ux, uy * ry, 0, len);
                if (bl <= bh) {
                    lo = std::min(lo, bl);
                    hi = std::max(hi, bh);
                }
            }
            if (!(lo <= hi))
                continue;
            qint32 i0, i1;
            cells(lo - slack, hi + slack, i0, i1);
            const qint64 rowStart = qint64(j) * g.nx;
            for (qint32 i = i0; i <= i1; ++i) {
                const double z = segmentHeight(g.x(i), y, s, p);
                if (z < top)
                    lower(rowStart + i, z, m);
            }
        }
    }

    void sweepArc(const NcStockMove &m, const NcStockArc &arc, const float *start, const Profile &p)
    {
        const double cx = arc.centre[0], cy = arc.centre[1];
        const double sx = start[0] - cx, sy = start[1] - cy;
        const double rho = std::hypot(sx, sy);
        const double R = p.radius;
        const double outer = rho + R;
        const double theta0 = std::atan2(sy, sx);
        const double total = std::abs(double(arc.sweep));
        const double dir = arc.sweep < 0 ? -1 : 1;
        // Only the cells under the arc's own box: a short arc of a large circle sweeps little.
        double low[2]
                = {std::min<double>(start[0], m.end[0]), std::min<double>(start[1], m.end[1])};
        double high[2]
                = {std::max<double>(start[0], m.end[0]), std::max<double>(start[1], m.end[1])};
        for (int k = 0; k < 4; ++k) {
            const double at = k * M_PI / 2;
            double turned = std::fmod(dir * (at - theta0), kTwoPi);
            if (turned < 0)
                turned += kTwoPi;
            if (total >= kTwoPi || turned <= total) {
                const double px = cx + rho * std::cos(at), py = cy + rho * std::sin(at);
                low[0] = std::min(low[0], px), high[0] = std::max(high[0], px);
                low[1] = std::min(low[1], py), high[1] = std::max(high[1], py);
            }
        }
        qint32 j0, j1;
        if (!rows(low[1] - R, high[1] + R, j0, j1))
            return;
        for (qint32 j = j0; j <= j1; ++j) {
            const double y = g.y(j), ry = y - cy;
            const double o2 = outer * outer - ry * ry;
            if (o2 < 0)
                continue;
            const double o = std::sqrt(o2) + g.cell * 1e-6;
            const double inner = rho - R;
            const double i2 = inner > 0 ? inner * inner - ry * ry : -1;
            const double in = i2 > 0 ? std::sqrt(i2) - g.cell * 1e-6 : -1;
            const std::pair<double, double> spans[2] = {
                    {cx - o, in > 0 ? cx - in : cx + o},
                    {in > 0 ? cx + in : kInf, cx + o},
            };
            const qint64 rowStart = qint64(j) * g.nx;
            for (const auto &[from, to] : spans) {
                const double lo = std::max(from, low[0] - R), hi = std::min(to, high[0] + R);
                if (!(lo <= hi))
                    continue;
                qint32 i0, i1;
                cells(lo, hi, i0, i1);
                for (qint32 i = i0; i <= i1; ++i) {
                    const double x = g.x(i), rx = x - cx;
                    ArcCell q;
                    q.rq = std::hypot(rx, ry);
                    double sigma = dir * (std::atan2(ry, rx) - theta0);
                    sigma = std::fmod(sigma, kTwoPi);
                    if (sigma < 0)
                        sigma += kTwoPi;
                    q.sigma = sigma;
                    const double z = arcHeight(q, rho, total, start[2], m.end[2], p,
                                               std::hypot(x - start[0], y - start[1]),
                                               std::hypot(x - m.end[0], y - m.end[1]));
                    if (z < top)
                        lower(rowStart + i, z, m);
                }
            }
        }
    }

    // An arc in G18 or G19: its chords, within a tenth of a cell of it.
    void sweepChords(const NcStockMove &m, const NcStockArc &arc, const float *start,
                     const Profile &p)
    {
        const NcPlaneAxes axes = ncPlaneAxes(m.plane);
        const double c1 = arc.centre[0], c2 = arc.centre[1];
        const double u1 = start[axes.first] - c1, u2 = start[axes.second] - c2;
        const double rho = std::hypot(u1, u2);
        const double theta0 = std::atan2(u2, u1);
        const double sweep = arc.sweep;
        const double error = g.cell / 10;
        const double step = rho > error ? 2 * std::acos(1 - error / rho) : M_PI / 2;
        const double wanted = std::ceil(std::abs(sweep) / step);
        const int n = int(std::clamp(wanted, 1.0, double(kMostChords)));
        if (wanted > kMostChords && (firstCoarseArcLine == 0 || m.line < firstCoarseArcLine))
            firstCoarseArcLine = m.line;
        Segment s;
        for (int a = 0; a < 3; ++a)
            s.a[a] = start[a];
        for (int k = 1; k <= n; ++k) {
            const double t = double(k) / n;
            const double theta = theta0 + sweep * t;
            double at[3];
            at[axes.first] = c1 + rho * std::cos(theta);
            at[axes.second] = c2 + rho * std::sin(theta);
            at[axes.normal] = start[axes.normal] + (m.end[axes.normal] - start[axes.normal]) * t;
            if (k == n)
                at[axes.first] = m.end[axes.first], at[axes.second] = m.end[axes.second];
            std::copy(at, at + 3, s.b);
            if (std::min(s.a[2], s.b[2]) < top)
                sweepSegment(s, m, p);
            std::copy(s.b, s.b + 3, s.a);
        }
    }

    const NcStockProgram &program;
    const QList<Profile> &profiles;
    const Profile &none;
    NcStock &stock;
    const NcStockGrid &g;
    const qint32 row0, row1;
    const double top, bottom, yLow, yHigh;
    const std::atomic<bool> *cancel;
};

} // namespace

NcStock ncSweepStock(const NcStockProgram &program, const NcStockGrid &grid, int threads,
                     const NcSweepControl &control)
{
    NcStock stock;
    stock.grid = grid;
    const qint64 n = grid.cells();
    stock.height.fill(float(grid.box.max[2]), n);
    stock.line.fill(0, n);
    stock.rapid.fill(0, n);
    QList<Profile> profiles;
    for (const NcStockTool &t : program.tools)
        profiles.append(profileOf(t.cutter, grid, program.units));
    const Profile none = profileOf(program.noTool.cutter, grid, program.units);

    if (threads <= 0)
        threads = int(std::max(1u, std::thread::hardware_concurrency()));
    // Several bands a thread, so that one crowded with moves does not hold the rest up; every
    // band reads every move, which costs far less than sweeping them.
    const qint32 bands = std::clamp(qint32(threads) * 8, 1, std::max(1, grid.ny));
    const qint32 rowsPerBand = (grid.ny + bands - 1) / bands;
    std::atomic<qint32> next {0};
    std::atomic<qint32> firstRapid {0};
    std::atomic<qint32> firstCoarse {0};
    std::atomic<qint32> done {0};
    const qint32 used = rowsPerBand > 0 ? (grid.ny + rowsPerBand - 1) / rowsPerBand : 0;
    auto work = [&] {
        for (qint32 b; (b = next.fetch_add(1)) * rowsPerBand < grid.ny;) {
            if (control.cancel && control.cancel->load(std::memory_order_relaxed))
                return;
            const qint32 row0 = b * rowsPerBand;
            Band band(program, profiles, none, stock, row0, std::min(grid.ny, row0 + rowsPerBand),
                      control.cancel);
            band.sweep();
            if (control.progress)
                control.progress(done.fetch_add(1) + 1, used);
            for (const auto &[line, first] : {std::pair {band.firstRapidLine, &firstRapid},
                                              std::pair {band.firstCoarseArcLine, &firstCoarse}}) {
                qint32 seen = first->load();
                while (line > 0 && (seen == 0 || line < seen)
                       && !first->compare_exchange_weak(seen, line)) { }
            }
        }
    };
    {
        std::vector<std::jthread> pool;
        for (int t = 1; t < threads; ++t)
            pool.emplace_back(work);
        work();
    }
    stock.firstRapidLine = firstRapid.load();
    stock.firstCoarseArcLine = firstCoarse.load();
    const double top = grid.box.max[2];
    // A height is a float: near a large Z its rounding may stand a little past the stock's top
    // or bottom, which no cut can remove.
    const double deepest = top - grid.box.min[2];
    const float *h = stock.height.constData();
    double removed = 0;
    for (qint64 c = 0; c < n; ++c) {
        removed += std::clamp(top - double(h[c]), 0.0, deepest);
        if (h[c] < float(top) && (stock.deepestCell < 0 || h[c] < h[stock.deepestCell]))
            stock.deepestCell = c;
        stock.rapidCells += stock.rapid[c];
    }
    stock.removedVolume = removed * grid.cellArea();
    return stock;
}
