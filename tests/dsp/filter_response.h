#pragma once
// Frequency responses for the filter tests: the digital sections' transfer functions on
// the unit circle and the analog prototypes they come from.

#include <cmath>
#include <complex>
#include <numbers>

namespace filter_test {

using cd = std::complex<double>;

inline cd unit(double f, double fs)
{
    return std::polar(1.0, -2.0 * std::numbers::pi * f / fs);  // z^-1
}

inline double biquad_gain(double b0, double b1, double b2, double a1, double a2, double f, double fs)
{
    const cd zi = unit(f, fs);
    return std::abs((b0 + b1 * zi + b2 * zi * zi) / (1.0 + a1 * zi + a2 * zi * zi));
}

// The analog prototype at the frequency the bilinear transform maps f to (s = jΩ with
// Ω = tan(π f / fs) / tan(π fc / fs)).
inline double analog_gain(double p0, double p1, double p2, double r0, double r1, double r2, double f, double fc, double fs)
{
    const double omega = std::tan(std::numbers::pi * f / fs) / std::tan(std::numbers::pi * fc / fs);
    const cd s(0.0, omega);
    return std::abs((p0 + p1 * s + p2 * s * s) / (r0 + r1 * s + r2 * s * s));
}

// Steady-state amplitude of a sine of frequency f through `process` (per-sample call).
template <typename Process>
double sine_amplitude(Process&& process, double f, double fs)
{
    const int settle = static_cast<int>(fs * 0.5);
    const int measure = static_cast<int>(fs * 0.25);
    double peak = 0.0;
    for (int i = 0; i < settle + measure; ++i) {
        const double y = process(static_cast<float>(std::sin(2.0 * std::numbers::pi * f * i / fs)));
        if (i >= settle) {
            peak = std::fmax(peak, std::fabs(y));
        }
    }
    return peak;
}

}  // namespace filter_test
