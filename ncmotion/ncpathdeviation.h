#pragma once

#include "ncmotion.h"

#include <QList>

// How far apart two paths are: the largest distance from any point of either to the nearest
// point of the other (their Hausdorff distance). Arcs are followed within maxError. The work
// grows as (n + m) log(n + m) in the paths' segments, not n x m: each side's segments go into
// a tree of boxes, and a segment of the other is split only where its distance could still
// exceed the largest found. It ends on any input: infinite where a point is not finite (no
// bound can be given), and huge coordinates are measured without overflow.
double ncPathDeviation(const QList<NcMove> &path1, const QList<NcMove> &path2,
                       double maxError = 0.0005);

// The same over two polylines given as points.
double ncPolylineDeviation(const QList<NcPoint> &points1, const QList<NcPoint> &points2);
