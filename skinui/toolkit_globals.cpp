/*
 * Keeps the mouse-compatibility mode in one atomic with relaxed ordering, so any thread may set it
 * and read it.
 */
#include "skinui/toolkit_globals.h"

#include <atomic>

namespace skinui {
namespace {

std::atomic<int> g_mouse_compatibility{0};

}  // namespace

int get_mouse_compatibility() { return g_mouse_compatibility.load(std::memory_order_relaxed); }

void set_mouse_compatibility(int mode) { g_mouse_compatibility.store(mode, std::memory_order_relaxed); }

}  // namespace skinui
