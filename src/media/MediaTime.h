#pragma once
// A point or a span on a media timeline: a 64-bit count of units and a
// 32-bit number of units per second. A video track's timescale is its
// stream time base, so frame times are exact; conversions between scales
// round halves away from zero.
//
// Value type; no shared state, usable on any thread.

#include <cstdint>
#ifndef Q_MOC_RUN
#include <compare>
#endif

namespace movara {

struct MediaTime
{
    int64_t value = 0;
    int32_t timescale = 0; // 0 (or negative) marks an invalid time

    constexpr MediaTime() = default;
    constexpr MediaTime(int64_t v, int32_t scale) : value(v), timescale(scale) {}

    static constexpr MediaTime zero() { return MediaTime(0, 1); }
    static constexpr MediaTime invalid() { return MediaTime(); }

    constexpr bool isValid() const { return timescale > 0; }

    // value ÷ timescale; NaN for an invalid time.
    double seconds() const;

    // Whole milliseconds: rescaled to timescale 1000, halves away from zero.
    // An invalid time gives 0.
    int64_t milliseconds() const;

    // A time of timescale 1000.
    static MediaTime fromMilliseconds(int64_t ms) { return MediaTime(ms, 1000); }

    // The nearest time of the given timescale (halves away from zero);
    // NaN and infinities give an invalid time.
    static MediaTime fromSeconds(double seconds, int32_t timescale);

    // The same instant in another timescale, halves away from zero.
    // An invalid time stays invalid.
    MediaTime convertScale(int32_t newTimescale) const;

#ifndef Q_MOC_RUN
    // Exact comparison across timescales (128-bit cross products).
    // Invalid times order before every valid time and equal each other.
    friend std::strong_ordering operator<=>(const MediaTime &a, const MediaTime &b);
    friend bool operator==(const MediaTime &a, const MediaTime &b)
    {
        return (a <=> b) == std::strong_ordering::equal;
    }
#endif

    // Sum and difference, in the larger of the two timescales (exact when
    // one timescale divides the other, else rounded half away from zero).
    friend MediaTime operator+(const MediaTime &a, const MediaTime &b);
    friend MediaTime operator-(const MediaTime &a, const MediaTime &b);
};

} // namespace movara
