#pragma once
// The tempo and display unit shared by the tempo parameter and every LFO period.

#include <atomic>
#include <cstdint>

namespace fxbase {

// One record per plug-in instance, owned by the DSP. The tempo is written by the audio
// thread (host tempo) or by whoever changes the tempo parameter, and read by the audio
// thread (LFO periods) and the editor (period texts): every field is a relaxed atomic.
class TimeBase {
public:
    // Unit in which LFO periods are shown and typed.
    enum UnitMode : std::int32_t { UNIT_SECONDS = 0, UNIT_BEATS = 1, UNIT_MILLISECONDS = 2 };

    static constexpr double k_default_tempo = 120.0;

    std::int32_t get_unit_mode() const { return unit_mode_.load(std::memory_order_relaxed); }
    void set_unit_mode(std::int32_t mode) { unit_mode_.store(mode, std::memory_order_relaxed); }

    // Beats per minute.
    double get_tempo() const { return tempo_.load(std::memory_order_relaxed); }
    void set_tempo(double bpm) { tempo_.store(bpm, std::memory_order_relaxed); }

private:
    std::atomic<std::int32_t> unit_mode_{UNIT_BEATS};
    std::atomic<double> tempo_{k_default_tempo};

    static_assert(std::atomic<double>::is_always_lock_free, "the audio thread reads the tempo");
};

}  // namespace fxbase
