/*
 * Builds the shared saturation table once, on the first table() call. It takes the exact curve at
 * the 33 whole knots from -16 to 16, estimates each knot's slope numerically, and fits Hermite
 * segments through them.
 */
#include "dsp/disto_curve.h"

#include <cmath>
#include <numbers>

namespace dsp {

double DistoCurve::curve(double x)
{
    return x > 0.0 ? std::tanh(x) : (2.0 / std::numbers::pi) * std::atan(std::numbers::pi / 2.0 * x);
}

DistoCurve::DistoCurve()
{
    double y[k_segments + 1];
    double d[k_segments + 1];
    for (int k = 0; k <= k_segments; ++k) {
        const double x = k - 16.0;
        y[k] = curve(x);
        // A central difference: the two points lie 1/1024 apart, hence the ×1024.
        d[k] = (curve(x + 1.0 / 2048.0) - curve(x - 1.0 / 2048.0)) * 1024.0;
    }
    segments_.build_hermite(-16.0, y, d);
    low_limit_ = static_cast<float>(curve(-16.0));
    high_limit_ = static_cast<float>(curve(16.0));
}

const DistoCurve& DistoCurve::table()
{
    static const DistoCurve instance;
    return instance;
}

}  // namespace dsp
