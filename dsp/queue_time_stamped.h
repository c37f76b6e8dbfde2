#pragma once
// A fixed-capacity queue of event pointers ordered by time stamp; events with equal
// stamps keep their arrival order. No allocation after construction; one thread.

#include <array>
#include <cstddef>

template <class Event, class Stamp, std::size_t Capacity>
class QueueTimeStamped {
public:
    bool empty() const { return head_ == count_; }
    std::size_t size() const { return count_ - head_; }
    bool full() const { return count_ == Capacity; }

    // Inserts after every entry whose stamp is lower or equal. Answers false (and drops
    // nothing already queued) when the queue is full.
    bool insert(Event* event, Stamp stamp)
    {
        if (count_ == Capacity) {
            return false;
        }
        std::size_t pos = count_;
        if (head_ < count_ && stamp < max_stamp_) {
            while (pos > head_ && entries_[pos - 1].stamp > stamp) {
                entries_[pos] = entries_[pos - 1];
                --pos;
            }
        } else {
            max_stamp_ = stamp;
        }
        entries_[pos] = Entry{event, stamp};
        ++count_;
        return true;
    }

    // The earliest entry; only when not empty.
    Event* front() const { return entries_[head_].event; }
    Stamp front_stamp() const { return entries_[head_].stamp; }

    void pop_front()
    {
        ++head_;
        if (head_ == count_) {
            clear();
        }
    }

    void clear()
    {
        head_ = 0;
        count_ = 0;
        max_stamp_ = Stamp{};
    }

private:
    struct Entry {
        Event* event;
        Stamp stamp;
    };
    std::array<Entry, Capacity> entries_{};
    std::size_t head_ = 0;
    std::size_t count_ = 0;
    Stamp max_stamp_{};
};
