#include "dsp/filter_stage.h"

#include "dsp/synth_core.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double CUTOFF_DEFAULT = 1000.0;
constexpr float CUTOFF_SMOOTHING = 0.05f;  // s
constexpr float GAIN_SMOOTHING = 0.1f;     // s
constexpr float METER_RELEASE = 0.25f;     // s
constexpr int LFO_LEVEL = 100;

float clamp_float(double x, float lo, float hi)
{
    if (!(x >= lo)) {  // also NaN
        return lo;
    }
    return x > hi ? hi : static_cast<float>(x);
}

// One step of a section: low, band and high outputs.
struct Taps {
    float low, band, high;
};

inline Taps step(FilterStage::Section& s, float x)
{
    s.low = s.low + s.f * s.band;
    const float high = x - s.q * s.band - s.low;
    // The |band| term limits the resonance softly.
    s.band = (s.g - 0.015625f * std::fabs(s.band)) * s.band + s.f * high;
    return Taps{s.low, s.band, high};
}

template <int Type>
inline float pick(const Taps& t)
{
    if constexpr (Type == FilterStage::TYPE_LP) {
        return t.low;
    } else if constexpr (Type == FilterStage::TYPE_BP) {
        return t.band;
    } else if constexpr (Type == FilterStage::TYPE_HP) {
        return t.high;
    } else {
        return t.low + t.band + t.high;
    }
}

template <int Type>
void run_section(FilterStage::Section& s, float* buf, int n)
{
    FilterStage::Section st = s;
    for (int i = 0; i < n; ++i) {
        const float x = buf[i];
        const float y0 = pick<Type>(step(st, x));
        const float y1 = pick<Type>(step(st, x));
        buf[i] = (y0 + y1) * 0.5f;
    }
    s = st;
}

void run_section(int type, FilterStage::Section& s, float* buf, int n)
{
    switch (type) {
    case FilterStage::TYPE_BP:
        run_section<FilterStage::TYPE_BP>(s, buf, n);
        break;
    case FilterStage::TYPE_HP:
        run_section<FilterStage::TYPE_HP>(s, buf, n);
        break;
    case FilterStage::TYPE_PEAK:
        run_section<FilterStage::TYPE_PEAK>(s, buf, n);
        break;
    default:
        run_section<FilterStage::TYPE_LP>(s, buf, n);
        break;
    }
}

}  // namespace

void FilterStage::Section::set(float cutoff, float r, float fs)
{
    reso = r;
    // The sections run at twice the sample rate.
    f = static_cast<float>(2.0 * std::sin(std::numbers::pi * cutoff / (2.0 * fs)));
    const float s = (r > 0.0f) ? std::pow(static_cast<float>(std::sin(std::numbers::pi / 2.0 * r)), 0.333f) : 0.0f;
    // The second term keeps the section stable at high cutoffs.
    q = std::min(2.0f * (1.0f - s), std::min(1.5f / f - 0.625f * f + 0.5f, 2.0f));
    g = std::max(0.5f * s + 0.5078125f, 1.0f);
}

FilterStage::FilterStage() = default;

int FilterStage::create_params(fxbase::PluginInternal& plugin)
{
    cutoff_param_.init_param(CUTOFF_DEFAULT, 0, "Filt");
    cutoff_lfo_.init(cutoff_param_, plugin, LFO_LEVEL, LFO_LEVEL, LFO_LEVEL);
    reso_param_.init_param(0.0, 0, "Filt Reso");
    reso_lfo_.init(reso_param_, plugin, LFO_LEVEL, LFO_LEVEL, LFO_LEVEL);
    type_param_.init_param(0.0, 0);
    plugin.register_param(type_param_);
    volume_param_.init_param(1.0, 0);
    plugin.register_param(volume_param_);

    cutoff_lfo_.set_listener(this);
    reso_lfo_.set_listener(this);
    type_param_.set_listener(this);
    volume_param_.set_listener(this);
    cutoff_lfo_.set_smoothing_time(CUTOFF_SMOOTHING);
    gain_.set_time(GAIN_SMOOTHING);
    flag_.notify(type_param_);
    return 0;
}

void FilterStage::set_sample_rate(float fs)
{
    fs_ = fs;
    cutoff_lfo_.set_sample_rate(fs);
    reso_lfo_.set_sample_rate(fs);
    gain_.set_sample_rate(fs);
    // Coefficients follow at the next update.
    prev_cutoff_ = -1.0f;
    prev_reso_ = -1.0f;
}

