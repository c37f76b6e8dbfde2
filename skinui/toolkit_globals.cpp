#include "skinui/toolkit_globals.h"

#include "sys/clock.h"

#include <atomic>

namespace skinui {
namespace {

ClockInterface* g_clock = nullptr;
std::atomic<int> g_mouse_compatibility{0};

}  // namespace

double toolkit_time_s() { return g_clock != nullptr ? g_clock->now_s() : sys::get_time_s(); }

ClockInterface* set_toolkit_clock(ClockInterface* clock)
{
    ClockInterface* previous = g_clock;
    g_clock = clock;
    return previous;
}

int get_mouse_compatibility() { return g_mouse_compatibility.load(std::memory_order_relaxed); }

void set_mouse_compatibility(int mode) { g_mouse_compatibility.store(mode, std::memory_order_relaxed); }

}  // namespace skinui
