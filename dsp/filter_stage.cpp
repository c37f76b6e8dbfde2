#include "dsp/filter_stage.h"

#include "dsp/synth_core.h"

#include <algorithm>
#include <xmmintrin.h>
#include <cstdint>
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

// Lanes: 0 and 1 are stage 0 of the left and right channel, 2 and 3 stage 1 of both,
// one sample behind, so the four sections run in one vector and stage 1 takes stage 0's
// output of the previous iteration.
typedef float V4 __attribute__((vector_size(16)));
typedef std::int32_t V4i __attribute__((vector_size(16)));

struct Svf4 {
    V4 f, q, g, g_min, low, band;
};

inline V4 abs4(V4 x)
{
    return (V4)((V4i)x & V4i{0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff});
}

inline V4 max4(V4 a, V4 b)
{
    return (V4)_mm_max_ps((__m128)a, (__m128)b);
}

template <int Type>
inline V4 pick(V4 low, V4 band, V4 high)
{
    if constexpr (Type == FilterStage::TYPE_LP) {
        return low;
    } else if constexpr (Type == FilterStage::TYPE_BP) {
        return band;
    } else if constexpr (Type == FilterStage::TYPE_HP) {
        return high;
    } else {
        return low + band + high;
    }
}

// Two steps with the input held (2 × oversampling); the average of their outputs.
template <int Type>
inline V4 tick(Svf4& s, V4 x)
{
    const V4 limit = {0.015625f, 0.015625f, 0.015625f, 0.015625f};
    const V4 half = {0.5f, 0.5f, 0.5f, 0.5f};
    s.low = s.low + s.f * s.band;
    V4 high = x - s.q * s.band - s.low;
    // The |band| term limits the resonance softly; its floor g_min keeps the section
    // stable however loud it gets.
    s.band = max4(s.g - limit * abs4(s.band), s.g_min) * s.band + s.f * high;
    const V4 y0 = pick<Type>(s.low, s.band, high);
    s.low = s.low + s.f * s.band;
    high = x - s.q * s.band - s.low;
    s.band = max4(s.g - limit * abs4(s.band), s.g_min) * s.band + s.f * high;
    const V4 y1 = pick<Type>(s.low, s.band, high);
    return (y0 + y1) * half;
}

// Keeps lanes of `keep` from `old` (mask all ones) and the others from `now`.
inline V4 blend(V4 now, V4 old, V4i keep)
{
    return (V4)(((V4i)old & keep) | ((V4i)now & ~keep));
}

template <int Type>
void run_sections(FilterStage::Section (&svf)[2][2], float* left, float* right, int n)
{
    Svf4 s;
    s.f = V4{svf[0][0].f, svf[0][1].f, svf[1][0].f, svf[1][1].f};
    s.q = V4{svf[0][0].q, svf[0][1].q, svf[1][0].q, svf[1][1].q};
    s.g = V4{svf[0][0].g, svf[0][1].g, svf[1][0].g, svf[1][1].g};
    s.g_min = V4{svf[0][0].g_min, svf[0][1].g_min, svf[1][0].g_min, svf[1][1].g_min};
    s.low = V4{svf[0][0].low, svf[0][1].low, svf[1][0].low, svf[1][1].low};
    s.band = V4{svf[0][0].band, svf[0][1].band, svf[1][0].band, svf[1][1].band};
    const V4i stage0 = {-1, -1, 0, 0};
    const V4i stage1 = {0, 0, -1, -1};

    // First sample: stage 0 only.
    {
        const V4 low = s.low, band = s.band;
        const V4 y = tick<Type>(s, V4{left[0], right[0], 0.0f, 0.0f});
        s.low = blend(s.low, low, stage1);
        s.band = blend(s.band, band, stage1);
        left[0] = y[0];
        right[0] = y[1];
    }
    for (int i = 1; i < n; ++i) {
        const V4 y = tick<Type>(s, V4{left[i], right[i], left[i - 1], right[i - 1]});
        left[i - 1] = y[2];
        right[i - 1] = y[3];
        left[i] = y[0];
        right[i] = y[1];
    }
    // Last sample: stage 1 only.
    {
        const V4 low = s.low, band = s.band;
        const V4 y = tick<Type>(s, V4{0.0f, 0.0f, left[n - 1], right[n - 1]});
        s.low = blend(s.low, low, stage0);
        s.band = blend(s.band, band, stage0);
        left[n - 1] = y[2];
        right[n - 1] = y[3];
    }
    for (int st = 0; st < 2; ++st) {
        for (int c = 0; c < 2; ++c) {
            svf[st][c].low = s.low[2 * st + c];
            svf[st][c].band = s.band[2 * st + c];
        }
    }
}

void run_sections(int type, FilterStage::Section (&svf)[2][2], float* left, float* right, int n)
{
    switch (type) {
    case FilterStage::TYPE_BP:
        run_sections<FilterStage::TYPE_BP>(svf, left, right, n);
        break;
    case FilterStage::TYPE_HP:
        run_sections<FilterStage::TYPE_HP>(svf, left, right, n);
        break;
    case FilterStage::TYPE_PEAK:
        run_sections<FilterStage::TYPE_PEAK>(svf, left, right, n);
        break;
    default:
        run_sections<FilterStage::TYPE_LP>(svf, left, right, n);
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
    // The soft limit lowers the integrator gain as |band| grows; below g_min the section
    // (frozen at that gain) would have a pole outside the unit circle and run off to
    // infinity. Both stability conditions of the two-pole recursion, with a margin.
    const float fq = f * q;
    g_min = std::min(g, std::max(fq - 1.0f, fq + 0.5f * f * f - 1.0f) + 0.02f);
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
    }
    // In mono the right lanes run on a scratch copy of silence.
    float* right = buffers[0];
    if (nbr_chn == 2) {
        right = buffers[1];
    } else {
        std::fill(scratch_, scratch_ + n, 0.0f);
        right = scratch_;
    }
    run_sections(type_, svf_, buffers[0], right, n);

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
