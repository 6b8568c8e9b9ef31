#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Numbers as written ("-012.50", "+.5", "1" and 400 zeros), compared as decimals. A double holds
// a number of up to 15 significant digits closely enough for a tolerance; longer ones it rounds
// (99999999999999999999 and ...98 are the same double) or cannot hold at all (1 and 400 zeros),
// and those are compared here, digit by digit.
namespace NcDecimal {

// Whether the number has more significant digits than a double keeps apart.
bool isWide(QByteArrayView number);

// |a - b|, normalised as ncNormalNumber writes numbers: "1", "0.001", "0".
QByteArray difference(QByteArrayView a, QByteArrayView b);

// |a - b| as the nearest double; infinity past the largest double.
double differenceValue(QByteArrayView a, QByteArrayView b);

// Whether |a - b| is at most the tolerance, read as the shortest decimal that gives its double
// (0.001 is 0.001, not the binary number nearest it).
bool within(QByteArrayView a, QByteArrayView b, double tolerance);

// within() for the shortest decimals of two doubles: the decimals they were read from, where
// those had no more digits than a double keeps apart.
bool withinAsRead(double a, double b, double tolerance);

} // namespace NcDecimal
