#include "skinui/messages.h"

#include <atomic>

namespace skinui {

std::int32_t SetTimer::TimerIdGenerator::next()
{
    // Atomic only because several editors of one module may live on different threads.
    static std::atomic<std::int32_t> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace skinui
