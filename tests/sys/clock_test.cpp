/*
 * Checks that the millisecond clock moves across a 30 ms sleep and that the seconds reading
 * matches it.
 */
#include "sys/clock.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

TEST(Clock, AdvancesInMilliseconds)
{
    const std::uint32_t t0 = sys::get_time_ms();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // Unsigned subtraction still gives the right gap if the 32-bit count wraps between the two
    // readings.
    const std::uint32_t elapsed = sys::get_time_ms() - t0;
    EXPECT_GE(elapsed, 20u);
    EXPECT_LT(elapsed, 5000u);
    EXPECT_NEAR(sys::get_time_s(), sys::get_time_ms() * 0.001, 0.05);
}

}  // namespace
