#include "skinui/geometry.h"

#include <cmath>
#include <limits>

namespace skinui {
namespace {

// Rounds 2v + bias to the nearest even integer and halves it with an arithmetic shift.
// The input is clamped first so the 64-bit conversion is always defined.
std::int32_t halved_round(double v, double bias)
{
    if (std::isnan(v)) {
        return 0;
    }
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    v = std::clamp(v, lo, hi);
    const long long twice = std::llrint(2.0 * v + bias);
    const long long r = twice >> 1;
    return static_cast<std::int32_t>(std::clamp<long long>(r, static_cast<long long>(lo), static_cast<long long>(hi)));
}

}  // namespace

std::int32_t floor_to_int(double v) { return halved_round(v, -0.5); }

std::int32_t nearest_to_int(double v) { return halved_round(v, 0.5); }

}  // namespace skinui
