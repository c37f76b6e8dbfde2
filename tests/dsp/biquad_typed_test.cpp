/*
 * Checks that a BiquadTyped section, given a type, rate and cutoff and then designed, has the
 * tabled gain at DC, at the cutoff and near Nyquist, and that its high-pass strips DC when run in
 * the two-lane BiquadLanes kernel. Gains are read from the designed coefficients, so design() must
 * come after the three setters.
 */
#include "dsp/biquad_lanes.h"
#include "dsp/biquad_typed.h"

#include "tests/dsp/filter_response.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

double response(const BiquadTyped& f, double freq)
{
    return filter_test::biquad_gain(f.b0(), f.b1(), f.b2(), f.a1(), f.a2(), freq, f.sample_rate());
}

TEST(BiquadTyped, TypesGiveTheirShapes)
{
    const struct {
        int type;
        double p1, p2;
        float fc, fs;
        double dc, at_cutoff, near_nyquist;
    } cases[] = {
        // The voices' output high-pass: 10 Hz, Q 0.75.
        {BiquadTyped::kHighPass, 0.75, 0.0, 10.0f, 44100.0f, 0.0, 0.75, 1.0},
        {BiquadTyped::kHighPass, 0.75, 0.0, 10.0f, 384000.0f, 0.0, 0.75, 1.0},
        {BiquadTyped::kLowPass, 2.0, 0.0, 1000.0f, 48000.0f, 1.0, 2.0, 0.0},
        {BiquadTyped::kPeak, 3.0, 1.5, 500.0f, 44100.0f, 1.0, 3.0, 1.0},
        {BiquadTyped::kBandPass, 1.0, 4.0, 2000.0f, 96000.0f, 0.0, 1.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " fc " << c.fc << " fs " << c.fs);
        BiquadTyped f;
        f.set_type(c.type, c.p1, c.p2);
        f.set_sample_rate(c.fs);
        f.set_cutoff(c.fc);
        f.design();
        EXPECT_NEAR(response(f, 0.0), c.dc, 1e-9);
        // In every row, the gain at the cutoff equals p1: the Q for the high- and low-pass, and p1
        // for the peak and band-pass.
        EXPECT_NEAR(response(f, c.fc), c.at_cutoff, 1e-6);
        EXPECT_NEAR(response(f, 0.4999 * c.fs), c.near_nyquist, 1e-3);
    }
}

TEST(BiquadTyped, HighPassRemovesDcFromASignal)
{
    BiquadTyped f;
    f.set_type(BiquadTyped::kHighPass, 0.75);
    f.set_sample_rate(44100.0f);
    f.set_cutoff(10.0f);
    f.design();
    // A 0.5 offset under a tone: after a second the output's mean is gone (the
    // section as the audio path runs it, on the right lane).
    dsp::BiquadLanes lanes;
    lanes.load(f);
    double sum = 0.0;
    for (int i = 0; i < 2 * 44100; ++i) {
        // The input is a 0.5 offset plus a 350 Hz tone of amplitude 0.25. Only the second of the
        // two seconds is summed, once the 10 Hz high-pass has settled.
        const double x = 0.5f + 0.25f * std::sin(2.0f * 3.14159265f * 350.0f * i / 44100.0f);
        const float y = static_cast<float>(lanes.step(dsp::V2d{0.0, x})[1]);
        if (i >= 44100) {
            sum += y;
        }
    }
    EXPECT_NEAR(sum / 44100.0, 0.0, 1e-3);
    // The left lane, which had only zeros so far, passes 350 Hz at unity.
    EXPECT_NEAR(filter_test::sine_amplitude([&](float x) { return static_cast<float>(lanes.step(dsp::V2d{x, 0.0})[0]); },
                                            350.0, 44100.0),
                1.0, 1e-3);
}

TEST(BiquadTyped, BadQFallsBackAndUnknownTypePasses)
{
    BiquadTyped f;
    f.set_sample_rate(44100.0f);
    f.set_cutoff(1000.0f);
    f.set_type(BiquadTyped::kLowPass, 0.0);
    f.design();
    // A Q of 0 is not used as given: the gain at the cutoff comes out as sqrt(0.5), as for a Q of
    // 1/sqrt(2).
    EXPECT_NEAR(response(f, 1000.0), std::sqrt(0.5), 1e-6);
    f.set_type(7, 1.0, 1.0);
    f.design();
    dsp::BiquadLanes lanes;
    lanes.load(f);
    // Type 7 is not one of the named types: each lane passes its input unchanged, and type() still
    // reports 7.
    const dsp::V2d y = lanes.step(dsp::V2d{0.3, -0.3});
    EXPECT_EQ(y[0], 0.3);
    EXPECT_EQ(y[1], -0.3);
    EXPECT_EQ(f.type(), 7);
}

}  // namespace
