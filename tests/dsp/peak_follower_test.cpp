#include "dsp/peak_follower.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(PeakFollower, JumpsUpAndReleasesWithItsTimeConstant)
{
    PeakFollower p;
    p.set_sample_rate(44100.0f);
    p.set_attack_time(0.0f);
    p.set_release_time(0.25f);
    p.restart();
    std::vector<float> block(64, 0.0f);
    block[10] = -0.8f;
    EXPECT_EQ(p.process_block(block.data(), 64), 0.8f);
    std::fill(block.begin(), block.end(), 0.0f);
    // 172 silent blocks: 11008 samples, about one time constant.
    for (int i = 0; i < 172; ++i) {
        p.process_block(block.data(), 64);
    }
    EXPECT_NEAR(p.value(), 0.8 * std::exp(-11008.0 / 11025.0), 1e-4);
    // Releasing towards a lower, non-zero peak.
    std::fill(block.begin(), block.end(), 0.1f);
    const float before = p.value();
    const float after = p.process_block(block.data(), 64);
    EXPECT_NEAR(after, before + (0.1f - before) * (1.0f - std::exp(-64.0f / 11025.0f)), 1e-6f);
}

TEST(PeakFollower, HoldThenReleaseWithinABlock)
{
    PeakFollower p;
    p.set_sample_rate(48000.0f);
    p.set_hold_time(0.01f);  // 480 samples
    EXPECT_EQ(p.hold_length(), 480);
    p.set_release_time(0.0f);  // instant release once the hold has run out
    p.restart();
    std::vector<float> loud(64, 0.5f);
    std::vector<float> quiet(64, 0.0f);
    p.process_block(loud.data(), 64);
    for (int i = 0; i < 7; ++i) {  // 448 samples held
        EXPECT_EQ(p.process_block(quiet.data(), 64), 0.5f) << i;
    }
    EXPECT_EQ(p.process_block(quiet.data(), 64), 0.0f);  // 32 held, 32 released

    // A new peak restarts the hold.
    p.set_release_time(0.1f);
    p.process_block(loud.data(), 64);
    for (int i = 0; i < 7; ++i) {
        p.process_block(quiet.data(), 64);
    }
    EXPECT_NEAR(p.process_block(quiet.data(), 64), 0.5f * std::exp(-32.0f / 4800.0f), 1e-6f);
}

TEST(PeakFollower, AttackTimeAndOddInput)
{
    PeakFollower p;
    p.set_sample_rate(44100.0f);
    p.set_attack_time(0.01f);
    p.restart();
    std::vector<float> block(64, 1.0f);
    block[5] = NAN;  // skipped, not propagated
    EXPECT_NEAR(p.process_block(block.data(), 64), 1.0f - std::exp(-64.0f / 441.0f), 1e-6f);
    EXPECT_EQ(p.update(2.0f, 0), p.value());  // an empty block changes nothing
}

}  // namespace
