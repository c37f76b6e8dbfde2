#include "dsp/frame_pairs.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

const float inf = std::numeric_limits<float>::infinity();
const float nan = std::numeric_limits<float>::quiet_NaN();
const float finite[] = {0.0f, -0.0f, 1.0f, -0.25f, FLT_MAX, -FLT_MAX, FLT_MIN, FLT_MIN * 0.25f};

// The engine's guard on its input and output frames: exactly the non-finite values
// become 0 (a denormal or the largest float is a value like any other), at any position
// and frame count, and the answer says whether there was one.
TEST(FramePairs, ZeroNonFiniteReplacesOnlyNanAndInfinities)
{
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

// The same guard where the engine takes its input from the host's channels and gives
// its output back (replacing or adding), counts with and without a tail of one to three
// frames after the four-frame steps.
TEST(FramePairs, ChannelCopiesReplaceOnlyNanAndInfinities)
{
    for (int n : {1, 3, 4, 7, 64}) {
        std::vector<float> ok(2 * n);
        for (int i = 0; i < 2 * n; ++i) {
            ok[i] = finite[i % 8];
        }
        for (float bad : {0.5f, nan, inf, -inf}) {
            for (int at : {0, 2 * n - 1, n}) {
                std::vector<float> spoilt(ok);
                spoilt[at] = bad;
                std::vector<float> want(spoilt);
                want[at] = std::isfinite(bad) ? bad : 0.0f;
                std::vector<float> left(n), right(n), pairs(2 * n);
                for (int i = 0; i < n; ++i) {
                    left[i] = spoilt[2 * i];
                    right[i] = spoilt[2 * i + 1];
                }
                dsp::interleave_finite(pairs.data(), left.data(), right.data(), n);
                EXPECT_EQ(std::memcmp(pairs.data(), want.data(), want.size() * sizeof(float)), 0) << n << " at " << at;

                for (bool adding : {false, true}) {
                    std::vector<float> out_l(n, 2.0f), out_r(n, 2.0f);
                    EXPECT_EQ(dsp::deinterleave_finite(out_l.data(), out_r.data(), spoilt.data(), n, adding),
                              !std::isfinite(bad))
                        << n << " at " << at;
                    for (int i = 0; i < n; ++i) {
                        EXPECT_EQ(out_l[i], (adding ? 2.0f : 0.0f) + want[2 * i]) << n << " at " << at << " frame " << i;
                        EXPECT_EQ(out_r[i], (adding ? 2.0f : 0.0f) + want[2 * i + 1]) << n << " at " << at << " frame " << i;
                    }
                }
            }
        }
    }
}

}  // namespace
