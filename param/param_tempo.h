#pragma once
// "Tempo": 60 to 240 BPM, linear. With host synchronisation on it follows the host's
// tempo kept in the time base; with it off it writes its own value into the time base,
// so every LFO period follows whichever tempo is in force.

#include "param/normalized_param_interface.h"
#include "contract/time_base.h"

#include <atomic>
#include <cstdint>

namespace fxbase {

class ParamTempo : public virtual NormalizedParamInterface {
public:
    static constexpr double k_min_tempo = 60.0;
    static constexpr double k_max_tempo = 240.0;

    using NormalizedParamInterface::init_param;
    // init_param of the base, and the shared time base (not owned; outlives this object).
    // Called by the DSP's init.
    virtual void init_param(double real_default, int automation_level, TimeBase& time_base);

    void get_name(char* text, int size) const override;
    void get_unit(char* text, int size) const override;
    // Sync on: when the time base's tempo differs from the real value by more than 0.0001,
    // the real value takes it and the change is notified. Sync off: the real value
    // becomes the time base's tempo. Any thread that changes the tempo (the audio thread
    // after a host tempo change, the editor, the host).
    void update() override;
    double conv_norm_to_real(float norm) const override;   // 60 + 180 n
    float conv_real_to_norm(double real) const override;   // (v - 60) / 180
    // "%.3f".
    void conv_real_to_text(char* text, int size, double real) const override;
    // A number clamped to 60..240.
    double conv_text_to_real(const char* text, bool& ok) const override;

    // Whether the tempo follows the host (set by the DSP from "can_tempo" and by the
    // editor's tempo controls). Any thread.
    void set_host_sync(bool sync) { host_sync_.store(sync ? 1 : 0, std::memory_order_relaxed); }
    bool is_host_sync() const { return host_sync_.load(std::memory_order_relaxed) != 0; }

    TimeBase* get_time_base() const { return time_base_; }

private:
    TimeBase* time_base_ = nullptr;
    std::atomic<std::uint8_t> host_sync_{0};
};

}  // namespace fxbase
