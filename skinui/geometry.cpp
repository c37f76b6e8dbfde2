#include "skinui/geometry.h"

#include <cmath>
#include <limits>

namespace skinui::detail {

// The input is clamped first so the 64-bit conversion is always defined.
std::int32_t halved_round_checked(double v, double bias)
{
    if (std::isnan(v)) {
        return 0;
    }
    constexpr double k_lo = std::numeric_limits<std::int32_t>::min();
    constexpr double k_hi = std::numeric_limits<std::int32_t>::max();
    v = std::clamp(v, k_lo, k_hi);
    const long long twice = std::llrint(2.0 * v + bias);
    const long long r = twice >> 1;
    return static_cast<std::int32_t>(std::clamp<long long>(r, static_cast<long long>(k_lo), static_cast<long long>(k_hi)));
}

}  // namespace skinui::detail
