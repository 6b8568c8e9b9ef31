#pragma once

#include "ncblocks.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <cmath>

// The motion model: a program read block by block as a control reads it, each block given its
// resolved effect. Plain data, so the summary, the motion comparison, the toolpath view and the
// tests all read the same thing and compute nothing of their own.

struct NcPoint
{
    double x = 0;
    double y = 0;
    double z = 0;
    bool operator==(const NcPoint &) const = default;
};

enum class NcUnits : quint8 { Millimetre, Inch };

// One move of the tool, in the program's own unit and in work coordinates (offsets noted, not
// applied). A block gives none, one or several moves (a drilling cycle gives several).
struct NcMove
{
    enum Kind : quint8 {
        Rapid, // G0, and a cycle's rapid legs
        Feed, // G1, and a cycle's feed legs
        ArcCw, // G2
        ArcCcw, // G3
        Machine, // G28, G30, G53: in machine coordinates, not part of the drawn path
    };
    Kind kind = Rapid;
    quint8 plane = 17; // 17 (XY), 18 (ZX), 19 (YZ): the arc's plane
    qint32 block = -1; // index into NcMotion::blocks
    NcPoint start;
    NcPoint end;
    NcPoint centre; // arcs only; the coordinate along the plane's normal is start's
    qint32 turns = 0; // arcs only: extra full turns (P on G2/G3), 0 for the usual arc
    double length = 0; // along the path, helix included
    // How far A, B and C turn, in degrees (the root of their squares): a move of the rotary
    // axes alone is timed by this, its feed being in degrees per minute.
    double rotary = 0;
    // Length of this move's kind that a count beyond the budget left undrawn (pecks, repeats,
    // turns): counted in the figures, not in the path.
    double undrawn = 0;
    double feed = 0; // programmed feed in units per minute (G94); 0 when none is set
    qint32 tool = -1; // index into NcMotion::tools, -1 before any tool

    bool isArc() const { return kind == ArcCw || kind == ArcCcw; }
    double totalLength() const { return length + undrawn; }
    bool isCut() const { return kind == Feed || isArc(); }
    // A move to where the tool already stands, rotary axes included: no move at all.
    bool isNoOp() const { return !isArc() && rotary == 0 && undrawn == 0 && start == end; }
    // What the feed is applied to: the path, or the rotary axes' turn when only they move.
    double travel() const { return totalLength() > 0 ? totalLength() : rotary; }
};

// What a block does once the modal state is applied: what the motion comparison compares.
struct NcBlockEffect
{
    enum Status : quint8 {
        Interpreted, // read; it may or may not move
        NotInterpreted, // macros, O words, IF/WHILE, vendor cycles, $ commands: read past
        NotRun, // after M2 or M30: a control has ended the program there
    };
    Status status = Interpreted;
    quint8 motion = 0; // the motion mode in force: 0, 1, 2, 3, or 80 (none, after G80) or 81–89
    NcPoint end; // where the tool stands after the block (work coordinates)
    double a = 0, b = 0, c = 0; // rotary axes after the block, as values
    double feed = 0;
    double spindle = 0; // S, with its sign: positive M3, negative M4, 0 when stopped (M5)
    qint32 tool = -1; // index into NcMotion::tools of the tool in the spindle
    quint8 coolant = 0; // bit 0 mist (M7), bit 1 flood (M8); M9 clears both
    double dwell = 0; // G4 P in seconds, 0 for none
    qint32 firstMove = 0; // the block's moves are moves[firstMove, firstMove + moveCount)
    qint32 moveCount = 0;
    quint8 plane = 17; // 17, 18 or 19 in force
    quint8 feedMode = 94; // 94 units per minute, 93 inverse time, 95 per revolution
    quint8 retract = 98; // a cycle's retract: 98 to the level it started from, 99 to R
    bool incremental = false; // G91 in force
    // Some words not interpreted (an unknown G or M code that takes no axis words): the rest
    // of the block is applied, and the block is listed.
    bool partly = false;
    qint16 workOffset = 540; // G54 as 540, G59.1 as 591: noted, not applied
    quint8 compensation = 40; // G40, G41, G42: noted, not applied
    qint16 compensationOffset = 0; // D with G41/G42
    qint16 lengthOffset = 0; // H with G43 in force (-1: G43 with no H), 0 with G49
    bool toolChange = false; // the block changes the tool (M6, or a T where no M6 is written)
    bool programEnd = false; // M2 or M30
    bool stop = false; // M0 or M1
};

struct NcTool
{
    QByteArray name; // as written: "T3", "T0101"
    qint32 firstBlock = -1; // the block of its tool change (or its first use)
};

struct NcMotionWarning
{
    qint32 block = -1;
    QString text; // "arc end is 0.013 off its circle"
};

struct NcMotion
{
    QByteArrayView text; // the caller keeps it alive
    QList<NcBlock> blocks; // as ncBlocks(text) gives them
    QList<NcBlockEffect> effects; // one per block
    QList<NcMove> moves; // in program order
    QList<NcTool> tools; // in order of first use
    QList<qint32> notInterpreted; // block indices, in order
    QList<NcMotionWarning> warnings;
    NcUnits units = NcUnits::Millimetre; // the first G20/G21 written, millimetres unless stated
    bool unitsWritten = false; // a G20 or G21 is written; else mm, the control's power-up unit
    qint32 endBlock = -1; // the block of the M2 or M30 that ends the program, -1 for none
    bool usesRotary = false; // A, B or C written anywhere
    // A later G20/G21 that differs from the first: its figures are converted to the first.
    bool unitsConverted = false;

    QByteArrayView blockText(qint32 block) const
    {
        return text.sliced(blocks[block].start, blocks[block].length);
    }
};

// Reads a whole program (UTF-8, any line ends). Never stops on a bad block: it is listed as not
// interpreted, and reading goes on with the state it has.
NcMotion ncMotion(QByteArrayView text);

// The settings noted, not applied, as the reports name them: "G59.1", "G41 D1", "G43 H2",
// "G49".
QByteArray ncWorkOffsetName(qint16 code);
QByteArray ncCompensationName(const NcBlockEffect &effect);
QByteArray ncLengthOffsetName(const NcBlockEffect &effect);

// The unit's name as the summary writes it: "mm" or "inch".
QString ncUnitsName(NcUnits units);

// The smallest and largest X Y Z a move reaches: its ends, and an arc's extreme points inside
// its sweep.
void ncMoveExtents(const NcMove &move, NcPoint &low, NcPoint &high);

// The angle an arc turns through, in radians, full turns included; 0 for a straight move.
double ncArcSweep(const NcMove &move);

// The point a fraction t (0 to 1) along a move, helix included.
NcPoint ncMovePoint(const NcMove &move, double t);

inline double ncDistance(const NcPoint &a, const NcPoint &b)
{
    const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Points along an arc (its start excluded, its end included), no further than maxError from the
// true arc; straight moves give their end alone.
void ncMovePolyline(const NcMove &move, double maxError, QList<NcPoint> &out);
