#pragma once

#include "ncmotion.h"

#include <QList>
#include <QString>

#include <optional>

// An arc from start to end in a plane: its centre from I J K (offsets, or positions under
// G90.1) or from R. Fills the move's centre, turns and length; a warning when the end is off
// the circle by more than 0.002 of the unit, or an R cannot reach.
struct NcArcWords
{
    std::optional<double> offset[3]; // I J K as written (converted to the program's unit)
    std::optional<double> radius; // R
    bool centreAbsolute = false;
    std::optional<double> turns; // P as written: the turns begun, P1 the usual arc
    NcUnits units = NcUnits::Millimetre; // the block's unit, which a control's tolerances are in
    double scale = 1; // takes the block's lengths to the program's unit
};
// False where a control refuses the arc and stops (R with I J K, a centre word of an axis out
// of the plane, a G90.1 centre with a word left out, a P that is not a whole number from 1, no
// centre apart from the start, an end further off the circle than a control takes, an R arc
// with no chord or an R too short for it): the warning says why.
bool ncMakeArc(NcMove &move, const NcArcWords &words, QString &warning);

// Draws only the extra turns of an arc that the count budget allows (each costing
// NcCountBudget::perTurn of it); those beyond are left as the move's undrawn length, with a
// warning, so that its length and time still count them.
void ncBoundTurns(NcMove &move, qint64 &budget, QList<QString> &warnings);
