/*
 * Keeps for each parameter which source last wrote it and when, so a lower-priority source is
 * refused until the hold time has passed. A writer calls claim before writing and release when it
 * is done; ParamPriorityList forwards each call to the record at an index after a bounds check.
 */
#include "param/param_priority_list.h"

#include <algorithm>

namespace fxbase {

bool ParamPriority::can_set(double time, std::int32_t priority) const
{
    // Equal priority passes, so sources of the same priority, such as editor gestures and host
    // programs at 200, never block each other.
    if (priority >= get_owner_priority()) {
        return true;
    }
    const double last = get_last_write_time();
    const double hold = get_hold_time();
    // Hold 0.5 with the last write at 10.0: a lower priority passes at 10.6 or at 9.4 and is
    // refused in between.
    return time > last + hold || time < last - hold;
}

bool ParamPriority::claim(double time, std::int32_t priority)
{
    if (!can_set(time, priority)) {
        return false;
    }
    // The time is stamped on every successful claim, so repeated writes by the owner extend its
    // hold.
    last_write_time_.store(time, std::memory_order_relaxed);
    owner_priority_.store(priority, std::memory_order_relaxed);
    return true;
}

void ParamPriority::release(std::int32_t priority)
{
    // Only the owner frees; a compare-exchange keeps a new owner that claimed meanwhile.
    std::int32_t expected = priority;
    owner_priority_.compare_exchange_strong(expected, k_free, std::memory_order_relaxed);
}

void ParamPriority::reset()
{
    last_write_time_.store(0.0, std::memory_order_relaxed);
    hold_time_.store(k_default_hold_time, std::memory_order_relaxed);
    owner_priority_.store(k_free, std::memory_order_relaxed);
}

void ParamPriority::assign(const ParamPriority& other)
{
    last_write_time_.store(other.get_last_write_time(), std::memory_order_relaxed);
    hold_time_.store(other.get_hold_time(), std::memory_order_relaxed);
    owner_priority_.store(other.get_owner_priority(), std::memory_order_relaxed);
}

void ParamPriorityList::resize(int count)
{
    // Growing from 2 to 3 copies records 0 and 1 into a fresh array; the third starts free with
    // the default hold time.
    count = std::max(count, 0);
    if (count == count_) {
        return;
    }
    // Records hold atomics, which cannot be copied or moved, so a new array is built and filled
    // field by field through assign.
    auto records = std::make_unique<ParamPriority[]>(static_cast<std::size_t>(count));
    const int kept = std::min(count, count_);
    for (int k = 0; k < kept; ++k) {
        records[k].assign(records_[k]);
    }
    records_ = std::move(records);
    count_ = count;
}

bool ParamPriorityList::can_set(int index, double time, std::int32_t priority) const
{
    return is_valid(index) && records_[index].can_set(time, priority);
}

bool ParamPriorityList::claim(int index, double time, std::int32_t priority)
{
    return is_valid(index) && records_[index].claim(time, priority);
}

void ParamPriorityList::release(int index, std::int32_t priority)
{
    if (is_valid(index)) {
        records_[index].release(priority);
    }
}

}  // namespace fxbase
