#pragma once

#include <QString>
#include <QtGlobal>

enum class NcUnits : quint8;

// The kinds of figure that the summaries and the motion comparison give. Each is shown to a
// fixed number of decimals, and a difference that rounds to nothing there is no difference:
// the text, the JSON and the exit status all go by the figure as shown.
enum class NcFigure : quint8 {
    Length, // positions, extents, lengths, path deviations: 3 decimals in mm, 4 in inch
    Angle, // A, B and C, in degrees: 3 decimals
    Rate, // feeds in the unit per minute, spindle speeds in turns per minute: 3 decimals
    Seconds, // times: 1 decimal
    Count, // whole numbers
};

// The longest time shown as a number: beyond it a time reads "more than 10,000 h".
inline constexpr double kNcLongestShownSeconds = 10000.0 * 3600;

namespace NcFigures {

int decimals(NcFigure kind, NcUnits units);

// The value as its text shows it: rounded to the figure's decimals, with no -0. A value too
// large to have decimals, or not finite, comes back as it is.
double rounded(double value, NcFigure kind, NcUnits units);

// Whether a and b differ by at least the figure's last decimal, once rounded (so by 0.0005 mm
// or more for a length in mm), and also read differently once each is rounded.
bool differ(double a, double b, NcFigure kind, NcUnits units);

// "10.000": every decimal the figure has. A time beyond kNcLongestShownSeconds (or not finite)
// reads "more than 10,000 h", here and in shortest().
QString fixed(double value, NcFigure kind, NcUnits units);
// "10", "-6.625": the rounded value without trailing zeros.
QString shortest(double value, NcFigure kind, NcUnits units);

} // namespace NcFigures
