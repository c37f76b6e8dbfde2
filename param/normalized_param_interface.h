#pragma once
// A parameter holds one value in two forms: the normalized value (float in 0..1) that the
// host, programs, presets and the editor exchange, and the real value (double in the
// parameter's unit) that the DSP uses. Each value type fixes the curve between them, the
// unit, the display text and the reading of typed text.

#include "contract/notified_interface.h"

#include <atomic>
#include <cstdint>

namespace fxbase {

// Threads: any thread (host, editor, MIDI) may change a value; the audio thread reads
// values at sub-block boundaries. The stored values are relaxed atomics, so readers see
// either the old or the new value, never a torn one. Types and listeners are set up by the
// DSP's init before any other thread touches the parameter.
class NormalizedParamInterface : public NotifierInterface {
public:
    NormalizedParamInterface() = default;
    NormalizedParamInterface(const NormalizedParamInterface&) = delete;
    NormalizedParamInterface& operator=(const NormalizedParamInterface&) = delete;
    ~NormalizedParamInterface() override = default;

    // Sets the real value, the normalized value (conv_real_to_norm), the automation level
    // and clears the flag. No notification. Called by the DSP's init.
    virtual void init_param(double real_default, int automation_level);

    // Name and unit label, copied bounded into text (size bytes, always terminated).
    virtual void get_name(char* text, int size) const = 0;
    virtual void get_unit(char* text, int size) const = 0;

    // Whether the real value is an index into a list of names.
    virtual bool is_discrete() const { return false; }

    // Called after each value change, after on_change: lets a type update what depends
    // on its value (the tempo parameter and the time base).
    virtual void update() {}

    // The real value in the parameter's unit.
    virtual double get_real_val() const { return real_val_.load(std::memory_order_relaxed); }

    // Called after each value change, before update.
    virtual void on_change() {}

    // The curve. conv_real_to_norm answers a finite value in 0..1 for any real value;
    // conv_norm_to_real does not clamp a normalized value outside 0..1 (list types keep
    // their index inside the list).
    virtual double conv_norm_to_real(float norm) const = 0;
    virtual float conv_real_to_norm(double real) const = 0;

    // The display text of a real value, copied bounded into text (size bytes).
    virtual void conv_real_to_text(char* text, int size, double real) const = 0;

    // Reads a typed text. Sets ok to true and answers the real value (clamped to the
    // type's range) when the text was understood; otherwise leaves ok false.
    virtual double conv_text_to_real(const char* text, bool& ok) const = 0;

    // A value change from outside the parameter (host, editor, MIDI, programs): stores the
    // normalized value, the real value conv_norm_to_real(norm), then runs on_change,
    // update and the listener's notify, in this order. Any thread.
    void set_norm_and_notify(float norm);

    // The same sequence starting from a real value: the normalized value is recomputed
    // with conv_real_to_norm. Any thread.
    void set_real_and_notify(double real);

    // Stored values, without any notification.
    float get_norm_val() const { return norm_val_.load(std::memory_order_relaxed); }
    void set_norm_val(float norm) { norm_val_.store(norm, std::memory_order_relaxed); }
    void set_real_val(double real) { real_val_.store(real, std::memory_order_relaxed); }

    // The object told after each change (not owned; null for none).
    NotifiedInterface* get_listener() const { return listener_.load(std::memory_order_relaxed); }
    void set_listener(NotifiedInterface* listener) { listener_.store(listener, std::memory_order_relaxed); }

    // Priority class for hosts that take a limited number of parameters: lower first.
    int get_automation_level() const { return automation_level_.load(std::memory_order_relaxed); }
    void set_automation_level(int level) { automation_level_.store(level, std::memory_order_relaxed); }

    int get_flag() const { return flag_.load(std::memory_order_relaxed); }
    void set_flag(int flag) { flag_.store(flag, std::memory_order_relaxed); }

    // Tells the listener, if any, that this parameter changed.
    void notify_listener();

private:
    std::atomic<NotifiedInterface*> listener_{nullptr};
    std::atomic<double> real_val_{0.0};
    std::atomic<float> norm_val_{0.0f};
    std::atomic<std::int32_t> automation_level_{-1};
    std::atomic<std::int32_t> flag_{0};

    static_assert(std::atomic<double>::is_always_lock_free, "the audio thread reads the real value");
    static_assert(std::atomic<float>::is_always_lock_free, "the audio thread reads the normalized value");
};

}  // namespace fxbase
