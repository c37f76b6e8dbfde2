#include "dsp/comb_loop_lanes.h"
#include "dsp/limiter_rms_1p.h"

#include "tests/dsp/reference_filters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// The follower and the gain as the comb loop runs them, on both lanes (the loop's
// filters flat): x · gain / sqrt(ms) above the threshold (the gain taken in float).
struct Lanes {
    explicit Lanes(const dsp::LimiterRms1p& l) : gain(l), b(l.coef_b()) { loop.load(l); }
    dsp::V4f process(float left, float right)
    {
        const dsp::V2d x{left, right};
        loop.step<dsp::LoopForm::flat>(x, level);
        const dsp::V4f y = dsp::to_float(x);
        return gain.any_above(level) ? y * gain.scale(level, level) : y;
    }
    double mean_square(int lane) const { return b * level[lane]; }
    dsp::LimiterGain gain;
    double b;
    dsp::CombLoopLanes loop;
    dsp::V2d level{};
};

TEST(LimiterRms1p, FollowerCoefficients)
{
    for (float fs : {44100.0f, 96000.0f, 384000.0f}) {
        dsp::LimiterRms1p lim;
        EXPECT_EQ(lim.gain(), 1.0f);
        EXPECT_EQ(lim.threshold(), 1.0f);
        lim.set_sample_rate(fs);
        const double w = 1.0 / std::tan(std::numbers::pi / (double(fs) * double(0.03f)));
        EXPECT_NEAR(lim.coef_b(), 1.0 / (1.0 + w), 1e-9 / (1.0 + w));
        EXPECT_NEAR(lim.coef_a(), (1.0 - w) / (1.0 + w), 1e-9);
        // First sample of a step: ms = b · x² (the loop's follower holds ms ÷ b).
        Lanes lanes(lim);
        lanes.process(2.0f, 0.0f);
        EXPECT_DOUBLE_EQ(lanes.mean_square(0), 4.0 * lim.coef_b());
        EXPECT_EQ(lanes.mean_square(1), 0.0);
    }
}

TEST(LimiterRms1p, HoldsTheLoudLoopNearTheOutputLevel)
{
    // Steady sines at several levels: below the threshold they pass unchanged, above it
    // the output RMS settles near 0.75 (the follower ripples at twice the frequency).
    const struct {
        float amplitude;
        bool limited;
    } cases[] = {{0.5f, false}, {1.0f, false}, {1.1f, true}, {4.0f, true}, {100.0f, true}};
    for (const auto& c : cases) {
        const dsp::LimiterRms1p lim = dsptest::comb_limiter(44100.0f);
        Lanes lanes(lim);
        dsptest::LimiterReference ref(lim);
        double sum_in = 0.0;
        double sum_out = 0.0;
        bool unchanged = true;
        for (int i = 0; i < 44100; ++i) {
            const float x = c.amplitude * std::sin(2.0f * std::numbers::pi_v<float> * 440.0f * i / 44100.0f);
            const float y = lanes.process(x, x)[0];
            // The double formula, but for the float rounding of the gain.
            ASSERT_NEAR(y, ref.process(x), 2e-7 * std::fabs(x)) << i;
            // The loop's follower keeps mean square ÷ b: rounding apart, the reference's.
            ASSERT_NEAR(lanes.mean_square(0), ref.mean_square(), 1e-12 * ref.mean_square()) << i;
            if (i >= 22050) {
                sum_in += double(x) * x;
                sum_out += double(y) * y;
                unchanged = unchanged && (y == x);
            }
        }
        const double rms_out = std::sqrt(sum_out / 22050);
        SCOPED_TRACE(c.amplitude);
        EXPECT_EQ(unchanged, !c.limited);
        if (c.limited) {
            EXPECT_NEAR(rms_out, 0.75, 0.03);
        } else {
            EXPECT_NEAR(rms_out, std::sqrt(sum_in / 22050), 1e-6);
        }
    }
}

TEST(LimiterRms1p, ChannelsFollowIndependently)
{
    const dsp::LimiterRms1p lim = dsptest::comb_limiter(48000.0f);
    Lanes lanes(lim);
    dsp::V4f v{};
    for (int i = 0; i < 4800; ++i) {
        v = lanes.process(3.0f, 0.25f);
    }
    EXPECT_NEAR(v[0], 0.75f, 1e-3f);  // DC of 3: ms → 9, 3 · 0.75 / 3
    EXPECT_EQ(v[1], 0.25f);
    EXPECT_NEAR(lanes.mean_square(0), 9.0, 1e-3);
    EXPECT_NEAR(lanes.mean_square(1), 0.0625, 1e-5);
    lanes.loop.clear();
    EXPECT_EQ(lanes.process(0.7f, 0.7f)[0], 0.7f);
}

}  // namespace
