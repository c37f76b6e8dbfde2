/*
 * Runs the output section once per sub-block. update folds LFO and parameter changes into a
 * clamped cutoff, resonance, type and volume, rebuilds the coefficients and the gain target only
 * after a signalled change, and slices the output gain into a per-frame ramp. process, or the
 * begin_sections and finish pair, runs both sections' states through a pipeline of the current
 * type, writes them back, applies the ramp and feeds the meters. update must come before each
 * sub-block's processing.
 */
#include "dsp/filter_stage.h"

#include "dsp/control_values.h"
#include "dsp/frame_pairs.h"
#include "dsp/svf_pipeline.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <numbers>

namespace {

constexpr double k_cutoff_default = 1000.0;
constexpr float k_cutoff_smoothing = 0.05f;  // s
constexpr float k_gain_smoothing = 0.1f;     // s
constexpr float k_meter_release = 0.25f;     // s
constexpr int k_lfo_level = 100;

// The pipeline lags one frame: next takes frame i and yields frame i − 1, and last yields the
// final frame, so results land in place behind the reads. n must be at least 1.
template <int Type>
void run_sections(dsp::Svf4& s, float* pairs, int n)
{
    dsp::SvfPipeline<Type> pipe(s);
    pipe.first(dsp::load_frame(pairs));
    for (int i = 1; i < n; ++i) {
        dsp::store_frame(pairs + 2 * (i - 1), pipe.next(dsp::load_frame(pairs + 2 * i)));
    }
    dsp::store_frame(pairs + 2 * (n - 1), pipe.last());
}

// Any type other than BP, HP or Peak runs as LP.
void run_sections(int type, dsp::Svf4& s, float* pairs, int n)
{
    switch (type) {
    case FilterStage::TYPE_BP:
        run_sections<FilterStage::TYPE_BP>(s, pairs, n);
        break;
    case FilterStage::TYPE_HP:
        run_sections<FilterStage::TYPE_HP>(s, pairs, n);
        break;
    case FilterStage::TYPE_PEAK:
        run_sections<FilterStage::TYPE_PEAK>(s, pairs, n);
        break;
    default:
        run_sections<FilterStage::TYPE_LP>(s, pairs, n);
        break;
    }
}

}  // namespace

FilterStage::FilterStage() = default;

int FilterStage::create_params(fxbase::PluginInternal& plugin)
{
    cutoff_param_.init_param(k_cutoff_default, 0, "Filt");
    cutoff_lfo_.init(cutoff_param_, plugin, k_lfo_level, k_lfo_level, k_lfo_level);
    reso_param_.init_param(0.0, 0, "Filt Reso");
    reso_lfo_.init(reso_param_, plugin, k_lfo_level, k_lfo_level, k_lfo_level);
    type_param_.init_param(0.0, 0);
    plugin.register_param(type_param_);
    volume_param_.init_param(1.0, 0);
    plugin.register_param(volume_param_);

    cutoff_lfo_.set_listener(this);
    reso_lfo_.set_listener(this);
    type_param_.set_listener(this);
    volume_param_.set_listener(this);
    cutoff_lfo_.set_smoothing_time(k_cutoff_smoothing);
    gain_.set_time(k_gain_smoothing);
    for (PeakFollower& f : follower_) {
        f.set_attack_time(0.0f);
        f.set_release_time(k_meter_release);
    }
    // Raising the flag here makes the first update build the coefficients even though no parameter
    // has changed.
    flag_.notify(type_param_);
    return 0;
}

void FilterStage::set_sample_rate(float fs)
{
    fs_ = fs;
    cutoff_lfo_.set_sample_rate(fs);
    reso_lfo_.set_sample_rate(fs);
    gain_.set_sample_rate(fs);
    for (SvfStage& svf : svf_) {
        svf.set_sample_rate(fs);
    }
    for (PeakFollower& f : follower_) {
        f.set_sample_rate(fs);
    }
    // Coefficients follow at the next update.
    prev_cutoff_ = -1.0f;
    // The -1 sentinels match no clamped cutoff (20..20480) or resonance (0..1), so update_coefs
    // reissues set_params at the new rate.
    prev_reso_ = -1.0f;
    flag_.notify(type_param_);
}

void FilterStage::reset()
{
    cutoff_lfo_.reset(true);
    reso_lfo_.reset(true);
    clear_sections();
    flag_.notify(type_param_);
    // update(0) rebuilds from the raised flag without moving the gain; the lines after it then set
    // a still ramp at the gain's current value.
    update(0);
    gain_.finish();
    gain_g0_ = gain_.value();
    gain_dg_ = 0.0f;
    gain_on_ = std::fabs(gain_g0_ - 1.0f) > 0.001f;
    clip_.clear();
    for (PeakFollower& f : follower_) {
        f.restart();
    }
    peak_l_.store(0.0f, std::memory_order_relaxed);
    peak_r_.store(0.0f, std::memory_order_relaxed);
}