void FilterStage::reset()
{
    cutoff_lfo_.reset(true);
    reso_lfo_.reset(true);
    for (auto& stage : svf_) {
        for (Section& s : stage) {
            s.low = 0.0f;
            s.band = 0.0f;
        }
    }
    flag_.notify(type_param_);
    update(0);
    gain_.finish();
    clipped_.store(0, std::memory_order_relaxed);
    follower_[0] = follower_[1] = 0.0f;
    peak_l_.store(0.0f, std::memory_order_relaxed);
    peak_r_.store(0.0f, std::memory_order_relaxed);
}

void FilterStage::set_defaults()
{
    cutoff_param_.set_real_and_notify(CUTOFF_DEFAULT);
    reso_param_.set_real_and_notify(0.0);
    type_param_.set_real_and_notify(0.0);
    volume_param_.set_real_and_notify(1.0);
    cutoff_lfo_.set_sub_defaults();
    reso_lfo_.set_sub_defaults();
}

void FilterStage::update(int n)
{
    cutoff_lfo_.update(n);
    reso_lfo_.update(n);
    cutoff_ = clamp_float(cutoff_lfo_.get_output(), 20.0f, 20480.0f);
    reso_ = clamp_float(reso_lfo_.get_output(), 0.0f, 1.0f);
    if (flag_.test_and_clear()) {
        type_ = std::clamp(static_cast<int>(std::floor(type_param_.get_real_val() + 0.5)), 0, 3);
        volume_ = clamp_float(volume_param_.get_real_val(), 0.0f, 4.0f);
    }
    update_coefs();
}

void FilterStage::update_coefs()
{
    bool level_dirty = (type_ != prev_type_) || (volume_ != prev_volume_);
    const bool reso_changed = (reso_ != prev_reso_) || (type_ != prev_type_);
    if (reso_changed || cutoff_ != prev_cutoff_) {
        const float lo = (type_ == TYPE_PEAK) ? 0.0f : 0.1f;
        const float hi = (type_ == TYPE_PEAK) ? 0.75f : 0.5f;
        const float r1 = std::clamp(reso_, lo, hi);
        for (int c = 0; c < 2; ++c) {
            svf_[0][c].set(cutoff_, reso_, fs_);
            svf_[1][c].set(cutoff_, r1, fs_);
        }
        level_dirty = level_dirty || reso_changed;
    }
    if (level_dirty) {
        const float r = reso_;
        const float comp = (type_ == TYPE_BP) ? 2.0f * std::exp(-r * (2.0f - r)) : 0.2f / (0.5f * r * r + 0.2f);
        gain_.set_target(comp * volume_);
    }
    prev_type_ = type_;
    prev_cutoff_ = cutoff_;
    prev_reso_ = reso_;
    prev_volume_ = volume_;
}

void FilterStage::set_metering(bool on)
{
    metering_.store(on ? 1 : 0, std::memory_order_relaxed);
    if (!on) {
        clipped_.store(0, std::memory_order_relaxed);
        peak_l_.store(0.0f, std::memory_order_relaxed);
        peak_r_.store(0.0f, std::memory_order_relaxed);
    }
}

void FilterStage::process(float* const* buffers, int n)
{
    if (n <= 0) {
        return;
    }
    const int nbr_chn = nbr_chn_;
    for (int c = 0; c < nbr_chn; ++c) {
        SynthCore::add_anti_denormal(buffers[c], n);
        run_section(type_, svf_[0][c], buffers[c], n);
        run_section(type_, svf_[1][c], buffers[c], n);
    }

    const float g0 = gain_.value();
    gain_.advance(n);
    const float g1 = gain_.value();
    if (std::fabs(g0 - 1.0f) > 0.001f || std::fabs(g1 - 1.0f) > 0.001f) {
        const float dg = (g1 - g0) / static_cast<float>(n);
        for (int c = 0; c < nbr_chn; ++c) {
            float* b = buffers[c];
            for (int i = 0; i < n; ++i) {
                b[i] *= g0 + static_cast<float>(i) * dg;
            }
        }
    }

    if (metering_.load(std::memory_order_relaxed) != 0) {
        // Attack 0: the meter jumps up at once and falls with a 0.25 s time constant.
        const float release = 1.0f - std::exp(-static_cast<float>(n) / (METER_RELEASE * fs_));
        float peaks[2] = {0.0f, 0.0f};
        for (int c = 0; c < nbr_chn; ++c) {
            float pk = 0.0f;
            for (int i = 0; i < n; ++i) {
                pk = std::max(pk, std::fabs(buffers[c][i]));
            }
            float& v = follower_[c];
            v = (pk > v) ? pk : v + (pk - v) * release;
            peaks[c] = v;
            if (v > 1.0f) {
                clipped_.store(1, std::memory_order_relaxed);
            }
        }
        if (nbr_chn == 1) {
            peaks[1] = peaks[0];
        }
        peak_l_.store(peaks[0], std::memory_order_relaxed);
        peak_r_.store(peaks[1], std::memory_order_relaxed);
    }
}
