#pragma once
// A byte flag set by any thread that changes a parameter and read and cleared by the
// audio thread at a sub-block boundary.

#include "contract/notified_interface.h"

#include <atomic>
#include <cstdint>

namespace fxbase {

class NotificationFlag : public NotifiedInterface {
public:
    // Sets the flag (release: the values written before the notification are visible
    // to the reader that sees the flag), then runs the hook.
    void notify(NotifierInterface& changed) override
    {
        flag_.store(1, std::memory_order_release);
        on_notify(changed);
    }

    // Clears the flag and runs the hook. Audio thread.
    void clear()
    {
        flag_.store(0, std::memory_order_relaxed);
        on_clear();
    }

    // Whether a change was notified since the last clear.
    bool is_set() const { return flag_.load(std::memory_order_acquire) != 0; }

    // Reads and clears in one step, so a notification arriving between the read and the
    // clear is never lost. Audio thread.
    bool test_and_clear()
    {
        const bool was_set = flag_.exchange(0, std::memory_order_acq_rel) != 0;
        if (was_set) {
            on_clear();
        }
        return was_set;
    }

protected:
    virtual void on_notify(NotifierInterface& /*changed*/) {}
    virtual void on_clear() {}

private:
    std::atomic<std::uint8_t> flag_{0};
};

}  // namespace fxbase