void FilterStage::set_defaults()
{
    cutoff_param_.set_real_and_notify(k_cutoff_default);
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
    // The LFO objects and the type and volume parameters tell the flag at each change;
    // without one the coefficients stand.
    if (flag_.test_and_clear()) {
        cutoff_ = dsp::clamp_float(cutoff_lfo_.get_output(), 20.0f, 20480.0f);
        reso_ = dsp::clamp_float(reso_lfo_.get_output(), 0.0f, 1.0f);
        // Rounds half up, then clamps: 2.5 gives 3 (Peak), and -0.7 gives 0 (LP).
        type_ = std::clamp(static_cast<int>(std::floor(type_param_.get_real_val() + 0.5)), 0, 3);
        volume_ = dsp::clamp_float(volume_param_.get_real_val(), 0.0f, 4.0f);
        update_coefs();
    }
    gain_g0_ = gain_.value();
    gain_.advance(n);
    const float g1 = gain_.value();
    // The gain stays on while either end of the ramp is more than 0.001 from unity; a ramp from 1
    // to 0.5 over 64 frames gives dg = -0.5/64.
    gain_on_ = std::fabs(gain_g0_ - 1.0f) > 0.001f || std::fabs(g1 - 1.0f) > 0.001f;
    gain_dg_ = n > 0 ? (g1 - gain_g0_) / static_cast<float>(n) : 0.0f;
}

void FilterStage::clear_sections()
{
    for (SvfStage& svf : svf_) {
        svf.clear();
    }
}

void FilterStage::update_coefs()
{
    // The gain target depends on type, resonance and volume. The coefficients depend on cutoff,
    // resonance and type, because the second section's resonance is derived from the type.
    bool level_dirty = (type_ != prev_type_) || (volume_ != prev_volume_);
    const bool reso_changed = (reso_ != prev_reso_) || (type_ != prev_type_);
    if (reso_changed || cutoff_ != prev_cutoff_) {
        svf_[0].set_params(cutoff_, reso_);
        svf_[1].set_params(cutoff_, SvfStage::second_stage_resonance(type_, reso_));
        // A cutoff change alone retunes the sections but keeps the gain target, so no new gain
        // ramp starts.
        level_dirty = level_dirty || reso_changed;
    }
    if (level_dirty) {
        gain_.set_target(SvfStage::level_compensation(type_, reso_) * volume_);
    }
    prev_type_ = type_;
    prev_cutoff_ = cutoff_;
    prev_reso_ = reso_;
    prev_volume_ = volume_;
}

void FilterStage::set_metering(bool on)
{
    metering_.store(on ? 1 : 0, std::memory_order_relaxed);
    clip_.set_enabled(on);
    if (!on) {
        peak_l_.store(0.0f, std::memory_order_relaxed);
        peak_r_.store(0.0f, std::memory_order_relaxed);
    }
}

void FilterStage::process(float* pairs, int n)
{
    // run_sections reads frame 0 and writes frame n − 1 unconditionally, so an empty block must
    // stop here.
    if (n <= 0) {
        return;
    }
    dsp::add_anti_denormal_pairs(pairs, n);
    dsp::Svf4 s = begin_sections();
    run_sections(type_, s, pairs, n);
    finish(s, pairs, 0, n);
}

dsp::Svf4 FilterStage::begin_sections() const
{
    // finish stores the states back by the same section index, so the two calls bracket each pass
    // of the pipeline.
    dsp::Svf4 s;
    for (int st = 0; st < 2; ++st) {
        svf_[st].load_lanes(s, st);
    }
    return s;
}

void FilterStage::finish(const dsp::Svf4& s, float* pairs, int at, int n)
{
    for (int st = 0; st < 2; ++st) {
        svf_[st].store_lanes(s, st);
    }

    if (gain_on_) {
        // The ramp is taken from frame `at` of the sub-block, so parts follow one gain line.
        dsp::scale_ramp(pairs, pairs, n, gain_g0_, gain_dg_, at);
    }

    if (metering_.load(std::memory_order_relaxed) != 0) {
        // Block peaks of both lanes at once; a NaN sample is skipped (max keeps its
        // second operand when the first is NaN).
        dsp::V4f peak{};
        int i = 0;
        for (; i + 2 <= n; i += 2) {
            peak = dsp::max(dsp::abs(dsp::load4(pairs + 2 * i)), peak);
        }
        if (i < n) {
            peak = dsp::max(dsp::abs(dsp::load_frame(pairs + 2 * i)), peak);
        }
        // Folding the high half onto the low leaves each channel's maximum over both frames in
        // lanes 0 (left) and 1 (right).
        peak = dsp::max(peak, dsp::high_half(peak));
        const float lanes[2] = {peak[0], peak[1]};
        float peaks[2] = {follower_[0].update(lanes[0], n), 0.0f};
        clip_.check(peaks[0]);
        if (nbr_chn_ == 2) {
            peaks[1] = follower_[1].update(lanes[1], n);
            clip_.check(peaks[1]);
        } else {
            peaks[1] = peaks[0];
        }
        peak_l_.store(peaks[0], std::memory_order_relaxed);
        peak_r_.store(peaks[1], std::memory_order_relaxed);
    }
}
