#include "dsp/limiter_rms_1p.h"

#include "tests/dsp/reference_filters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

dsp::LimiterRms1p comb_limiter(float rate)
{
    dsp::LimiterRms1p lim;
    lim.set_sample_rate(rate);
    lim.set_gain(0.75f);
    lim.set_threshold(0.5625f);
    return lim;
}

// The follower and the gain as the comb loop runs them, on both lanes: x · gain /
// sqrt(|ms|) above the threshold (the gain taken in float).
struct Lanes {
    explicit Lanes(const dsp::LimiterRms1p& l) : lim(l) { lanes.load(l); }
    dsp::V4f process(float left, float right)
    {
        const dsp::V2d x{left, right};
        const dsp::V4f level = dsp::to_float(dsp::abs(lanes.follow(x)));
        return dsp::to_float(x) * dsp::LimiterLanes::scale(level, lim.gain(), lim.threshold());
    }
    const dsp::LimiterRms1p& lim;
    dsp::LimiterLanes lanes;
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
        // First sample of a step: ms = b · x².
        dsp::LimiterLanes lanes;
        lanes.load(lim);
        EXPECT_DOUBLE_EQ(lanes.follow(dsp::V2d{2.0, 0.0})[0], 4.0 * lim.coef_b());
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
        const dsp::LimiterRms1p lim = comb_limiter(44100.0f);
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
    const dsp::LimiterRms1p lim = comb_limiter(48000.0f);
    Lanes lanes(lim);
    dsp::V4f v{};
    for (int i = 0; i < 4800; ++i) {
        v = lanes.process(3.0f, 0.25f);
    }
    EXPECT_NEAR(v[0], 0.75f, 1e-3f);  // DC of 3: ms → 9, 3 · 0.75 / 3
    EXPECT_EQ(v[1], 0.25f);
    EXPECT_NEAR(lanes.lanes.ms[0], 9.0, 1e-3);
    EXPECT_NEAR(lanes.lanes.ms[1], 0.0625, 1e-5);
    lanes.lanes.clear();
    EXPECT_EQ(lanes.lanes.ms[0], 0.0);
    EXPECT_EQ(lanes.process(0.7f, 0.7f)[0], 0.7f);
}

}  // namespace
