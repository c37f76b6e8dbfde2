#pragma once
// The millisecond clock of the system.

#include <cstdint>

namespace sys {

// Milliseconds since an arbitrary start (system start on Windows); wraps like the
// system counter. Any thread, no system call beyond the clock read.
std::uint32_t get_time_ms();

// Seconds since that start: the millisecond counter times 0.001.
inline double get_time_s() { return get_time_ms() * 0.001; }

}  // namespace sys
