#pragma once
// PeakFollower: a block-rate peak meter with attack, hold and release times. With
// attack 0 and release 0.25 s it jumps up at once and falls with a 0.25 s time constant.
//
// Usage contract: audio thread. Configure the times and set_sample_rate (which fixes
// the hold length), restart() on reset, then process_block(buffer, n) once per
// sub-block; it answers the new value. No allocation.

#include <cmath>
#include <cstdint>

class PeakFollower {
public:
    void set_sample_rate(float rate)
    {
        if (rate > 0.0f && std::isfinite(rate)) {
            sample_rate_ = rate;
            inv_rate_ = 1.0f / rate;
            hold_length_ = static_cast<std::int32_t>(std::lround(static_cast<double>(rate) * hold_time_));
        }
    }
    void set_attack_time(float seconds) { attack_time_ = seconds; }
    void set_release_time(float seconds) { release_time_ = seconds; }
    // Hold time in seconds; the hold length follows at the next set_sample_rate and now.
    void set_hold_time(float seconds)
    {
        hold_time_ = seconds;
        set_sample_rate(sample_rate_);
    }
    float attack_time() const { return attack_time_; }
    float release_time() const { return release_time_; }
    float hold_time() const { return hold_time_; }
    std::int32_t hold_length() const { return hold_length_; }

    // Value 0 and a full hold ahead.
    void restart()
    {
        value_ = 0.0f;
        hold_countdown_ = hold_length_;
    }

    float value() const { return value_; }

    // Block peak P = max |x| over n samples (NaN samples are skipped), then update.
    float process_block(const float* buffer, int n)
    {
        float peak = 0.0f;
        for (int i = 0; i < n; ++i) {
            const float a = std::fabs(buffer[i]);
            peak = a > peak ? a : peak;
        }
        return update(peak, n);
    }

    // Attack when P is above the value (restarting the hold); otherwise the hold runs
    // down first and the rest of the block releases towards P.
    float update(float peak, int n)
    {
        if (n <= 0) {
            return value_;
        }
        if (peak > value_) {
            hold_countdown_ = hold_length_;
            if (attack_time_ < inv_rate_) {
                value_ = peak;
            } else {
                value_ += (peak - value_) * (1.0f - std::exp(-static_cast<float>(n) / (attack_time_ * sample_rate_)));
            }
            return value_;
        }
        const std::int32_t held = hold_countdown_ < n ? hold_countdown_ : n;
        hold_countdown_ -= held;
        const std::int32_t m = n - held;
        if (m > 0) {
            if (release_time_ < inv_rate_) {
                value_ = peak;
            } else {
                value_ += (peak - value_) * (1.0f - std::exp(-static_cast<float>(m) / (release_time_ * sample_rate_)));
            }
        }
        return value_;
    }

private:
    float sample_rate_ = 44100.0f;
    float attack_time_ = 0.0f;
    float hold_time_ = 0.0f;
    float release_time_ = 0.25f;
    float inv_rate_ = 1.0f / 44100.0f;
    float value_ = 0.0f;
    std::int32_t hold_length_ = 0;
    std::int32_t hold_countdown_ = 0;
};
