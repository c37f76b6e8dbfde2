#pragma once
// A bounded queue between exactly one producer thread and one consumer thread, without
// locks: the producer owns the write index, the consumer the read index.

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace basic {

// Holds at most capacity - 1 elements (one slot tells full from empty). The storage is
// allocated by the constructor; push and pop never allocate, lock or throw. An element is
// stored before the write index is published (release) and read by the consumer after it
// acquired that index; the consumer copies an element out before it releases the slot.
template <class T>
class LockFreeRingFifo {
public:
    // Throws std::runtime_error for a capacity below 2.
    explicit LockFreeRingFifo(int capacity) : capacity_(static_cast<std::uint32_t>(capacity))
    {
        if (capacity < 2) {
            throw std::runtime_error("basic::LockFreeRingFifo::LockFreeRingFifo() : Capacity too small.");
        }
        slots_ = std::make_unique<T[]>(capacity_);
    }
    LockFreeRingFifo(const LockFreeRingFifo&) = delete;
    LockFreeRingFifo& operator=(const LockFreeRingFifo&) = delete;

    int get_capacity() const { return static_cast<int>(capacity_); }

    // Producer thread. Stores a copy of `value`; answers false (and drops it) when full.
    bool push(const T& value)
    {
        const std::uint32_t write = write_.load(std::memory_order_relaxed);
        const std::uint32_t next = advance(write);
        if (next == read_.load(std::memory_order_acquire)) {
            return false;
        }
        slots_[write] = value;
        write_.store(next, std::memory_order_release);
        return true;
    }

    // Consumer thread. Moves the oldest element into `value`; false when empty.
    bool pop(T& value)
    {
        const std::uint32_t read = read_.load(std::memory_order_relaxed);
        if (read == write_.load(std::memory_order_acquire)) {
            return false;
        }
        value = slots_[read];
        read_.store(advance(read), std::memory_order_release);
        return true;
    }

    // Snapshots; exact only on the side that cannot be changed by the other thread.
    bool is_empty() const
    {
        return read_.load(std::memory_order_acquire) == write_.load(std::memory_order_acquire);
    }
    bool is_full() const
    {
        return advance(write_.load(std::memory_order_acquire)) == read_.load(std::memory_order_acquire);
    }

private:
    std::uint32_t advance(std::uint32_t index) const { return index + 1 == capacity_ ? 0 : index + 1; }

    std::uint32_t capacity_;
    std::unique_ptr<T[]> slots_;
    // On separate cache lines so that the two sides do not slow each other down.
    alignas(64) std::atomic<std::uint32_t> write_{0};
    alignas(64) std::atomic<std::uint32_t> read_{0};
};

}  // namespace basic
