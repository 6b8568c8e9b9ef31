#pragma once

#include "ncdiff.h"
#include "ncmotion.h"

#include <QList>

#include <atomic>

// The points that the two paths of one region of a comparison may take together: each point
// held costs its place in a path and in a tree while it is measured, and two regions are
// measured and two wait while the next is gathered, all within the limits' room for paths.
qint64 ncPathPointBudget(const NcLimits &limits);

// How finely arcs are followed, in the unit the paths are measured in: a tenth of the last
// decimal that a deviation in file 1's unit shows (keyScale1 takes that unit to the measured
// one), so that the figure shown is the true one rounded but where that lies within a tenth of
// a step of the rounding.
double ncPathChordError(NcUnits units1, double keyScale1 = 1);

// A path's points as the deviation follows it, added move by move: machine moves left out,
// arcs followed within maxError however many points that takes, every point scaled by scale (a
// program compared in the other one's unit). Points count in taken, where it is given, with
// those of every other part of the same paths: once more than budget are taken, they are let go
// and overBudget() says so, in whichever part saw it.
class NcPathPoints
{
public:
    explicit NcPathPoints(double scale = 1, double maxError = ncPathChordError(NcUnits::Millimetre),
                          std::atomic<qint64> *taken = nullptr,
                          qint64 budget = ncPathPointBudget(NcLimits()))
        : scale(scale), maxError(maxError), taken(taken), budget(budget)
    { }
    void add(const NcMove &move);
    const QList<NcPoint> &points() const { return list; }
    bool overBudget() const { return over; }

private:
    // False, with the points let go, once the budget is spent.
    bool take(double points);

    double scale;
    double maxError;
    std::atomic<qint64> *taken;
    qint64 budget;
    qint64 count = 0; // where no counter is shared
    bool over = false;
    QList<NcPoint> list;
};

// How far apart two paths are: the largest distance from any point of either to the nearest
// point of the other (their Hausdorff distance). The work grows as (n + m) log(n + m) in the
// paths' segments, not n x m: each side's segments go into a tree of boxes, and a segment of
// the other is split only where its distance could still exceed the largest found. It ends on
// any input: infinite where a point is not finite (no bound can be given), and huge coordinates
// are measured without overflow.
double ncPathDeviation(const NcPathPoints &path1, const NcPathPoints &path2);

// The same over two polylines given as points.
double ncPolylineDeviation(const QList<NcPoint> &points1, const QList<NcPoint> &points2);
