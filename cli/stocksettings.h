#pragma once

#include "ncstock.h"

#include <QByteArray>
#include <QString>

// What velkor-diff --stock was asked for; the values in the first program's unit.
struct StockSettings
{
    // --stock X0:100,Y0:50,Z-20:0: the axes given; the others as the default box has them
    NcStockBox box;
    bool boxGiven[3] = {false, false, false};
    double cell = 0; // --stock-resolution; 0: the default
    double tolerance = -1; // --stock-tolerance; -1: the default
    NcCutterTable tools; // --tool, by tool number
    QString toolTable; // --tool-table
    QString picture; // --stock-picture
    QByteArray rawPicture; // its name's bytes, where they do not survive being read as text
};
