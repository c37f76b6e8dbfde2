/*
 * Checks the shared DistoCurve table against its closed forms. The positive side is tanh, and the
 * negative side is (2/π)·atan(π/2·x). Inputs beyond ±16 are clamped, and NaN gives 0. The test
 * also checks that segments join at the integer knots and that the shape never falls.
 */
#include "dsp/disto_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

const dsp::DistoCurve& curve = dsp::DistoCurve::table();

TEST(DistoCurve, PointsOfTheCurve)
{
    const double pi = std::numbers::pi;
    const struct {
        float x;
        double y;
        double tol;
    } cases[] = {
        {0.0f, 0.0, 0.0},                                   // silence stays silence
        {1.0f, std::tanh(1.0), 1e-6},                       // ≈ 0.7616 at "Dist Gain" 1
        {-1.0f, -(2 / pi) * std::atan(pi / 2), 1e-6},       // ≈ -0.6391
        {20.0f, std::tanh(16.0), 0.0},
        {-20.0f, (2 / pi) * std::atan(-8 * pi), 0.0},       // ≈ -0.97468
        {16.0f, std::tanh(16.0), 0.0},
        {-16.0f, (2 / pi) * std::atan(-8 * pi), 0.0},
        {1e30f, std::tanh(16.0), 0.0},
        {-INFINITY, (2 / pi) * std::atan(-8 * pi), 0.0},
        {NAN, 0.0, 0.0},
        // Between knots the cubic segments follow the curve to about 1.6 %.
        {0.5f, std::tanh(0.5), 0.01},
        {-0.5f, (2 / pi) * std::atan(-pi / 4), 0.016},
        {2.5f, std::tanh(2.5), 1e-3},
        {-7.25f, (2 / pi) * std::atan(-pi / 2 * 7.25), 1e-3},
    };
    for (const auto& c : cases) {
        // Each tolerance gets 1e-7 more, so the exact cases still allow float rounding.
        EXPECT_NEAR(curve.shape(c.x), c.y, c.tol + 1e-7) << c.x;
    }
    // Not symmetric: the negative half saturates later.
    EXPECT_LT(std::fabs(curve.shape(-0.5f)), curve.shape(0.5f));
    EXPECT_NEAR(curve.low_limit(), -0.97468f, 1e-5f);
}

TEST(DistoCurve, KnotsExactSegmentsJoinAndRise)
{
    for (int k = -15; k <= 15; ++k) {
        const float x = static_cast<float>(k);
        EXPECT_NEAR(curve.shape(x), dsp::DistoCurve::curve(k), 2e-6) << k;
        // The segment on the left reaches the same value.
        EXPECT_NEAR(curve.shape(std::nextafter(x, -100.0f)), curve.shape(x), 3e-6) << k;
    }
    float previous = curve.shape(-16.0f);
    // 3200 steps of 0.01 run from -16 to 16; no value may drop more than 1e-6 below the one
    // before.
    for (int i = 1; i <= 3200; ++i) {
        const float v = curve.shape(-16.0f + i * 0.01f);
        ASSERT_GE(v, previous - 1e-6f) << i;
        previous = v;
    }
    // At 40, well past the clamp, the output is exactly high_limit().
    EXPECT_EQ(curve.shape(40.0f), curve.high_limit());
    EXPECT_EQ(curve.shape(0.0f), 0.0f);
}

}  // namespace
