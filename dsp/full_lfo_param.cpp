/*
 * Runs a parameter whose smoothed base value is modulated by an LFO. init wires the base and its
 * three sub-parameters to this object and registers them; notify and set_phase, from any thread,
 * only raise atomic flags. On the audio thread, advance takes those flags once per sub-block,
 * moves the ramp and the oscillator, and recomputes the output when something marked it dirty.
 * compute_output combines them through the subclass's amplitude and modify.
 */
#include "dsp/full_lfo_param.h"

void FullLfoParamBase::init(fxbase::NormalizedParamInterface& base, fxbase::PluginInternal& plugin,
                            int level_depth, int level_period, int level_wf)
{
    time_base_ = &plugin.get_time_base();
    base_ = &base;
    char name[64];
    base.get_name(name, static_cast<int>(sizeof(name)));

    depth_.init_param(0.0, level_depth, name);
    period_.init_param(k_default_period, level_period, name, *time_base_);
    waveform_.init_param(0.0, level_wf, name);

    base.set_listener(this);
    period_.set_listener(this);
    depth_.set_listener(this);
    waveform_.set_listener(this);

    plugin.register_param(base);
    plugin.register_param(period_);
    plugin.register_param(depth_);
    plugin.register_param(waveform_);
    plugin.add_refresh(*this);

    osc_.set_depth(static_cast<float>(depth_.get_real_val()));
    update_period();
    osc_.set_waveform(0);
    // With smoothing time 0, jump_to puts the ramp exactly on the base value, so the first output
    // is unsmoothed.
    ramp_.set_time(0.0f);
    ramp_.jump_to(static_cast<float>(base.get_real_val()));
    compute_output();
}

void FullLfoParamBase::set_sample_rate(float fs)
{
    osc_.set_sample_rate(fs);
    ramp_.set_sample_rate(fs);
}

void FullLfoParamBase::notify(fxbase::NotifierInterface& /*source*/)
{
    // The values themselves are read on the audio thread at the next sub-block.
    changed_.store(1, std::memory_order_release);
    tell_listener();
}

void FullLfoParamBase::set_phase(float value)
{
    phase_request_.store(value, std::memory_order_relaxed);
    // The release store publishes the relaxed phase value before the audio thread's acquire
    // exchange in advance reads it.
    phase_pending_.store(1, std::memory_order_release);
}

void FullLfoParamBase::update_period()
{
    // With no time base, 120 BPM is assumed, so 1 beat gives 0.5 s. A zero or negative tempo or
    // period keeps the previous one.
    const double tempo = time_base_ != nullptr ? time_base_->get_tempo() : 120.0;
    const double beats = period_.get_real_val();
    if (tempo > 0.0 && beats > 0.0) {
        osc_.set_period(beats * 60.0 / tempo);
    }
}

void FullLfoParamBase::take_base_target()
{
    if (base_ == nullptr) {
        return;
    }
    const float target = static_cast<float>(base_->get_real_val());
    // Re-aiming at the same target would restart the ramp's time from where it is.
    if (target != ramp_.target()) {
        ramp_.set_target(target);
    }
}

void FullLfoParamBase::reload()
{
    osc_.set_waveform(static_cast<int>(waveform_.get_real_val()));
    update_period();
    osc_.set_depth(static_cast<float>(depth_.get_real_val()));
}

bool FullLfoParamBase::is_settled() const
{
    return !dirty_ && !ramp_.is_moving() && !(osc_.depth() > 0.0f) &&
           static_cast<double>(ramp_.value()) == output_;
}

void FullLfoParamBase::advance(int n)
{
    // The exchange clears the flag, so each request is taken once; a notify arriving after it
    // waits for the next sub-block.
    if (changed_.exchange(0, std::memory_order_acquire) != 0) {
        take_base_target();
        reload();
        dirty_ = true;
    }
    if (phase_pending_.exchange(0, std::memory_order_acquire) != 0) {
        osc_.set_phase(phase_request_.load(std::memory_order_relaxed));
        dirty_ = true;
    }
    ramp_.advance(n);
    // While depth is above zero the output changes every sub-block, so the listener is told each
    // time and the parameter never settles.
    if (osc_.depth() > 0.0f) {
        osc_.advance(n);
        dirty_ = true;
        tell_listener();
    } else if (static_cast<double>(ramp_.value()) != output_) {
        dirty_ = true;
        tell_listener();
    }
    if (dirty_) {
        compute_output();
        dirty_ = false;
    }
    // update skips advance while this holds and no request is pending.
    settled_ = is_settled();
}

void FullLfoParamBase::reset(bool finish_ramp)
{
    changed_.store(0, std::memory_order_relaxed);
    take_base_target();
    if (finish_ramp) {
        ramp_.finish();
    }
    osc_.restart();
    reload();
    compute_output();
    settled_ = is_settled();
    tell_listener();
}

void FullLfoParamBase::set_sub_defaults()
{
    period_.set_real_and_notify(k_default_period);
    depth_.set_real_and_notify(0.0);
    waveform_.set_real_and_notify(0.0);
}

void FullLfoParamBase::compute_output()
{
    const double b = ramp_.value();
    const double d = amplitude(osc_.depth());
    // A zero amplitude bypasses modify: the output is the smoothed base alone.
    if (d <= 0.0) {
        output_ = b;
        lfo_offset_ = 0.0;
        return;
    }
    const double v = osc_.value();
    output_ = modify(b, v, d);
    lfo_offset_ = v * d;
}

void FullLfoParamBase::tell_listener()
{
    if (listener_ != nullptr) {
        listener_->notify(*this);
    }
}
