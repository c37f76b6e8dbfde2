#pragma once
// Owns the comb parameters and their five LFO objects and, once per sub-block, turns
// their current values into settings of the SynthCore (which passes changes to the
// voices). Parameters are created on the user-interface thread by create_params; the
// per-sub-block update and reset run on the audio thread.

#include "dsp/full_lfo_param.h"
#include "contract/notification_flag.h"
#include "contract/plugin_internal.h"
#include "param/param_freq.h"
#include "param/param_list.h"
#include "param/param_percent.h"

#include <cmath>

class SynthCore;

class CombStage : public fxbase::NotifiedInterface {
public:
    // "Comb", "Fdbk Filt": ±4 octaves at full depth.
    struct FreqModifier {
        static double modify(double b, double v, double d) { return b * std::exp2(4.0 * v * d); }
    };
    // "Fdbk Amount", "Fdbk Filt Reso", "Fdbk Filt Amnt": ±0.5 at full depth.
    struct LinHalfModifier {
        static double modify(double b, double v, double d) { return b + 0.5 * v * d; }
    };

    explicit CombStage(SynthCore& synth);

    // Creates and registers "Comb Mode", "Comb" with its LFO, "Fdbk Polarity",
    // "Fdbk Amount", "Fdbk Filt", "Fdbk Filt Reso", "Fdbk Filt Amnt" with theirs. 0.
    int create_params(fxbase::PluginInternal& plugin);
    void set_sample_rate(float fs);
    // Audio thread.
    void reset();
    // The parameters back to their defaults (notifying). User-interface thread.
    void set_defaults();
    // Audio thread, once per sub-block of n samples.
    void update(int n);
    void release() {}

    // Any thread: a parameter or LFO object changed; the next update passes the values on.
    void notify(fxbase::NotifierInterface& source) override { flag_.notify(source); }

    // The five LFO objects in the order Comb, Fdbk Amount, Fdbk Filt, Fdbk Filt Reso,
    // Fdbk Filt Amnt.
    static constexpr int k_nbr_lfo = 5;
    FullLfoParamBase& use_lfo(int index);

private:
    SynthCore& synth_;
    fxbase::ParamCombMode mode_;
    fxbase::ParamFreq comb_;
    fxbase::ParamCombPolarity polarity_;
    fxbase::ParamPercent fdbk_amount_;
    fxbase::ParamFreq fdbk_filt_;
    fxbase::ParamPercent fdbk_reso_;
    fxbase::ParamPercent fdbk_damp_;
    FullLfoParam<FreqModifier, 1, DefaultAmpModifier> comb_lfo_;
    FullLfoParam<LinHalfModifier, 1, DefaultAmpModifier> fdbk_amount_lfo_;
    FullLfoParam<FreqModifier, 1, DefaultAmpModifier> fdbk_filt_lfo_;
    FullLfoParam<LinHalfModifier, 1, DefaultAmpModifier> fdbk_reso_lfo_;
    FullLfoParam<LinHalfModifier, 1, DefaultAmpModifier> fdbk_damp_lfo_;
    fxbase::NotificationFlag flag_;
    // Whether the synth holds the values as of the last update (false until the first
    // and after a reset).
    bool synced_ = false;
    float fs_ = 44100.0f;
};
