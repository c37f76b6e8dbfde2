/*
 * Tests ClipDetector: while enabled, a peak of magnitude above 1 sets a clip flag that stays set
 * until clear() or disabling resets it.
 */
#include "dsp/clip_detector.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ClipDetector, ClipsAboveOneAndLatches)
{
    const struct {
        float peak;
        bool clipped;
    } cases[] = {{0.5f, false}, {1.0f, false}, {1.0001f, true}, {-1.0001f, true}, {INFINITY, true}, {0.0f, false}};
    for (const auto& c : cases) {
        dsp::ClipDetector d;
        d.set_enabled(true);
        d.check(c.peak);
        EXPECT_EQ(d.is_clipped(), c.clipped) << c.peak;
        d.check(0.1f);  // latched until cleared
        EXPECT_EQ(d.is_clipped(), c.clipped) << c.peak;
    }
    dsp::ClipDetector d;
    d.set_enabled(true);
    d.check(2.0f);
    d.clear();
    EXPECT_FALSE(d.is_clipped());
}

TEST(ClipDetector, OnlyWhileEnabled)
{
    dsp::ClipDetector d;
    // A new detector starts disabled, so the first check is ignored.
    EXPECT_FALSE(d.is_enabled());
    d.check(5.0f);
    EXPECT_FALSE(d.is_clipped());
    d.set_enabled(true);
    d.check(5.0f);
    EXPECT_TRUE(d.is_clipped());
    d.set_enabled(false);  // switching metering off clears the light
    EXPECT_FALSE(d.is_clipped());
}

}  // namespace
