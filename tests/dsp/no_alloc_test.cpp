// The audio path must never allocate: this program replaces the global allocation
// functions with counting ones (tests/support/counting_allocator.h) and counts what a long
// random session allocates.

#include "tests/dsp/random_session.h"
#include "tests/support/counting_allocator.h"

#include <gtest/gtest.h>

#include <cmath>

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

}  // namespace
