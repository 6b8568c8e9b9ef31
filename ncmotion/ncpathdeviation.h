#pragma once

#include "ncmotion.h"

#include <QList>

// A path's points as the deviation follows it, added move by move: machine moves left out,
// arcs followed within maxError (a huge arc more coarsely), every point scaled by scale (a
// program compared in the other one's unit).
class NcPathPoints
{
public:
    explicit NcPathPoints(double scale = 1, double maxError = 0.0005)
        : scale(scale), maxError(maxError)
    { }
    void add(const NcMove &move);
    const QList<NcPoint> &points() const { return list; }

private:
    double scale;
    double maxError;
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
