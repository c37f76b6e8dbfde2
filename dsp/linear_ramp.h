#pragma once
// LinearRamp: a linear smoother that moves from its current value to a target over a
// fixed time. Used for smoothed parameter values, glides, envelopes and output gains.
//
// Usage contract: one owner thread (the audio thread once running). Call
// set_sample_rate and set_time when the configuration changes, set_target for a new
// destination (moves over `time` seconds), jump_to to land at once, advance(n) once per
// sub-block of n samples, then read value(). A time of 0 makes set_target jump.
// No allocation, no system calls; every operation is O(1).

#include <cmath>

class LinearRamp {
public:
    LinearRamp() = default;
    LinearRamp(float time_seconds, float value) : time_(time_seconds), value_f_(value), target_(value), value_d_(value) {}

    // Smoothing time in seconds (negative and non-finite times count as 0). Takes effect
    // at the next set_target; a motion under way keeps its step.
    void set_time(float seconds) { time_ = (seconds > 0.0f && std::isfinite(seconds)) ? seconds : 0.0f; }
    float time() const { return time_; }

    // Sample rate in Hz. A motion under way keeps its duration in seconds.
    void set_sample_rate(float rate)
    {
        if (!(rate > 0.0f) || !std::isfinite(rate)) {
            return;
        }
        step_ = step_ * (static_cast<double>(sample_rate_) / static_cast<double>(rate));
        sample_rate_ = rate;
    }
    float sample_rate() const { return sample_rate_; }

    // New destination, reached after time() seconds of advance calls (at once when the
    // time is 0).
    void set_target(float x)
    {
        if (time_ == 0.0f) {
            jump_to(x);
            return;
        }
        target_ = x;
        value_f_ = static_cast<float>(value_d_);
        // The length in samples as a float product, so 0.1 s at 48 kHz is 4800 samples and
        // not 4800.00007 (the float nearest 0.1 is slightly above it).
        const float samples = sample_rate_ * time_;
        step_ = (static_cast<double>(x) - value_d_) / static_cast<double>(samples);
    }

    // Lands on x at once: current value and target x, no motion.
    void jump_to(float x)
    {
        value_f_ = x;
        target_ = x;
        value_d_ = x;
        step_ = 0.0;
    }

    // Finishes a motion under way at once (the value becomes the target).
    void finish() { jump_to(target_); }

    // Moves n samples along. The ramp arrives when it reaches or passes the target; a
    // remainder below a thousandth of one step (the float rounding of time × rate and the
    // double rounding of the sums) counts as arrived too, so a ramp of N samples arrives
    // after N samples, not N + 1.
    void advance(int n)
    {
        if (step_ == 0.0 || n <= 0) {
            return;
        }
        value_d_ += static_cast<double>(n) * step_;
        const double past = (value_d_ - static_cast<double>(target_)) * step_;
        if (past >= -1e-3 * step_ * step_) {
            value_d_ = target_;
            step_ = 0.0;
        }
        value_f_ = static_cast<float>(value_d_);
    }

    float value() const { return value_f_; }
    double value_precise() const { return value_d_; }
    float target() const { return target_; }
    double step() const { return step_; }
    bool is_moving() const { return step_ != 0.0; }

private:
    float time_ = 0.1f;
    float sample_rate_ = 44100.0f;
    float value_f_ = 0.0f;
    float target_ = 0.0f;
    double value_d_ = 0.0;
    double step_ = 0.0;
};
