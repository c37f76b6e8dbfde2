#pragma once
// Multiplies the signal by "Dist Gain" (1..10, LFO-modulated in decades) and shapes it
// with the fixed asymmetric saturation curve. create_params and set_defaults run on the
// user-interface thread, everything else on the audio thread.

#include "dsp/disto_curve.h"
#include "dsp/full_lfo_param.h"
#include "frame/plugin_internal.h"
#include "param/param_gain.h"

#include <cmath>

class DistoStage {
public:
    // Base × 10^(v · d): one decade (±20 dB) at full depth.
    struct DistoGainModifier {
        static double modify(double b, double v, double d) { return b * std::pow(10.0, v * d); }
    };

    DistoStage();

    // Creates and registers "Dist Gain" and its LFO sub-parameters. 0.
    int create_params(fxbase::PluginInternal& plugin);
    void set_nbr_chn(int n) { nbr_chn_ = (n == 2) ? 2 : 1; }
    void set_sample_rate(float fs);
    void reset();
    void set_defaults();
    void release() {}
    // In place on nbr_chn buffers of n <= 64 samples; advances the LFO object once.
    void process(float* const* buffers, int n);

    FullLfoParamBase& use_lfo() { return gain_lfo_; }

    // The curve: tanh(x) above 0, (2/π)·atan(π/2·x) at and below 0, from the table.
    static float shape(float x);

private:
    void shape4(float* b, float g0, float dg, int i0) const;

    const dsp::DistoCurve& curve_;
    fxbase::ParamDistoGain gain_;
    FullLfoParam<DistoGainModifier, 1, DefaultAmpModifier> gain_lfo_;
    float fs_ = 44100.0f;
    int nbr_chn_ = 1;
};
