#pragma once
// dsp::LimiterRms1p: an RMS limiter for the comb's feedback loop. A one-pole low-pass on
// x² (double state) follows the mean square; above the threshold the sample is scaled so
// the loop's RMS level holds near the output gain. This class designs the follower and
// holds the level; dsp::CombLoopLanes runs the follower, dsp::LimiterGain below the gain.
//
// Usage contract: set_sample_rate (and set_time) recompute the follower's coefficients,
// off the audio thread or between sub-blocks; set_gain / set_threshold store the level.
// In the audio path the loop's follower is loaded after a redesign. No allocation.

#include "dsp/simd.h"

#include <cmath>
#include <numbers>

namespace dsp {

class LimiterRms1p {
public:
    static constexpr int k_channels = 2;

    LimiterRms1p() { design(); }

    void set_sample_rate(float rate)
    {
        if (rate > 0.0f && std::isfinite(rate)) {
            sample_rate_ = rate;
            design();
        }
    }
    // Follower time T in seconds (the follower is a one-pole at 1 / T Hz).
    void set_time(float seconds)
    {
        if (seconds > 0.0f && std::isfinite(seconds)) {
            time_ = seconds;
            design();
        }
    }
    void set_gain(float gain) { gain_ = gain; }
    void set_threshold(float mean_square) { threshold_ = mean_square; }
    float sample_rate() const { return sample_rate_; }
    float time() const { return time_; }
    float gain() const { return gain_; }
    float threshold() const { return threshold_; }
    double coef_b() const { return b_; }
    double coef_a() const { return a_; }
private:
    void design()
    {
        // The follower's cutoff 1 / T is far below half the rate for any usable T.
        const double w = 1.0 / std::tan(std::numbers::pi / (static_cast<double>(sample_rate_) * time_));
        b_ = 1.0 / (1.0 + w);
        a_ = (1.0 - w) / (1.0 + w);
    }

    float sample_rate_ = 44100.0f;
    float time_ = 0.03f;
    float gain_ = 1.0f;
    float threshold_ = 1.0f;
    double b_ = 0.0;
    double a_ = 0.0;
};

// The limiting gain as the comb loop applies it, from the follower's level of one voice
// (lanes 0 and 1) or two (lanes 2 and 3). The loop's follower (dsp::CombLoopLanes) runs
// on mean square ÷ b, so the threshold is divided by b here and b brings a level above
// it back to a mean square.
struct LimiterGain {
    V2d threshold;  // ÷ b
    V2d b;
    float gain;
    float mean_square_threshold;

    explicit LimiterGain(const LimiterRms1p& l)
        : threshold(splat2(static_cast<double>(l.threshold()) / l.coef_b()))
        , b(splat2(l.coef_b()))
        , gain(l.gain())
        , mean_square_threshold(l.threshold())
    {
    }
    // Whether a lane's level (÷ b) is above the threshold; a NaN is not. With the
    // threshold at gain², scale() is exactly 1 for every other level, so the loop
    // applies no gain unless this holds (for two voices, of the larger level: the
    // maximum drops a NaN).
    bool any_above(V2d level) const { return dsp::any_above(level, threshold); }
    // gain / sqrt(ms) per lane where ms (= b · level) is above the threshold, 1 at and
    // below it and for a NaN; in float.
    V4f scale(V2d level_a, V2d level_b) const
    {
        const V4f ms = join(to_float(level_a * b), to_float(level_b * b));
        return splat(gain) / sqrt(max(ms, splat(mean_square_threshold)));
    }
};

}  // namespace dsp
