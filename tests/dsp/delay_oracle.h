#pragma once
// Test oracle for the delay line: the plain scalar cubic Lagrange read of one channel of
// an interleaved circular history, c0·t0 + c1·t1 + c2·t2 + c3·t3, in double.

#include "dsp/fractional_delay.h"

#include <cstddef>
#include <vector>

namespace dsptest {

// history[k] is the frame written k + 1 writes ago (history[0] the newest). The value at
// `delay` samples, as the line defines it: taps whole .. whole − 3 behind the next write.
inline double lagrange_oracle(const std::vector<float>& history, float delay)
{
    const dsp::SplitDelay s = dsp::split_delay(delay);
    const dsp::LagrangeTaps c = dsp::lagrange_coefficients(s.fraction);
    double v = 0.0;
    for (int k = 0; k < 4; ++k) {
        v += static_cast<double>(c[k]) * history[static_cast<std::size_t>(s.whole - 1 - k)];
    }
    return v;
}

}  // namespace dsptest
