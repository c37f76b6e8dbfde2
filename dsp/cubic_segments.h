#pragma once
// dsp::CubicSegments: a piecewise cubic table over unit segments, each segment stored as
// the four float coefficients of a polynomial in x itself (not in the local offset), so
// a lookup is one index and ((c3·x + c2)·x + c1)·x + c0. Shared by the LFO sine table
// and the saturation curve.
//
// Usage contract: build once (any thread, before the audio thread reads it) with
// build_hermite from knots and slopes; afterwards read-only and shareable. No allocation.

#include <array>
#include <cstddef>

namespace dsp {

template <std::size_t Segments>
struct CubicSegments {
    static_assert(Segments > 0, "a table needs at least one segment");

    // coef[k] = {c0, c1, c2, c3} for x in [x_first + k, x_first + k + 1).
    std::array<std::array<float, 4>, Segments> coef{};

    // Cubic Hermite interpolants through (x_first + k, y[k]) and (x_first + k + 1, y[k+1])
    // with slopes d[k], d[k+1], expanded in x (computed in double, stored as float).
    void build_hermite(double x_first, const double* y, const double* d)
    {
        for (std::size_t k = 0; k < Segments; ++k) {
            const double x0 = x_first + static_cast<double>(k);
            // Local form in t = x − x0.
            const double a0 = y[k];
            const double a1 = d[k];
            const double a2 = 3.0 * (y[k + 1] - y[k]) - 2.0 * d[k] - d[k + 1];
            const double a3 = 2.0 * (y[k] - y[k + 1]) + d[k] + d[k + 1];
            coef[k][3] = static_cast<float>(a3);
            coef[k][2] = static_cast<float>(a2 - 3.0 * a3 * x0);
            coef[k][1] = static_cast<float>(a1 - 2.0 * a2 * x0 + 3.0 * a3 * x0 * x0);
            coef[k][0] = static_cast<float>(a0 - a1 * x0 + a2 * x0 * x0 - a3 * x0 * x0 * x0);
        }
    }

    // Segment k evaluated at x (x should lie in or next to the segment).
    float eval(std::size_t k, float x) const
    {
        const std::array<float, 4>& c = coef[k];
        return ((c[3] * x + c[2]) * x + c[1]) * x + c[0];
    }
};

}  // namespace dsp
