/*
 * Does exact arithmetic on numbers held as decimal text, so that no digit is lost to rounding.
 * Numbers are normalised and split at the point, padded to digit strings of equal length, then
 * added or subtracted a digit at a time as on paper. The tolerance test turns its double into
 * decimal text and compares that with the exact difference, so both sides of the test are
 * decimals. Doubles can enter the same path by being written out first, and only the conversion of
 * a difference back to a double rounds.
 */
#include "ncdecimal.h"

#include "nccanonical.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr qsizetype kDoubleDigits = 15;

// A normalised number apart: its sign, and its digits with the point's place.
struct Parts
{
    bool negative = false;
    QByteArray integer; // no leading zeros; empty for 0
    QByteArray fraction; // no trailing zeros
};

Parts partsOf(QByteArrayView number)
{
    const QByteArray normal = ncNormalNumber(number);
    Parts parts;
    QByteArrayView rest = normal;
    if (rest.startsWith('-')) {
        parts.negative = true;
        rest = rest.sliced(1);
    }
    const qsizetype point = rest.indexOf('.');
    parts.integer = (point < 0 ? rest : rest.first(point)).toByteArray();
    // With a lone 0 emptied, the integer part's length gives its magnitude: 0.5 has length 0 and
    // 1.5 has length 1.
    if (parts.integer == "0")
        parts.integer.clear();
    if (point >= 0)
        parts.fraction = rest.sliced(point + 1).toByteArray();
    return parts;
}

// The digits of both, the points lined up: as many integer and fraction digits in each.
void lineUp(const Parts &a, const Parts &b, std::string &x, std::string &y, qsizetype &fraction)
{
    // For 12.5 and 0.125 this gives "12500" and "00125" with fraction 3.
    const qsizetype integer = std::max(a.integer.size(), b.integer.size());
    fraction = std::max(a.fraction.size(), b.fraction.size());
    auto digits = [&](const Parts &p) {
        std::string d(size_t(integer - p.integer.size()), '0');
        d.append(p.integer.constData(), size_t(p.integer.size()));
        d.append(p.fraction.constData(), size_t(p.fraction.size()));
        d.append(size_t(fraction - p.fraction.size()), '0');
        return d;
    };
    x = digits(a);
    y = digits(b);
}

// x - y for digit strings of one length, x >= y.
std::string subtract(const std::string &x, const std::string &y)
{
    std::string r(x.size(), '0');
    int borrow = 0;
    for (size_t k = x.size(); k-- > 0;) {
        int d = (x[k] - '0') - (y[k] - '0') - borrow;
        // 3 - 5 gives -2: the digit written is 8 and the next place lends 1.
        borrow = d < 0;
        r[k] = char('0' + (d + 10) % 10);
    }
    return r;
}

std::string add(const std::string &x, const std::string &y)
{
    // One place more than the inputs, for the last carry: "99" + "01" is "100".
    std::string r(x.size() + 1, '0');
    int carry = 0;
    for (size_t k = x.size(); k-- > 0;) {
        const int d = (x[k] - '0') + (y[k] - '0') + carry;
        carry = d / 10;
        r[k + 1] = char('0' + d % 10);
    }
    r[0] = char('0' + carry);
    return r;
}

// Two normalised numbers of no sign compared: <0, 0 or >0.
int compareMagnitudes(QByteArrayView a, QByteArrayView b)
{
    const Parts pa = partsOf(a);
    const Parts pb = partsOf(b);
    // Without leading zeros, the longer integer part is the larger number.
    if (pa.integer.size() != pb.integer.size())
        return pa.integer.size() < pb.integer.size() ? -1 : 1;
    std::string x;
    std::string y;
    qsizetype fraction = 0;
    lineUp(pa, pb, x, y, fraction);
    // Strings of equal length sort as their numbers do.
    return x.compare(y);
}

} // namespace

namespace NcDecimal {

bool isWide(QByteArrayView number)
{
    qsizetype i = 0;
    if (i < number.size() && (number[i] == '+' || number[i] == '-'))
        ++i;
    while (i < number.size() && number[i] == '0')
        ++i;
    qsizetype integer = 0;
    for (; i < number.size() && number[i] != '.'; ++i)
        ++integer;
    qsizetype fraction = 0; // up to its last digit that is not 0
    // Without a point, i is already at the end and the loop does not run. "-012.50" counts 2 + 1
    // digits, as the last 0 adds nothing.
    for (qsizetype k = i + 1, n = 0; k < number.size(); ++k) {
        ++n;
        if (number[k] != '0')
            fraction = n;
    }
    // 0.000123: the zeros after the point count too, for how small a number a double must hold.
    return integer + fraction > kDoubleDigits;
}

QByteArray difference(QByteArrayView a, QByteArrayView b)
{
    const Parts pa = partsOf(a);
    const Parts pb = partsOf(b);
    std::string x;
    std::string y;
    qsizetype fraction = 0;
    lineUp(pa, pb, x, y, fraction);
    std::string d;
    // Opposite signs make the distance the sum of the magnitudes: 2 and -3 are 5 apart.
    if (pa.negative != pb.negative)
        d = add(x, y);
    else
        d = x >= y ? subtract(x, y) : subtract(y, x);
    // Counted from the end, because add() returns one digit more than subtract().
    d.insert(d.size() - size_t(fraction), 1, '.');
    return ncNormalNumber(QByteArrayView(d.data(), qsizetype(d.size())));
}

double differenceValue(QByteArrayView a, QByteArrayView b)
{
    const QByteArray d = difference(a, b);
    double value = 0;
    const auto [end, error] = std::from_chars(d.constData(), d.constData() + d.size(), value);
    // from_chars reports overflow and underflow alike and leaves value untouched, so the integer
    // part tells them apart.
    if (error == std::errc::result_out_of_range)
        return d.startsWith("0.") ? 0 : std::numeric_limits<double>::infinity();
    return value;
}

bool within(QByteArrayView a, QByteArrayView b, double tolerance)
{
    if (!std::isfinite(tolerance))
        return true;
    // Room for any finite double in fixed notation: the longest take under 330 characters.
    char text[400];
    const auto [end, error]
            = std::to_chars(text, text + sizeof text, tolerance, std::chars_format::fixed);
    if (error != std::errc())
        return false;
    return compareMagnitudes(difference(a, b), QByteArrayView(text, end - text)) <= 0;
}

bool withinAsRead(double a, double b, double tolerance)
{
    // 1.1 and 1 become "1.1" and "1", exactly 0.1 apart and so within 0.1, whereas subtracting the
    // doubles gives slightly more than 0.1.
    char text1[400];
    char text2[400];
    const auto [end1, error1]
            = std::to_chars(text1, text1 + sizeof text1, a, std::chars_format::fixed);
    const auto [end2, error2]
            = std::to_chars(text2, text2 + sizeof text2, b, std::chars_format::fixed);
    if (error1 != std::errc() || error2 != std::errc())
        return false;
    return within(QByteArrayView(text1, end1 - text1), QByteArrayView(text2, end2 - text2),
                  tolerance);
}

} // namespace NcDecimal
