/*
 * Reads the Windows multimedia timer, a 32-bit millisecond count that wraps after about 49.7 days.
 */
#include "sys/clock.h"

#include <windows.h>
#include <mmsystem.h>

namespace sys {

std::uint32_t get_time_ms()
{
    return ::timeGetTime();
}

}  // namespace sys
