// The audio path must never allocate: this program replaces the global allocation
// functions with counting ones (tests/support/counting_allocator.h) and counts what a long
// random session allocates.

#include "tests/dsp/random_session.h"
#include "tests/support/counting_allocator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

TEST(AudioThread, NoAllocationInProcessParameterChangesAndMidi)
{
    for (int mode = -1; mode <= 2; ++mode) {
        dsptest::DspDriver drv(48000.0f);
        ASSERT_EQ(drv.apply_builtin_program(mode < 0 ? 5 : 0), 0);
        dsptest::RandomSession session(drv, 99u + static_cast<std::uint32_t>(mode), mode);
        // Let every path be taken once before counting (nothing is lazily built).
        for (int b = 0; b < 50; ++b) {
            session.step();
        }
        test_support::start_counting_allocations();
        int calls = 0;
        bool finite = true;
        for (; calls < 3000; ++calls) {
            const float peak = session.step();
            finite = finite && !std::isnan(peak);
        }
        EXPECT_EQ(test_support::stop_counting_allocations(), 0) << "mode " << mode;
        EXPECT_TRUE(finite);
    }
    // The counter itself works.
    test_support::start_counting_allocations();
    auto* probe = new int(3);
    const long counted = test_support::stop_counting_allocations();
    delete probe;
    EXPECT_EQ(counted, 1);
}

// Allocations and bytes of what `f` allocates.
template <typename F>
std::pair<long, long long> count(F&& f)
{
    test_support::start_counting_allocations();
    f();
    const long allocations = test_support::stop_counting_allocations();
    return {allocations, test_support::counted_bytes()};
}

// The delay lines are sized for the rate in force: an instance at 44.1 kHz holds a
// fraction of what the highest rate needs.
TEST(Memory, AnInstanceAt44kHzStaysSmall)
{
    std::unique_ptr<dsptest::DspDriver> drv;
    const auto [allocations, bytes] = count([&] { drv = std::make_unique<dsptest::DspDriver>(44100.0f); });
    EXPECT_GT(allocations, 0);
    EXPECT_LE(bytes, 512 * 1024) << bytes << " bytes";
    // The highest rate needs more, and going back gives it up.
    const long long at_384k = count([&] { drv->dsp().set_sample_freq(384000.0); }).second;
    EXPECT_GT(at_384k, 1024 * 1024);
}

// A rate change to the highest rate and back, applied as the adapter applies it (while
// no process call runs, then a reset): the lines are resized there, processing allocates
// nothing at either rate, and back at 44.1 kHz the instance sounds exactly as one that
// never left that rate. (Programs whose LFOs move carry their phases and ramps across a
// reset whatever the rate, so the exact comparison takes the still ones.)
TEST(AudioThread, RateChangeToTheHighestAndBackKeepsTheSound)
{
    const int n = 3 * 44100;
    std::vector<float> in_l(n), in_r(n);
    std::uint32_t seed = 7;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float pluck = (i % 11025 < 300) ? 0.5f : 0.02f;
        in_l[static_cast<std::size_t>(i)] = pluck * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
        in_r[static_cast<std::size_t>(i)] = 0.5f * in_l[static_cast<std::size_t>(i)];
    }
    for (int program : {0, 1, 2, 5}) {
        SCOPED_TRACE(program);
        std::vector<float> a_l(n), a_r(n), b_l(n), b_r(n);
        dsptest::DspDriver stayed(44100.0f);
        ASSERT_EQ(stayed.apply_builtin_program(program), 0);
        stayed.dsp().refresh_after_reset();
        stayed.render(in_l.data(), in_r.data(), a_l.data(), a_r.data(), n);

        dsptest::DspDriver moved(44100.0f);
        ASSERT_EQ(moved.apply_builtin_program(program), 0);
        moved.dsp().set_sample_freq(384000.0);
        moved.dsp().refresh_after_reset();
        EXPECT_EQ(count([&] { moved.render(in_l.data(), in_r.data(), b_l.data(), b_r.data(), n); }).first, 0);
        float loudest = 0.0f;
        for (float v : b_l) {
            loudest = std::max(loudest, std::fabs(v));
        }
        EXPECT_GT(loudest, 0.01f);  // it sounded at 384 kHz
        moved.dsp().set_sample_freq(44100.0);
        moved.dsp().refresh_after_reset();
        EXPECT_EQ(count([&] { moved.render(in_l.data(), in_r.data(), b_l.data(), b_r.data(), n); }).first, 0);
        if (program <= 1) {
            EXPECT_EQ(std::memcmp(a_l.data(), b_l.data(), sizeof(float) * n), 0);
            EXPECT_EQ(std::memcmp(a_r.data(), b_r.data(), sizeof(float) * n), 0);
        }
    }
}

}  // namespace
