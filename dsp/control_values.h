#pragma once
// Parameter values (double, as the parameters hold them) turned into the settings the
// blocks take: clamped floats and whole-number choices. Pure functions, any thread.

#include <cmath>

namespace dsp {

// x clamped to lo .. hi as a float; a NaN gives lo.
inline float clamp_float(double x, float lo, float hi)
{
    if (!(x >= lo)) {  // also NaN
        return lo;
    }
    return x > hi ? hi : static_cast<float>(x);
}

// Rounds halves up (2.5 gives 3, -2.5 gives -2).
inline int round_half_up(double x)
{
    return static_cast<int>(std::floor(x + 0.5));
}

}  // namespace dsp
