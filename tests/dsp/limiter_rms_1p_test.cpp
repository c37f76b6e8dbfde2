#include "dsp/limiter_rms_1p.h"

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
        lim.process(2.0f);
        EXPECT_DOUBLE_EQ(lim.mean_square(), 4.0 * lim.coef_b());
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
        dsp::LimiterRms1p lim = comb_limiter(44100.0f);
        double sum_in = 0.0;
        double sum_out = 0.0;
        bool unchanged = true;
        for (int i = 0; i < 44100; ++i) {
            const float x = c.amplitude * std::sin(2.0f * std::numbers::pi_v<float> * 440.0f * i / 44100.0f);
            const float y = lim.process(x);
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
    dsp::LimiterRms1p lim = comb_limiter(48000.0f);
    float v[2] = {0.0f, 0.0f};
    for (int i = 0; i < 4800; ++i) {
        v[0] = lim.process(3.0f, 0);
        v[1] = lim.process(0.25f, 1);
    }
    EXPECT_NEAR(v[0], 0.75f, 1e-3f);  // DC of 3: ms → 9, 3 · 0.75 / 3
    EXPECT_EQ(v[1], 0.25f);
    EXPECT_NEAR(lim.mean_square(0), 9.0, 1e-3);
    EXPECT_NEAR(lim.mean_square(1), 0.0625, 1e-5);

    lim.clear();
    EXPECT_EQ(lim.mean_square(0), 0.0);
    EXPECT_EQ(lim.process(0.7f, 0), 0.7f);
}

}  // namespace
