/*
 * Draws all numbers from one generator with a fixed starting seed, so runs repeat until InitState
 * reseeds it.
 */
#include "platform/core/Random.h"

#include <random>

namespace qv {
namespace {
std::mt19937_64& Engine() {
    static std::mt19937_64 e(0x5eed5eedULL);
    return e;
}
}  // namespace

void Random::InitState(uint64_t seed) {
    Engine().seed(seed);
}

int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    // This distribution includes both ends, hence the minus 1: Range(0, 3) yields 0, 1 or 2.
    std::uniform_int_distribution<int64_t> d(lo, static_cast<int64_t>(hi) - 1);
    return static_cast<int>(d(Engine()));
}

float Random::Range(float lo, float hi) {
    if (hi <= lo) return lo;
    // The distribution excludes its upper bound, so the bound moves one double above hi to admit
    // hi itself.
    std::uniform_real_distribution<double> d(lo, std::nextafter(static_cast<double>(hi), 1e300));
    return static_cast<float>(d(Engine()));
}

float Random::value() {
    return Range(0.0f, 1.0f);
}

}  // namespace qv
