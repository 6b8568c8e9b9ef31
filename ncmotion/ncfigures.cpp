#include "ncfigures.h"

#include "ncmotion.h"
#include "ncreport.h"

#include <cmath>

namespace {

double scale(int decimals)
{
    static constexpr double powers[] = {1, 10, 100, 1000, 10000};
    return powers[decimals];
}

// Beyond this a double has no bits left after the point to round, and the scaled value would
// leave the range where rounding is exact.
constexpr double kWhole = 4503599627370496.0; // 2^52

} // namespace

namespace NcFigures {

int decimals(NcFigure kind, NcUnits units)
{
    switch (kind) {
    case NcFigure::Length:
        return units == NcUnits::Inch ? 4 : 3;
    case NcFigure::Angle:
    case NcFigure::Rate:
        return 3;
    case NcFigure::Seconds:
        return 1;
    case NcFigure::Count:
        break;
    }
    return 0;
}

double rounded(double value, NcFigure kind, NcUnits units)
{
    const double s = scale(decimals(kind, units));
    if (!(std::abs(value) * s < kWhole))
        return value;
    const double r = std::round(value * s) / s;
    return r == 0 ? 0 : r;
}

bool differ(double a, double b, NcFigure kind, NcUnits units)
{
    if (a == b)
        return false;
    const double d = std::abs(a - b);
    if (!std::isfinite(d))
        return true; // an infinity against anything else, or a NaN
    // Both: a difference under the last decimal is none, and neither is one whose two figures
    // read the same once shown (7.94 s and 7.86 s are 7.9 s both).
    return rounded(d, kind, units) != 0 && rounded(a, kind, units) != rounded(b, kind, units);
}

namespace {

bool pastShown(double value, NcFigure kind)
{
    return kind == NcFigure::Seconds && !(std::abs(value) < kNcLongestShownSeconds);
}

QString pastShownText(double value)
{
    return value < 0 ? QStringLiteral("-more than 10,000 h") : QStringLiteral("more than 10,000 h");
}

} // namespace

QString fixed(double value, NcFigure kind, NcUnits units)
{
    if (pastShown(value, kind))
        return pastShownText(value);
    return QString::number(rounded(value, kind, units), 'f', decimals(kind, units));
}

QString shortest(double value, NcFigure kind, NcUnits units)
{
    if (pastShown(value, kind))
        return pastShownText(value);
    return QString::fromUtf8(NcReport::number(rounded(value, kind, units)));
}

} // namespace NcFigures
