#pragma once
// dsp::LimiterRms1p: an RMS limiter for the comb's feedback loop. A one-pole low-pass on
// x² (double state) follows the mean square; above the threshold the sample is scaled so
// the loop's RMS level holds near the output gain.
//
// Usage contract: audio thread. set_sample_rate (and set_time) recompute the follower;
// set_gain / set_threshold take effect at once; process(x, ch) per sample, up to two
// channels with independent followers (the comb voice runs the same follower on both
// channels in its loop, from coef_b / coef_a). clear() zeroes the history.
// No allocation.

#include <cmath>
#include <numbers>

namespace dsp {

class LimiterRms1p {
public:
    static constexpr int kChannels = 2;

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
    double mean_square(int ch = 0) const { return ms_[ch]; }

    // ms = b·(x² + previous x²) − a·previous ms; y = x · gain / sqrt(|ms|) when |ms| is
    // above the threshold, else x.
    float process(float x, int ch = 0)
    {
        const double x2 = static_cast<double>(x) * x;
        const double ms = b_ * (x2 + prev_x2_[ch]) - a_ * ms_[ch];
        prev_x2_[ch] = x2;
        ms_[ch] = ms;
        const double level = std::fabs(ms);
        if (level > threshold_) {
            return static_cast<float>(x * (gain_ / std::sqrt(level)));
        }
        return x;
    }

    void clear()
    {
        for (int ch = 0; ch < kChannels; ++ch) {
            prev_x2_[ch] = 0.0;
            ms_[ch] = 0.0;
        }
    }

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
    double prev_x2_[kChannels] = {};
    double ms_[kChannels] = {};
};

}  // namespace dsp
