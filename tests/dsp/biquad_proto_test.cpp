#include "dsp/biquad_lanes.h"
#include "dsp/biquad_proto.h"

#include "tests/dsp/filter_response.h"
#include "tests/dsp/reference_filters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using filter_test::analog_gain;
using filter_test::biquad_gain;

struct Case {
    double p0, p1, p2, r0, r1, r2;
    float fc, fs;
    double tolerance;  // of the response, relative
};

// The comb's resonant bell (k, k, k) / (1, 1/q, 1) at a few resonances, and plain
// low/high/band shapes, at low, middle and near-Nyquist cutoffs and several rates.
const Case kCases[] = {
    {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1000.0f, 44100.0f, 1e-4},                     // R = 0: flat
    {0.917, 0.917, 0.917, 1.0, 1.0 / 1.41421356, 1.0, 1000.0f, 44100.0f, 1e-4},  // R = 0.5
    {0.5, 0.5, 0.5, 1.0, 0.25, 1.0, 20480.0f, 44100.0f, 1e-4},                   // R = 1 (q = 4)
    {1.0, 0.0, 0.0, 1.0, 1.41421356, 1.0, 5000.0f, 192000.0f, 1e-4},
    {0.0, 0.3, 0.0, 1.0, 0.3, 1.0, 3000.0f, 48000.0f, 1e-4},
    // Cutoffs far below the rate put both poles near z = 1, where float coefficients
    // would move them far (the bell below would peak near 1 instead of 2).
    {0.5, 0.5, 0.5, 1.0, 0.25, 1.0, 20.0f, 44100.0f, 1e-4},
    {0.5, 0.5, 0.5, 1.0, 0.25, 1.0, 20.0f, 384000.0f, 1e-4},
    {0.0, 0.0, 1.0, 1.0, 1.0 / 0.75, 1.0, 10.0f, 384000.0f, 1e-4},
};

TEST(BiquadProto, CoefficientsFollowTheBilinearDesign)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "fc " << c.fc << " fs " << c.fs << " p0 " << c.p0 << " r1 " << c.r1);
        BiquadProto f;
        f.set_prototype(c.p0, c.p1, c.p2, c.r0, c.r1, c.r2);
        f.set_sample_rate(c.fs);
        f.set_cutoff(c.fc);
        f.design();

        const double w = 1.0 / std::tan(std::numbers::pi * c.fc / c.fs);
        const double i = 1.0 / (c.r0 + c.r1 * w + c.r2 * w * w);
        const double tol = 1e-12;
        EXPECT_NEAR(f.b0(), (c.p0 + c.p1 * w + c.p2 * w * w) * i, tol * std::fmax(1.0, std::fabs(f.b0())));
        EXPECT_NEAR(f.b1(), 2 * (c.p0 - c.p2 * w * w) * i, tol * std::fmax(1.0, std::fabs(f.b1())));
        EXPECT_NEAR(f.b2(), (c.p0 - c.p1 * w + c.p2 * w * w) * i, tol * std::fmax(1.0, std::fabs(f.b2())));
        EXPECT_NEAR(f.a1(), 2 * (c.r0 - c.r2 * w * w) * i, tol);
        EXPECT_NEAR(f.a2(), (c.r0 - c.r1 * w + c.r2 * w * w) * i, tol);

        // The digital response is the prototype's with the frequency axis pre-warped: at
        // DC, at the cutoff and at a few other frequencies.
        for (double ratio : {0.0, 0.1, 0.5, 1.0, 1.7}) {
            const double f_test = std::fmin(ratio * c.fc, 0.45 * c.fs);
            const double analog = analog_gain(c.p0, c.p1, c.p2, c.r0, c.r1, c.r2, f_test, c.fc, c.fs);
            const double digital = biquad_gain(f.b0(), f.b1(), f.b2(), f.a1(), f.a2(), f_test, c.fs);
            EXPECT_NEAR(digital, analog, c.tolerance * std::fmax(analog, 0.05)) << "at " << f_test << " Hz";
        }
    }
}

TEST(BiquadProto, ProcessRunsTheDifferenceEquationPerChannel)
{
    BiquadProto f;
    f.set_prototype(0.5, 0.5, 0.5, 1.0, 0.25, 1.0);  // bell of gain 2 at the cutoff
    f.set_sample_rate(44100.0f);
    f.set_cutoff(1000.0f);
    f.design();
    // The audio path's two-lane section: each lane runs its own history.
    dsp::BiquadLanes lanes;
    lanes.load(f);
    EXPECT_NEAR(filter_test::sine_amplitude([&](float x) { return static_cast<float>(lanes.step(dsp::V2d{x, 0.0})[0]); },
                                            1000.0, 44100.0),
                2.0, 2e-3);
    lanes.clear();
    EXPECT_NEAR(filter_test::sine_amplitude([&](float x) { return static_cast<float>(lanes.step(dsp::V2d{0.0, x})[1]); },
                                            5000.0, 44100.0),
                analog_gain(0.5, 0.5, 0.5, 1.0, 0.25, 1.0, 5000.0, 1000.0, 44100.0), 2e-3);

    // Bit for bit the scalar difference equation of each channel; clear() forgets the
    // history.
    lanes.clear();
    dsptest::BiquadReference ref(f);
    for (int i = 0; i < 200; ++i) {
        float v[2] = {std::sin(0.1f * i), (i == 3) ? 1.0f : 0.0f};
        const float l = ref.process(v[0], 0);
        const float r = ref.process(v[1], 1);
        dsp::store_frame(v, lanes.step(dsp::load_frame(v)));
        ASSERT_EQ(v[0], l);
        ASSERT_EQ(v[1], r);
    }
    lanes.clear();
    const dsp::V4f silence = lanes.step(dsp::V4f{});
    EXPECT_EQ(silence[0], 0.0f);
    EXPECT_EQ(silence[1], 0.0f);
}

TEST(BiquadProto, CutoffAtOrAboveNyquistStaysStable)
{
    for (float fc : {22050.0f, 30000.0f, 0.0f, -5.0f, NAN}) {
        BiquadProto f;
        f.set_prototype(1.0, 0.0, 0.0, 1.0, 1.41421356, 1.0);
        f.set_sample_rate(44100.0f);
        f.set_cutoff(fc);
        f.design();
        // Poles inside the unit circle: |a2| < 1 and |a1| < 1 + a2.
        EXPECT_LT(std::fabs(f.a2()), 1.0f) << fc;
        EXPECT_LT(std::fabs(f.a1()), 1.0f + f.a2()) << fc;
        EXPECT_TRUE(std::isfinite(f.b0()) && std::isfinite(f.b1()) && std::isfinite(f.b2())) << fc;
    }
}

}  // namespace
