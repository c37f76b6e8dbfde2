#include "dsp/comb_stage.h"

#include "dsp/control_values.h"
#include "dsp/synth_core.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double k_comb_default = 440.0;
constexpr double k_fdbk_amount_default = 0.5;
constexpr double k_fdbk_filt_default = 1000.0;
constexpr double k_fdbk_reso_default = 0.0;
constexpr double k_fdbk_damp_default = 1.0;
constexpr float k_comb_smoothing = 0.05f;  // s
constexpr int k_lfo_level = 100;           // the base's automation level 0 + 100

}  // namespace

CombStage::CombStage(SynthCore& synth) : synth_(synth) {}

FullLfoParamBase& CombStage::use_lfo(int index)
{
    switch (index) {
    case 0:
        return comb_lfo_;
    case 1:
        return fdbk_amount_lfo_;
    case 2:
        return fdbk_filt_lfo_;
    case 3:
        return fdbk_reso_lfo_;
    default:
        return fdbk_damp_lfo_;
    }
}

int CombStage::create_params(fxbase::PluginInternal& plugin)
{
    mode_.init_param(0.0, 0);
    mode_.set_listener(this);
    plugin.register_param(mode_);

    comb_.init_param(k_comb_default, 0, "Comb");
    comb_lfo_.init(comb_, plugin, k_lfo_level, k_lfo_level, k_lfo_level);

    polarity_.init_param(0.0, 0);
    polarity_.set_listener(this);
    plugin.register_param(polarity_);

    fdbk_amount_.init_param(k_fdbk_amount_default, 0, "Fdbk Amount");
    fdbk_amount_lfo_.init(fdbk_amount_, plugin, k_lfo_level, k_lfo_level, k_lfo_level);
    fdbk_filt_.init_param(k_fdbk_filt_default, 0, "Fdbk Filt");
    fdbk_filt_lfo_.init(fdbk_filt_, plugin, k_lfo_level, k_lfo_level, k_lfo_level);
    fdbk_reso_.init_param(k_fdbk_reso_default, 0, "Fdbk Filt Reso");
    fdbk_reso_lfo_.init(fdbk_reso_, plugin, k_lfo_level, k_lfo_level, k_lfo_level);
    fdbk_damp_.init_param(k_fdbk_damp_default, 0, "Fdbk Filt Amnt");
    fdbk_damp_lfo_.init(fdbk_damp_, plugin, k_lfo_level, k_lfo_level, k_lfo_level);

    for (int k = 0; k < k_nbr_lfo; ++k) {
        use_lfo(k).set_listener(this);
    }
    comb_lfo_.set_smoothing_time(k_comb_smoothing);
    return 0;
}

void CombStage::set_sample_rate(float fs)
{
    fs_ = fs;
    for (int k = 0; k < k_nbr_lfo; ++k) {
        use_lfo(k).set_sample_rate(fs);
    }
}

void CombStage::reset()
{
    synced_ = false;
    for (int k = 0; k < k_nbr_lfo; ++k) {
        use_lfo(k).reset(true);
    }
}

void CombStage::set_defaults()
{
    mode_.set_real_and_notify(0.0);
    comb_.set_real_and_notify(k_comb_default);
    polarity_.set_real_and_notify(0.0);
    fdbk_amount_.set_real_and_notify(k_fdbk_amount_default);
    fdbk_filt_.set_real_and_notify(k_fdbk_filt_default);
    fdbk_reso_.set_real_and_notify(k_fdbk_reso_default);
    fdbk_damp_.set_real_and_notify(k_fdbk_damp_default);
    for (int k = 0; k < k_nbr_lfo; ++k) {
        use_lfo(k).set_sub_defaults();
    }
}

void CombStage::update(int n)
{
    comb_lfo_.update(n);
    fdbk_amount_lfo_.update(n);
    fdbk_filt_lfo_.update(n);
    fdbk_reso_lfo_.update(n);
    fdbk_damp_lfo_.update(n);
    // Every value read below tells the flag when it changes (the parameters directly or
    // through their LFO objects, which also tell it at each move): without a notification
    // the synth's settings stand.
    if (!flag_.test_and_clear() && synced_) {
        return;
    }
    synced_ = true;

    // The pitch follows the parameter unsmoothed; the voices apply the LFO themselves,
    // one octave per unit of LFO value × depth.
    synth_.set_comb_freq(static_cast<float>(comb_.get_real_val()),
                         static_cast<float>(comb_lfo_.get_lfo_offset()));

    synth_.set_polarity(dsp::round_half_up(polarity_.get_real_val()) == 1);

    synth_.set_fdbk_amount(dsp::clamp_float(fdbk_amount_lfo_.get_output(), 0.0f, 1.0f));
    synth_.set_fdbk_filt_freq(dsp::clamp_float(fdbk_filt_lfo_.get_output(), 20.0f, 20480.0f));
    synth_.set_reso(dsp::clamp_float(fdbk_reso_lfo_.get_output(), 0.0f, 1.0f));
    synth_.set_damping(dsp::clamp_float(fdbk_damp_lfo_.get_output(), 0.0f, 1.0f));
    // The mode last: a voice it starts takes the settings above from its first sample,
    // as one restarted after a reset does.
    synth_.set_mode(std::clamp(dsp::round_half_up(mode_.get_real_val()), 0, 2));
}
