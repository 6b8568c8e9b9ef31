#pragma once

#include "ncblocks.h"
#include "ncmotion.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The cutters that sweep the stock: their shapes and sizes, and where each was found.

enum class NcToolShape : quint8 { Flat, Ball, Bull, V };

// A cutter's shape and size, in the program's unit. diameter 0: no size stated. A V's angle is
// its included angle in degrees and flat the diameter of its tip; its diameter, where stated,
// is the widest it cuts.
struct NcCutter
{
    NcToolShape shape = NcToolShape::Flat;
    double diameter = 0;
    double cornerRadius = 0; // a bull's; a ball's is half its diameter
    double angle = 0;
    double flat = 0;
    bool operator==(const NcCutter &) const = default;
};

// Where a tool's cutter came from, in the order they are looked in.
enum class NcToolSource : quint8 { Option, ToolTable, Comment, Default };
QString ncToolSourceName(NcToolSource source); // "option", "tool table", "comment", "default"
QString ncToolShapeName(NcToolShape shape); // "flat", "ball", "bull", "v"

// A cutter's sizes that the program's tools can be matched with: by tool number.
using NcCutterTable = QHash<qint64, NcCutter>;

// The number a tool's name carries ("T3" 3, "T0101" 101); -1 for none.
qint64 ncToolNumber(QByteArrayView name);

// --tool T1=flat:6, T2=ball:3, T3=bull:10:1 (corner radius 1), T4=v:90:0.2 (90°, a 0.2 flat;
// a third number is its diameter). False with *error saying what is wrong.
bool ncReadToolOption(const QString &spec, qint64 &number, NcCutter &cutter, QString *error);

// A LinuxCNC tool table: one tool a line, "T1 P1 D6.0 Z+0.0 ;comment", in the program's unit.
// The shape is flat unless the comment names another: "ball", "bull 1" (or "bull R1"), "V 90"
// or "V 60 0.2" (the angle, then the tip's flat). Lines without a T word or a D are passed
// over. False with *error naming the line of a size that cannot be a tool's.
bool ncReadToolTable(QByteArrayView text, NcCutterTable &table, QString *error);

// What a comment states of a tool, in the forms posts write:
//   (T1 D=6.0 CR=0 - ZMIN=-12 - flat end mill)   the tool's name, D= and CR= (a corner radius
//                                                 of half the diameter is a ball, less a bull)
//   (TOOL/MILL,6,0,50,0)                          APT: diameter, corner radius, ...
//   ( T1 : 3.175 )                                a tool list: the name, a colon, the diameter
//   (T3 ENDMILL, DIAMETER = 0.25)                 DIAMETER, DIA, DRILL SIZE, BIT SIZE, TOOL SIZE,
//   (MSG, Change tool bit to drill size 0.6 mm)   with an optional unit (mm, inch, in, ")
// and "ball" or "bull" in its words for a shape with no corner radius given. `tool` is the
// number the comment must name at its start ("T1"), or -1 for a comment that need not name
// one (it stands next to the tool change). Given in `units` (the program's, unless the
// comment names one); nothing where the comment states no size.
std::optional<NcCutter> ncCutterInComment(QByteArrayView comment, qint64 tool, NcUnits units);

// Each tool's cutter as the program's comments state it (diameter 0 where none does): a
// comment between the tool change before it and its own change (through the change's block)
// that states a size, else one anywhere in the program that names the tool first. `changes`
// are the blocks that change the tool, with the tool each takes.
QList<NcCutter> ncCuttersInComments(QByteArrayView text, const QList<NcBlock> &blocks,
                                    const QList<NcTool> &tools,
                                    const QList<std::pair<qint32, qint32>> &changes, NcUnits units);

// Why a cutter cannot sweep (a V with no angle, a corner radius past the radius); empty when
// it can.
QString ncCutterProblem(const NcCutter &cutter);

// How far from its axis a cutter reaches going `depth` into the stock: its radius, or for a V
// with no diameter as far as its flanks rise over that depth; never beyond the largest tool.
double ncCutterReach(const NcCutter &cutter, double depth, NcUnits units);

// "flat 6 mm", "bull 10 mm r1", "v 90° flat 0.2"
QString ncCutterText(const NcCutter &cutter, NcUnits units);
