/*
 * Checks the float-to-integer helpers and the half-open rectangle rules. floor_to_int rounds
 * toward minus infinity, and nearest_to_int rounds halves upward (2.5 to 3, -2.5 to -2).
 * Out-of-range values saturate at the int32 limits, and NaN gives 0. A sweep also compares both
 * helpers with detail::halved_round_checked at offsets -0.5 and 0.5, and compares floor with
 * std::floor where the cast is defined.
 */
#include "skinui/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

TEST(ToolkitGeometry, FloorAndNearestRules)
{
    struct Case {
        double v;
        std::int32_t floor;
        std::int32_t nearest;
    };
    // -1e-9 floors to -1 but rounds to 0, and 1e12 clamps to 2147483647 instead of wrapping.
    const Case cases[] = {
        {0.0, 0, 0},     {3.0, 3, 3},      {3.25, 3, 3},     {3.5, 3, 4},     {3.75, 3, 4},
        {2.5, 2, 3},     {-0.5, -1, 0},    {-2.5, -3, -2},   {-2.75, -3, -3}, {-1e-9, -1, 0},
        {0.9999999, 0, 1}, {1e12, 2147483647, 2147483647}, {-1e12, -2147483648, -2147483648},
        {std::nan(""), 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(skinui::floor_to_int(c.v), c.floor) << c.v;
        EXPECT_EQ(skinui::nearest_to_int(c.v), c.nearest) << c.v;
    }
}

TEST(ToolkitGeometry, RectanglesExcludeRightAndBottom)
{
    // Corners are (x0, y0, x1, y1) with x1 and y1 excluded, so the width is 4 - 1 = 3 and the
    // height is 6 - 2 = 4.
    const skinui::Rect r{1, 2, 4, 6};
    EXPECT_EQ(r.width(), 3);
    EXPECT_EQ(r.height(), 4);
    EXPECT_TRUE(r.contains({1, 2}));
    EXPECT_FALSE(r.contains({4, 2}));
    EXPECT_FALSE(r.contains({1, 6}));
    // The overlap of x 1..4 with 3..10 is 3..4, and of y 2..6 with 0..3 is 2..3.
    EXPECT_EQ(r.intersect({3, 0, 10, 3}), (skinui::Rect{3, 2, 4, 3}));
    EXPECT_TRUE(r.intersect({4, 0, 10, 10}).empty());  // touching edges do not overlap
    // Red, green and blue go to bits 16, 8 and 0, and the top byte stays 0.
    EXPECT_EQ(skinui::make_pixel(0x12, 0x34, 0x56), 0x00123456u);
}

}  // namespace

namespace {

// The inline rounding agrees with the checked one (the processor's nearest-even) on a
// sweep of quarters, near-integers and range edges.
TEST(ToolkitGeometry, InlineRoundingMatchesCheckedRounding)
{
    std::vector<double> values;
    // Quarters from -1000 to 1000 hit every .25, .5 and .75 case. The ±1e-12 neighbours test just
    // off each half, and i * 1234.5678 reaches about ±4.9 million.
    for (int i = -4000; i <= 4000; ++i) {
        values.push_back(i * 0.25);
        values.push_back(i * 0.25 + 1e-12);
        values.push_back(i * 0.25 - 1e-12);
        values.push_back(i * 1234.5678);
    }
    // Values at and beyond ±2^30 and the int32 limits exercise the saturation path.
    for (double v : {1073741823.75, -1073741824.25, 1073741824.0, 2147483647.0, -2147483648.0, 3e9, -3e9}) {
        values.push_back(v);
    }
    for (double v : values) {
        EXPECT_EQ(skinui::floor_to_int(v), skinui::detail::halved_round_checked(v, -0.5)) << v;
        EXPECT_EQ(skinui::nearest_to_int(v), skinui::detail::halved_round_checked(v, 0.5)) << v;
        // Beyond this range the cast of std::floor could leave int32, which is undefined.
        if (std::fabs(v) < 1e9) {
            EXPECT_EQ(skinui::floor_to_int(v), static_cast<std::int32_t>(std::floor(v))) << v;
        }
    }
}

}  // namespace
