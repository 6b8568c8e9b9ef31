#pragma once

#include "ncmotion.h"
#include "ncwords.h"

#include <QByteArray>
#include <QList>
#include <QString>

// What a control remembers from block to block. Positions are in the program's unit and in
// work coordinates: offsets are noted, never applied.
struct NcModalState
{
    quint8 motion = 0; // 0 to 3, 80 none, 73 and 81 to 89 a cycle
    quint8 plane = 17;
    bool incremental = false; // G91
    bool arcAbsolute = false; // G90.1: I J K are positions, not offsets from the start
    bool unitsKnown = false; // a G20 or G21 has been read
    // The first G20/G21 anywhere in the program (found before reading): its figures are in it.
    NcUnits programUnits = NcUnits::Millimetre;
    // The one now in force: a control starts in mm until the program says otherwise.
    NcUnits blockUnits = NcUnits::Millimetre;
    bool ended = false; // M2 or M30 has been read: nothing after it runs
    bool diameter = false; // G7: X words are diameters, the tool goes to half of them
    bool retractWritten = false; // a G98 or G99 has been read
    quint8 compensation = 40;
    qint16 compensationOffset = 0;
    qint16 lengthOffset = 0;
    // Warnings given once in a program.
    enum Said : quint8 { SaidRetract = 1, SaidPowerUpUnits = 2, SaidNotRun = 4 };
    quint8 said = 0;
    quint8 feedMode = 94;
    double feed = 0; // in the program's unit
    double speed = 0; // S as written, without sign
    qint8 direction = 0; // 1 M3, -1 M4, 0 stopped
    quint8 coolant = 0;
    qint32 tool = -1; // index into the program's tools
    QByteArrayView selected; // the T word last read, "T3", waiting for M6
    qint16 workOffset = 540;
    quint8 retract = 98;
    double cycleR = 0; // a cycle's R level, Z depth, peck Q and dwell P, kept between blocks
    double cycleZ = 0;
    double cycleQ = 0;
    double cycleP = 0;
    // The level the tool stood at when the run of cycle blocks began: G98 returns to it, and a
    // G91 R counts from it.
    double cycleStart = 0;
    NcPoint position;
    double a = 0, b = 0, c = 0;
    // The moves the program's counts (pecks, repeats, turns) may still make; see ncbounds.h.
    qint64 countBudget = 0;
};

// The G and M codes the model reads (a G code as ten times its value, G64.1 as 641).
bool ncKnownG(qint16 code);
bool ncKnownM(qint16 code);

// The words of a block that are not interpreted, as the key of a text: the unknown codes of a
// block that is partly interpreted, by value ("G61 M100").
QByteArray ncUnknownCodes(const NcWords &words);

// Finds or adds a tool by its T word, for the index a state keeps.
class NcToolTable
{
public:
    virtual ~NcToolTable() = default;
    virtual qint32 toolIndex(QByteArrayView written, qint32 block) = 0;
};

// What one block does to the state: the new state, the block's effect (its moves' place left
// for the caller to fill) and its moves, appended. A pure function of the previous state and
// the block's words; only the tool table learns of new tools. lathe: no M6 is written in the
// program, so a T word changes the tool itself.
struct NcStep
{
    NcModalState state;
    NcBlockEffect effect;
};
NcStep ncStep(const NcModalState &previous, const NcWords &words, qint32 block, bool lathe,
              NcToolTable &tools, QList<NcMove> &moves, QList<QString> &warnings);

// The effect of a block that is not interpreted: the state stays as it was.
NcBlockEffect ncEffectOf(const NcModalState &state);

// The axes of a plane as indices into a point: the plane's first and second axis, then its
// normal. G17: X Y Z; G18: Z X Y; G19: Y Z X.
struct NcPlaneAxes
{
    int first;
    int second;
    int normal;
};
NcPlaneAxes ncPlaneAxes(quint8 plane);
double &ncAxis(NcPoint &p, int axis);
double ncAxis(const NcPoint &p, int axis);
