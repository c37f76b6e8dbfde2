#pragma once
// Arbitration between the sources that write parameters at the same time: a write holds
// its parameter for a while against sources of lower priority.

#include <atomic>
#include <cstdint>
#include <memory>

namespace fxbase {

// The arbitration record of one parameter. Every field is a relaxed atomic: records are
// read and written by every thread that changes parameters, without a lock. Times are
// in seconds of the system's millisecond clock (sys::get_time_s()).
class ParamPriority {
public:
    static constexpr double k_default_hold_time = 0.5;

    // Source priorities in use; k_free as owner means nobody holds the parameter.
    static constexpr std::int32_t k_free = 0;
    static constexpr std::int32_t k_editor_animation = 50;
    static constexpr std::int32_t k_host_automation = 100;
    static constexpr std::int32_t k_midi_controller = 125;
    static constexpr std::int32_t k_editor_program = 150;
    static constexpr std::int32_t k_editor_gesture = 200;
    static constexpr std::int32_t k_host_program = 200;

    // True when priority is at least the owner's, or the last write is older than the
    // hold time. A clock that went back by more than the hold time (the millisecond
    // counter wrapped) also frees the parameter.
    bool can_set(double time, std::int32_t priority) const;
    // When can_set: stamps time and priority and answers true; otherwise false.
    bool claim(double time, std::int32_t priority);
    // Frees the parameter when priority is the owner's; otherwise nothing.
    void release(std::int32_t priority);

    double get_last_write_time() const { return last_write_time_.load(std::memory_order_relaxed); }
    double get_hold_time() const { return hold_time_.load(std::memory_order_relaxed); }
    void set_hold_time(double seconds) { hold_time_.store(seconds, std::memory_order_relaxed); }
    std::int32_t get_owner_priority() const { return owner_priority_.load(std::memory_order_relaxed); }

    // Back to the initial state (never written, free, default hold time).
    void reset();
    // Copies every field of other (not atomically as a whole).
    void assign(const ParamPriority& other);

private:
    std::atomic<double> last_write_time_{0.0};
    std::atomic<double> hold_time_{k_default_hold_time};
    std::atomic<std::int32_t> owner_priority_{k_free};
};

// One record per parameter, by internal index. Sized by the plug-in object when it is
// built (resize is not safe against concurrent use); the operations are lock-free and
// may be called from any thread. Indices outside 0..size-1 are refused (can_set and
// claim answer false) or ignored.
class ParamPriorityList {
public:
    ParamPriorityList() = default;
    explicit ParamPriorityList(int count) { resize(count); }

    // Keeps the records below count, adds fresh ones above. Negative counts give 0.
    void resize(int count);
    int get_size() const { return count_; }

    bool can_set(int index, double time, std::int32_t priority) const;
    bool claim(int index, double time, std::int32_t priority);
    void release(int index, std::int32_t priority);

    // The record of a parameter; index must be in 0..size-1.
    const ParamPriority& get(int index) const { return records_[index]; }

private:
    bool is_valid(int index) const { return index >= 0 && index < count_; }

    std::unique_ptr<ParamPriority[]> records_;
    int count_ = 0;
};

}  // namespace fxbase
