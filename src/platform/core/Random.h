#pragma once
// Seedable random source. Whole-number draws are uniform with an exclusive upper bound.
#include <cstdint>

namespace qv {

class Random {
public:
    static void InitState(uint64_t seed);
    // Uniform in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // Uniform in [0, 1].
    static float value();
};

}  // namespace qv
