#include "ncreportbuffer.h"

#include <charconv>
#include <cmath>

void NcReportBuffer::appendInteger(qint64 value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    append(QByteArrayView(digits, end - digits));
}

void NcReportBuffer::appendNumber(double value)
{
    // The shortest decimal of at most nine places that the value is, but for the hair by which
    // a difference of two decimal values misses its binary image: 1761.172 - 1761.171 is
    // written 0.001, not 0.000999999999976.
    static const double powers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    for (int places = 0; places < 10 && std::isfinite(value); ++places) {
        const double scaled = value * powers[places];
        if (std::fabs(scaled) >= 1e15)
            break;
        const double whole = std::nearbyint(scaled);
        if (std::fabs(scaled - whole) > 1e-6 || (whole == 0 && value != 0))
            continue;
        const qint64 n = qint64(whole);
        if (n < 0)
            append('-');
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, n < 0 ? -n : n).ptr;
        const qsizetype length = end - digits;
        if (places == 0) {
            append(QByteArrayView(digits, length));
            return;
        }
        // Digits before the point, then the places, zeros first where the value is below one.
        if (length > places) {
            append(QByteArrayView(digits, length - places));
        } else {
            append('0');
        }
        append('.');
        for (qsizetype i = length; i < places; ++i)
            append('0');
        append(QByteArrayView(digits + std::max<qsizetype>(0, length - places),
                              std::min<qsizetype>(length, places)));
        return;
    }
    // Very small, very large, or with more places than a program writes: as printf's %g would.
    append(QByteArray::number(value, 'g', 12));
}
