/*
 * Checks a one-pole filter designed from an analog prototype (p0 + p1·s)/(r0 + r1·s). Its
 * coefficients are compared with the cotangent-prewarped bilinear formulas and its magnitude with
 * the prototype's response at the prewarped frequency. It also checks the one-pole run on two
 * lanes inside the comb loop, compared sample for sample with a single-channel reference.
 * one_pole_gain evaluates (b0 + b1·zi)/(1 + a1·zi), and one_pole_analog evaluates the prototype.
 */
#include "dsp/comb_loop_lanes.h"
#include "dsp/one_pole_proto.h"

#include "tests/dsp/filter_response.h"
#include "tests/dsp/reference_filters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace {

double one_pole_gain(const OnePoleProto& f, double freq, double fs)
{
    const std::complex<double> zi = filter_test::unit(freq, fs);
    return std::abs((double(f.b0()) + double(f.b1()) * zi) / (1.0 + double(f.a1()) * zi));
}

double one_pole_analog(const OnePoleProto::Prototype& p, double freq, double fc, double fs)
{
    // Maps freq onto the prototype's axis so that freq = fc gives omega = 1 and freq = 0 gives 0.
    const double omega = std::tan(std::numbers::pi * freq / fs) / std::tan(std::numbers::pi * fc / fs);
    const std::complex<double> s(0.0, omega);
    return std::abs((p.p0 + p.p1 * s) / (p.r0 + p.r1 * s));
}

TEST(OnePoleProto, DampingShelfCoefficientsAndResponse)
{
    // The comb's damping shelf (1, t) / (1, 1) for t = 1 − m⁴ at a few amounts m.
    const struct {
        double t;
        float fc, fs;
    } cases[] = {{0.0, 1000.0f, 44100.0f}, {1.0, 1000.0f, 44100.0f}, {0.9375, 20.0f, 48000.0f},
                 {0.5, 20480.0f, 44100.0f}, {0.0, 5000.0f, 384000.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "t " << c.t << " fc " << c.fc << " fs " << c.fs);
        OnePoleProto f;
        // The arguments are p0, p1, r0, r1, giving (1 + t·s)/(1 + s). With t = 0 this is a
        // low-pass; with t = 1 it is flat.
        f.set_prototype(1.0, c.t, 1.0, 1.0);
        f.set_sample_rate(c.fs);
        f.set_cutoff(c.fc);
        // design computes b0, b1 and a1 from the prototype, rate and cutoff set before it.
        f.design();
        // w = cot(π·fc/fs). For t = 0, b0 = b1 = 1/(1 + w) and a1 = (1 − w)/(1 + w).
        const double w = 1.0 / std::tan(std::numbers::pi * c.fc / c.fs);
        const double i = 1.0 / (1.0 + w);
        EXPECT_NEAR(f.b0(), (1.0 + c.t * w) * i, 2e-7);
        EXPECT_NEAR(f.b1(), (1.0 - c.t * w) * i, 2e-7);
        EXPECT_NEAR(f.a1(), (1.0 - w) * i, 2e-7);
        for (double ratio : {0.0, 0.5, 1.0, 3.0}) {
            // Capping at 0.45·fs keeps 3 × 20480 Hz below Nyquist, where the tangent grows without
            // bound.
            const double freq = std::fmin(ratio * c.fc, 0.45 * c.fs);
            EXPECT_NEAR(one_pole_gain(f, freq, c.fs), one_pole_analog(f.prototype(), freq, c.fc, c.fs), 1e-3);
        }
        // DC passes whole; t of the highest frequencies is left.
        EXPECT_NEAR(one_pole_gain(f, 0.0, c.fs), 1.0, 1e-5);
    }
}

TEST(OnePoleProto, ProcessPerChannel)
{
    OnePoleProto f;
    f.set_prototype(1.0, 0.0, 1.0, 1.0);  // plain low-pass
    f.set_sample_rate(44100.0f);
    f.set_cutoff(1000.0f);
    f.design();
    // The audio path's two-lane section: the comb loop's shelf form (its bell flat).
    BiquadProto flat;
    // All-ones coefficients make the biquad's response 1, so the lanes' output is the one-pole's
    // alone.
    flat.set_prototype(1.0, 1.0, 1.0, 1.0, 1.0, 1.0);
    flat.set_sample_rate(44100.0f);
    flat.set_cutoff(1000.0f);
    flat.design();
    dsp::CombLoopLanes lanes;
    lanes.load(flat, f);
    // Promoting to the shelf form makes the lanes run the one-pole that step<shelf> uses.
    lanes.promote(dsp::LoopForm::shelf);
    dsp::V2d level;
    const auto step = [&](dsp::V2d x) { return lanes.step<dsp::LoopForm::shelf>(x, level); };
    // A low-pass at its own cutoff leaves sqrt(0.5) of a sine, measured here on lane 1.
    EXPECT_NEAR(filter_test::sine_amplitude([&](float x) { return static_cast<float>(step(dsp::V2d{0.0, x})[1]); },
                                            1000.0, 44100.0),
                std::sqrt(0.5), 2e-3);
    // A step settles at 1 on the driven channel and leaves the other silent.
    lanes.clear();
    float y = 0.0f;
    for (int i = 0; i < 5000; ++i) {
        float v[2] = {1.0f, 0.0f};
        // Round-trips float to double and back, as the audio path does.
        dsp::store_frame(v, dsp::to_float(step(dsp::to_double(dsp::load_frame(v)))));
        y = v[0];
        ASSERT_EQ(v[1], 0.0f);
    }
    EXPECT_NEAR(y, 1.0f, 1e-5f);

    // The audio path's two-lane section is bit for bit the single-channel formula.
    dsptest::OnePoleReference single(f);
    // Runs the reference through the same 5000-sample step (1 on channel 0, 0 on channel 1) so its
    // state matches the lanes before comparing.
    for (int i = 0; i < 5000; ++i) {
        single.process(1.0f, 0);
        single.process(0.0f, 1);
    }
    for (int i = 0; i < 300; ++i) {
        // Left carries a sine; right carries 0.01 with a −0.5 spike every 17 samples.
        float v[2] = {std::sin(0.05f * i), (i % 17 == 0) ? -0.5f : 0.01f};
        const float l = single.process(v[0], 0);
        const float r = single.process(v[1], 1);
        dsp::store_frame(v, dsp::to_float(step(dsp::to_double(dsp::load_frame(v)))));
        ASSERT_EQ(v[0], l) << i;
        ASSERT_EQ(v[1], r) << i;
    }
    // Clearing zeroes the state, so zero input gives exactly 0.
    lanes.clear();
    EXPECT_EQ(step(dsp::V2d{})[0], 0.0);
}

}  // namespace
