#include "dsp/frame_pairs.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// The engine's guard on its input and output frames: exactly the non-finite values
// become 0 (a denormal or the largest float is a value like any other), at any position
// and frame count, and the answer says whether there was one.
TEST(FramePairs, ZeroNonFiniteReplacesOnlyNanAndInfinities)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float finite[] = {0.0f, -0.0f, 1.0f, -0.25f, FLT_MAX, -FLT_MAX, FLT_MIN, FLT_MIN * 0.25f};
    for (int n : {1, 2, 3, 64}) {
        std::vector<float> ok(2 * n);
        for (int i = 0; i < 2 * n; ++i) {
            ok[i] = finite[i % 8];
        }
        std::vector<float> work(ok);
        EXPECT_FALSE(dsp::zero_non_finite(work.data(), n)) << n;
        EXPECT_EQ(std::memcmp(work.data(), ok.data(), ok.size() * sizeof(float)), 0) << n;
        for (float bad : {nan, inf, -inf}) {
            for (int at : {0, 2 * n - 1, n}) {
                work = ok;
                work[at] = bad;
                EXPECT_TRUE(dsp::zero_non_finite(work.data(), n)) << n << " at " << at;
                std::vector<float> want(ok);
                want[at] = 0.0f;
                EXPECT_EQ(std::memcmp(work.data(), want.data(), want.size() * sizeof(float)), 0) << n << " at " << at;
            }
        }
    }
}

}  // namespace
