/*
 * Implements MediaTime's conversions and arithmetic. Every change of timescale goes through
 * rescale, which multiplies before dividing in 128 bits so the product cannot overflow, rounds
 * halves away from zero and clamps the result to the int64 range; comparison avoids rescaling
 * altogether by using exact cross products.
 */
#include "media/MediaTime.h"

#include <cmath>
#include <limits>

namespace movara {

namespace {

// a * b / c rounded half away from zero, in 128 bits, saturated to int64.
int64_t rescale(int64_t a, int64_t b, int64_t c)
{
    __int128 n = static_cast<__int128>(a) * b;
    __int128 q = n / c;
    __int128 r = n % c;
    // The remainder's sign follows n; a remainder of at least half the divisor moves the quotient
    // one step away from zero: 7 × 1 ÷ 2 gives q 3, r 1, twice 2 ≥ 2, so 4, and −7 gives −4. Every
    // caller passes a positive c.
    if (r != 0) {
        __int128 twice = r < 0 ? -2 * r : 2 * r;
        if (twice >= c)
            q += (n < 0) ? -1 : 1;
    }
    if (q > std::numeric_limits<int64_t>::max())
        return std::numeric_limits<int64_t>::max();
    if (q < std::numeric_limits<int64_t>::min())
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(q);
}

} // namespace

double MediaTime::seconds() const
{
    if (!isValid())
        return std::numeric_limits<double>::quiet_NaN();
    return static_cast<double>(value) / timescale;
}

int64_t MediaTime::milliseconds() const
{
    if (!isValid())
        return 0;
    return rescale(value, 1000, timescale);
}

MediaTime MediaTime::fromSeconds(double s, int32_t scale)
{
    if (!std::isfinite(s) || scale <= 0)
        return invalid();
    const double units = std::round(s * scale); // std::round: halves away from zero
    // Units beyond about ±9.2e18 do not fit in int64, so they give an invalid time instead of an
    // out-of-range cast.
    if (units >= 9.2e18 || units <= -9.2e18)
        return invalid();
    return MediaTime(static_cast<int64_t>(units), scale);
}

MediaTime MediaTime::convertScale(int32_t newTimescale) const
{
    if (!isValid() || newTimescale <= 0)
        return invalid();
    if (newTimescale == timescale)
        return *this;
    return MediaTime(rescale(value, newTimescale, timescale), newTimescale);
}

std::strong_ordering operator<=>(const MediaTime &a, const MediaTime &b)
{
    // false <=> true puts an invalid time before a valid one; two invalid times compare equal
    // whatever their values.
    if (!a.isValid() || !b.isValid())
        return a.isValid() <=> b.isValid();
    const __int128 l = static_cast<__int128>(a.value) * b.timescale;
    const __int128 r = static_cast<__int128>(b.value) * a.timescale;
    return l <=> r;
}

MediaTime operator+(const MediaTime &a, const MediaTime &b)
{
    if (!a.isValid() || !b.isValid())
        return MediaTime::invalid();
    const int32_t scale = a.timescale >= b.timescale ? a.timescale : b.timescale;
    // Rescaling to the larger timescale is exact when the smaller divides it: 1/30 + 1/600 becomes
    // 20/600 + 1/600 = 21/600.
    return MediaTime(a.convertScale(scale).value + b.convertScale(scale).value, scale);
}

MediaTime operator-(const MediaTime &a, const MediaTime &b)
{
    if (!a.isValid() || !b.isValid())
        return MediaTime::invalid();
    const int32_t scale = a.timescale >= b.timescale ? a.timescale : b.timescale;
    return MediaTime(a.convertScale(scale).value - b.convertScale(scale).value, scale);
}

} // namespace movara
