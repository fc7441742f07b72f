#include "economy/TimeSpan.h"

#include <cmath>

TimeSpan TimeSpan::FromUnits(double value, std::int64_t ticksPerUnit) {
    double ticks = std::round(value * static_cast<double>(ticksPerUnit));
    // Out-of-range values (and NaN) stop at the ends rather than being undefined.
    if (!(ticks < 9.2233720368547758e18)) return ticks != ticks ? Zero : MaxValue;
    if (ticks < -9.2233720368547758e18) return MinValue;
    return TimeSpan(static_cast<std::int64_t>(ticks));
}
