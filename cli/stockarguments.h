#pragma once

#include "diffarguments.h"

#include <QCommandLineParser>

// The options of velkor-diff --stock: the stock, its resolution and tolerance, the tools and
// the picture.
QList<QCommandLineOption> stockOptions();

// QCommandLineParser has no option with an optional value: a bare --stock, not followed by a
// box, takes the default box.
QStringList withStockValue(QStringList arguments);

bool readStockArguments(const QCommandLineParser &parser, DiffArguments &result, QString *error);

// Reads "X0:100,Y0:50,Z-20:0" (any of the axes, in any order) over `box`; false with *error.
bool readStockBox(const QString &text, NcStockBox &box, bool given[3], QString *error);
