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
    void set_sample_rate(float fs);
    void reset();
    void set_defaults();
    void release() {}
    // In place on n <= 64 frames, left and right interleaved (both lanes are shaped);
    // advances the LFO object once.
    void process(float* pairs, int n);

    FullLfoParamBase& use_lfo() { return gain_lfo_; }

    // The curve: tanh(x) above 0, (2/π)·atan(π/2·x) at and below 0, from the table.
    static float shape(float x);

private:
    const dsp::DistoCurve& curve_;
    fxbase::ParamDistoGain gain_;
    FullLfoParam<DistoGainModifier, 1, DefaultAmpModifier> gain_lfo_;
    float fs_ = 44100.0f;
};
