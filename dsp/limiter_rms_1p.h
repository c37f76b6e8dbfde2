#pragma once
// dsp::LimiterRms1p: an RMS limiter for the comb's feedback loop. A one-pole low-pass on
// x² (double state) follows the mean square; above the threshold the sample is scaled so
// the loop's RMS level holds near the output gain. This class designs the follower and
// holds the level; dsp::LimiterLanes below runs it.
//
// Usage contract: set_sample_rate (and set_time) recompute the follower's coefficients,
// off the audio thread or between sub-blocks; set_gain / set_threshold store the level.
// dsp::LimiterLanes runs the follower and the gain on two lanes (a voice's channels) in
// the audio path: load() after a redesign, follow() per frame. No allocation.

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

// The follower's state per lane and the limiting gain, as the comb loop runs them.
struct LimiterLanes {
    V2d b{}, a{};
    V2d x2{}, ms{};

    void load(const LimiterRms1p& l)
    {
        b = splat2(l.coef_b());
        a = splat2(l.coef_a());
    }
    void clear() { x2 = ms = V2d{}; }
    // The mean square after x: b·(x² + previous x²) − a·previous ms.
    V2d follow(V2d x)
    {
        const V2d xx = x * x;
        const V2d m = b * (xx + x2) - a * ms;
        x2 = xx;
        ms = m;
        return m;
    }
    // gain / sqrt(level) per lane where level is above the threshold, in float; with
    // threshold = gain² it is exactly 1 at and below the threshold.
    static V4f scale(V4f level, float gain, float threshold) { return splat(gain) / sqrt(max(level, splat(threshold))); }
};

}  // namespace dsp
