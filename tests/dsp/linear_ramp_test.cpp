/*
 * Checks the linear ramp. It covers how many advance calls it takes to reach a target at various
 * times, rates and block sizes, its straight-line motion, and zero or invalid times. It also
 * covers jump_to and finish, and a mid-motion rate change that keeps the time left.
 * blocks_until_arrival drives advance until is_moving turns false.
 */
#include "dsp/linear_ramp.h"

#include <gtest/gtest.h>

namespace {

// Number of advance(block) calls until the ramp stops; -1 if it never does.
int blocks_until_arrival(LinearRamp& ramp, int block, int limit = 100000)
{
    // Counting from 1 makes the result the number of calls, including the one that arrives; limit
    // bounds a ramp that never stops.
    for (int i = 1; i <= limit; ++i) {
        ramp.advance(block);
        if (!ramp.is_moving()) {
            return i;
        }
    }
    return -1;
}

TEST(LinearRamp, ArrivesAfterTheStatedNumberOfSamples)
{
    struct Case {
        float time, rate, from, to;
        int block, blocks;
    };
    // The expected count is the samples rounded up to whole blocks: 220.5 samples need four
    // 64-sample calls, 4410/64 ≈ 68.9 gives 69, and 4800/64 = 75.
    const Case cases[] = {
        {0.005f, 44100.0f, 1.0f, 10.0f, 64, 4},     // 220.5 samples: four sub-blocks
        {0.1f, 44100.0f, 0.0f, 1.0f, 64, 69},       // 4410 samples
        {0.1f, 48000.0f, 1.0f, 0.0f, 64, 75},       // exactly 4800 samples, falling
        {0.1f, 48000.0f, 0.0f, 3.0f, 4800, 1},      // the whole motion in one call
        {0.15f, 44100.0f, 1.0f, 0.0f, 1, 6615},     // sample by sample
        {0.05f, 96000.0f, 440.0f, 880.0f, 64, 75},  // 4800 samples
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.time << " s at " << c.rate << " Hz, blocks of " << c.block);
        LinearRamp ramp(c.time, c.from);
        ramp.set_sample_rate(c.rate);
        ramp.set_target(c.to);
        EXPECT_TRUE(ramp.is_moving());
        EXPECT_EQ(blocks_until_arrival(ramp, c.block), c.blocks);
        // Arrival lands exactly on the target in both the float and the double views.
        EXPECT_EQ(ramp.value(), c.to);
        EXPECT_EQ(ramp.value_precise(), static_cast<double>(c.to));
    }
}

TEST(LinearRamp, MovesLinearly)
{
    LinearRamp ramp(0.1f, 0.0f);
    ramp.set_sample_rate(48000.0f);
    ramp.set_target(2.0f);
    // The step is (to − from) / samples: 2/4800 per sample at 0.1 s and 48000 Hz.
    EXPECT_DOUBLE_EQ(ramp.step(), 2.0 / 4800.0);
    ramp.advance(1200);
    EXPECT_NEAR(ramp.value(), 0.5f, 1e-6f);
    ramp.advance(1200);
    EXPECT_NEAR(ramp.value(), 1.0f, 1e-6f);
    // A new target starts from where the ramp is, with the full time again.
    ramp.set_target(0.0f);
    // From 1.0 down to 0 over the full 4800 samples gives −1/4800 per sample.
    EXPECT_DOUBLE_EQ(ramp.step(), -1.0 / 4800.0);
    ramp.advance(2400);
    EXPECT_NEAR(ramp.value(), 0.5f, 1e-6f);
}

TEST(LinearRamp, ZeroTimeJumpAndFinish)
{
    // With zero time, set_target jumps straight to the target and no motion starts.
    LinearRamp ramp(0.0f, 69.0f);
    ramp.set_target(72.0f);
    EXPECT_FALSE(ramp.is_moving());
    EXPECT_EQ(ramp.value(), 72.0f);

    ramp.set_time(0.15f);
    ramp.set_target(0.0f);
    ramp.advance(64);
    EXPECT_TRUE(ramp.is_moving());
    ramp.jump_to(5.0f);
    EXPECT_FALSE(ramp.is_moving());
    EXPECT_EQ(ramp.value(), 5.0f);
    EXPECT_EQ(ramp.target(), 5.0f);

    ramp.set_target(1.0f);
    ramp.advance(10);
    ramp.finish();
    EXPECT_FALSE(ramp.is_moving());
    EXPECT_EQ(ramp.value(), 1.0f);

    // Nonsense times count as 0.
    ramp.set_time(-1.0f);
    ramp.set_target(2.0f);
    EXPECT_EQ(ramp.value(), 2.0f);
}

TEST(LinearRamp, RateChangeKeepsTheRemainingTime)
{
    LinearRamp ramp(0.1f, 0.0f);
    ramp.set_sample_rate(44100.0f);
    ramp.set_target(1.0f);
    // 2205 of 4410 samples have passed; at 88200 Hz the remaining 0.05 s is 4410 single-sample
    // calls.
    ramp.advance(2205);  // half way
    ramp.set_sample_rate(88200.0f);
    EXPECT_EQ(blocks_until_arrival(ramp, 1), 4410);
    // A zero rate leaves the stored rate at 88200.
    ramp.set_sample_rate(0.0f);  // ignored
    EXPECT_EQ(ramp.sample_rate(), 88200.0f);
}

}  // namespace
