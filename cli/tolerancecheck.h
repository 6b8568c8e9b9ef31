#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// The addresses that --tolerance specs name ("X,Y,Z=0.001"; a bare value names none) and
// neither program uses, in letter case as the tolerance folds it, each once, in the order named.
// Someone who wrote XYZ=0.1 for X, Y and Z gets no tolerance, and is told.
QStringList unusedToleranceAddresses(const QStringList &specs, QByteArrayView text1,
                                     QByteArrayView text2);
