#pragma once
// dsp::prewarp: the bilinear transform's frequency factor w = 1 / tan(π·fc / fs) shared
// by the prototype-designed sections.

#include <cmath>
#include <numbers>

namespace dsp {

// fc is kept inside (1e-6·fs, 0.4999·fs): at or above half the rate tan() turns
// negative or infinite and the section would be unstable; at 0 it is infinite.
inline double prewarp(double fc, double fs)
{
    if (!(fs > 0.0) || !std::isfinite(fs)) {
        fs = 44100.0;
    }
    const double lo = 1e-6 * fs;
    const double hi = 0.4999 * fs;
    const double f = (fc > lo) ? (fc < hi ? fc : hi) : lo;  // NaN → lowest
    return 1.0 / std::tan(std::numbers::pi * f / fs);
}

}  // namespace dsp
