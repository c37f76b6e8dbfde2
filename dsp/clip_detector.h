#pragma once
// dsp::ClipDetector: a latched clip light. The audio thread reports each block peak;
// the editor polls and clears the flag from its own thread.
//
// Usage contract: check() on the audio thread; is_clipped() and clear() from any thread;
// set_enabled() from the thread that switches metering (off also clears the flag).
// Lock-free byte atomics, relaxed: each value is independent.

#include <atomic>
#include <cmath>
#include <cstdint>

namespace dsp {

class ClipDetector {
public:
    // Sets the latch when enabled and |peak| is above 1.0 (exactly 1.0 is not a clip).
    void check(float peak)
    {
        if (enabled_.load(std::memory_order_relaxed) != 0 && std::fabs(peak) > 1.0f) {
            clipped_.store(1, std::memory_order_relaxed);
        }
    }

    bool is_clipped() const { return clipped_.load(std::memory_order_relaxed) != 0; }
    void clear() { clipped_.store(0, std::memory_order_relaxed); }

    void set_enabled(bool on)
    {
        enabled_.store(on ? 1 : 0, std::memory_order_relaxed);
        if (!on) {
            clear();
        }
    }
    bool is_enabled() const { return enabled_.load(std::memory_order_relaxed) != 0; }

private:
    std::atomic<std::uint8_t> enabled_{0};
    std::atomic<std::uint8_t> clipped_{0};
};

}  // namespace dsp
