#pragma once
// Test oracles: the plain scalar formulas of the blocks whose audio-path forms run on
// SIMD lanes (dsp::BiquadLanes, dsp::CombLoopLanes, dsp::LimiterGain, dsp::SvfPipeline),
// one channel at a time, with the coefficients of the block they are built from and
// their own history. Tests compare the audio path against these.

#include "dsp/biquad_proto.h"
#include "dsp/limiter_rms_1p.h"
#include "dsp/one_pole_proto.h"
#include "dsp/svf_stage.h"

#include <cmath>

namespace dsptest {

// y = b0·x + b1·x1 + b2·x2 − a1·y1 − a2·y2 in double, per channel.
class BiquadReference {
public:
    explicit BiquadReference(const BiquadProto& f) : f_(f) {}
    float process(float x, int ch = 0)
    {
        const double xd = x;
        const double y = f_.b0() * xd + f_.b1() * x1_[ch] + f_.b2() * x2_[ch] - f_.a1() * y1_[ch] - f_.a2() * y2_[ch];
        x2_[ch] = x1_[ch];
        x1_[ch] = xd;
        y2_[ch] = y1_[ch];
        y1_[ch] = y;
        return static_cast<float>(y);
    }

private:
    const BiquadProto& f_;
    double x1_[2] = {}, x2_[2] = {}, y1_[2] = {}, y2_[2] = {};
};

// y = b0·x + b1·x1 − a1·y1 in double, per channel.
class OnePoleReference {
public:
    explicit OnePoleReference(const OnePoleProto& f) : f_(f) {}
    float process(float x, int ch = 0)
    {
        const double xd = x;
        const double y = f_.b0() * xd + f_.b1() * x1_[ch] - f_.a1() * y1_[ch];
        x1_[ch] = xd;
        y1_[ch] = y;
        return static_cast<float>(y);
    }

private:
    const OnePoleProto& f_;
    double x1_[2] = {}, y1_[2] = {};
};

// ms = b·(x² + previous x²) − a·previous ms; y = x · gain / sqrt(|ms|) above the
// threshold, else x; all in double.
class LimiterReference {
public:
    explicit LimiterReference(const dsp::LimiterRms1p& l) : l_(l) {}
    float process(float x, int ch = 0)
    {
        const double x2 = static_cast<double>(x) * x;
        const double ms = l_.coef_b() * (x2 + x2_[ch]) - l_.coef_a() * ms_[ch];
        x2_[ch] = x2;
        ms_[ch] = ms;
        const double level = std::fabs(ms);
        return level > l_.threshold() ? static_cast<float>(x * (l_.gain() / std::sqrt(level))) : x;
    }
    double mean_square(int ch = 0) const { return ms_[ch]; }

private:
    const dsp::LimiterRms1p& l_;
    double x2_[2] = {}, ms_[2] = {};
};

// One state-variable section stepped twice per sample, starting from the stage's states
// of channel ch; the average of the two steps' outputs of the type.
class SvfReference {
public:
    SvfReference(const SvfStage& s, int ch) : s_(s), low_(s.low(ch)), band_(s.band(ch)) {}
    float process(float x, int type)
    {
        float out = 0.0f;
        for (int step = 0; step < 2; ++step) {
            low_ = low_ + s_.f() * band_;
            const float high = x - s_.q() * band_ - low_;
            band_ = s_.damping(band_) * band_ + s_.f() * high;
            out += type == SvfStage::kLowPass ? low_ : type == SvfStage::kBandPass ? band_ : type == SvfStage::kHighPass ? high : low_ + band_ + high;
        }
        return 0.5f * out;
    }
    void process_block(float* buffer, int n, int type)
    {
        for (int i = 0; i < n; ++i) {
            buffer[i] = process(buffer[i], type);
        }
    }
    float low() const { return low_; }
    float band() const { return band_; }

private:
    const SvfStage& s_;
    float low_, band_;
};

// The limiter as the comb voices set it up: output level 0.75, threshold 0.75².
inline dsp::LimiterRms1p comb_limiter(float rate)
{
    dsp::LimiterRms1p lim;
    lim.set_sample_rate(rate);
    lim.set_gain(0.75f);
    lim.set_threshold(0.5625f);
    return lim;
}

}  // namespace dsptest
