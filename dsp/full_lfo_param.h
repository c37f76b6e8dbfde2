#pragma once
// A modulated parameter: one base parameter, its three LFO sub-parameters (period in
// beats, depth, waveform), a linear ramp that smooths the base value, an oscillator
// and a modifier that combines the two into the value the owning stage reads.
//
// Threads: notify and set_phase run on whatever thread changed a parameter; they only
// set atomic requests. init, the rate and time setters and set_sub_defaults run before
// audio starts (user-interface thread); update and reset run on the audio thread.

#include "dsp/lfo_oscillator.h"
#include "dsp/linear_ramp.h"
#include "contract/notified_interface.h"
#include "contract/plugin_internal.h"
#include "param/param_lfo_per.h"
#include "param/param_list.h"
#include "param/param_percent.h"

#include <atomic>
#include <cstdint>

// The depth as the LFO amplitude, unchanged.
struct DefaultAmpModifier {
    static double amplitude(double depth) { return depth; }
};

class FullLfoParamBase : public fxbase::NotifiedInterface,
                         public fxbase::NotifierInterface,
                         public fxbase::RefreshInterface {
public:
    static constexpr double k_default_period = 1.0;  // beats

    FullLfoParamBase() = default;
    FullLfoParamBase(const FullLfoParamBase&) = delete;
    FullLfoParamBase& operator=(const FullLfoParamBase&) = delete;
    ~FullLfoParamBase() override = default;

    // Creates the sub-parameters named after `base` (whose default is already set),
    // makes this object the listener of all four and registers base, period, depth,
    // waveform, then this object (refresh list) with `plugin`.
    void init(fxbase::NormalizedParamInterface& base, fxbase::PluginInternal& plugin,
              int level_depth, int level_period, int level_wf);

    // Whom to tell after each change of the output (the stage's flag; not owned).
    void set_listener(fxbase::NotifiedInterface* listener) { listener_ = listener; }

    // Smoothing time of the base value in seconds (0: taken whole at the next sub-block).
    void set_smoothing_time(float seconds) { ramp_.set_time(seconds); }
    void set_sample_rate(float fs);

    // Any thread: a parameter of this object changed.
    void notify(fxbase::NotifierInterface& source) override;
    // Any thread: jump to phase 0..1 at the start of the next sub-block.
    virtual void set_phase(float value);
    // Audio thread: period in seconds = period in beats × 60 / tempo.
    virtual void update_period();
    void refresh() override { update_period(); }

    // Audio thread, once per sub-block of n samples. Most parameters sit still: with no
    // request pending and nothing moving, the update is two loads.
    void update(int n)
    {
        if (settled_ && changed_.load(std::memory_order_relaxed) == 0 &&
            phase_pending_.load(std::memory_order_relaxed) == 0) {
            return;
        }
        advance(n);
    }
    // Audio thread: the ramp lands on the base value (when finish_ramp), the oscillator
    // restarts, the sub-parameters are reloaded, the output recomputed, the listener told.
    void reset(bool finish_ramp);
    // The three sub-parameters back to 1 beat, depth 0, "Sine" (notifying).
    void set_sub_defaults();

    // The modulated value and the LFO value × depth (0 at depth 0) of the last update.
    double get_output() const { return output_; }
    double get_lfo_offset() const { return lfo_offset_; }

    fxbase::NormalizedParamInterface* use_base() const { return base_; }
    fxbase::ParamLfoPer& use_period() { return period_; }
    fxbase::ParamLfoDepth& use_depth() { return depth_; }
    fxbase::ParamLfoWf& use_waveform() { return waveform_; }
    const LfoOscillator& use_oscillator() const { return osc_; }
    const LinearRamp& use_ramp() const { return ramp_; }

protected:
    // Output from the smoothed base b, the oscillator value v and the amplitude d > 0.
    virtual double modify(double b, double v, double d) const = 0;
    virtual double amplitude(double depth) const = 0;

private:
    void reload();
    void compute_output();
    void tell_listener();
    void take_base_target();
    void advance(int n);
    // Whether an update without a request would change nothing.
    bool is_settled() const;

    fxbase::NotifiedInterface* listener_ = nullptr;
    fxbase::TimeBase* time_base_ = nullptr;
    fxbase::NormalizedParamInterface* base_ = nullptr;
    fxbase::ParamLfoDepth depth_;
    fxbase::ParamLfoPer period_;
    fxbase::ParamLfoWf waveform_;
    LfoOscillator osc_;
    LinearRamp ramp_{0.0f, 0.0f};
    double output_ = 0.0;
    double lfo_offset_ = 0.0;
    bool dirty_ = false;
    // is_settled() as of the last update or reset (false until the first).
    bool settled_ = false;
    std::atomic<std::uint8_t> changed_{0};
    std::atomic<std::uint8_t> phase_pending_{0};
    std::atomic<float> phase_request_{0.0f};
};

template <class Modifier, int N = 1, class AmpModifier = DefaultAmpModifier>
class FullLfoParam final : public FullLfoParamBase {
protected:
    double modify(double b, double v, double d) const override { return Modifier::modify(b, v, d); }
    double amplitude(double depth) const override { return AmpModifier::amplitude(depth); }
};
