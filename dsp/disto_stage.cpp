#include "dsp/disto_stage.h"

#include "dsp/disto_curve.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double GAIN_DEFAULT = 1.0;
constexpr float GAIN_SMOOTHING = 0.005f;  // s
constexpr int LFO_LEVEL = 100;

}  // namespace

float DistoStage::shape(float x)
{
    return dsp::DistoCurve::table().shape(x);
}

DistoStage::DistoStage() : curve_(dsp::DistoCurve::table()) {}

int DistoStage::create_params(fxbase::PluginInternal& plugin)
{
    gain_.init_param(GAIN_DEFAULT, 0);
    gain_lfo_.init(gain_, plugin, LFO_LEVEL, LFO_LEVEL, LFO_LEVEL);
    gain_lfo_.set_smoothing_time(GAIN_SMOOTHING);
    return 0;
}

void DistoStage::set_sample_rate(float fs)
{
    fs_ = fs;
    gain_lfo_.set_sample_rate(fs);
}

void DistoStage::reset()
{
    gain_lfo_.reset(false);
}

void DistoStage::set_defaults()
{
    gain_.set_real_and_notify(GAIN_DEFAULT);
    gain_lfo_.set_sub_defaults();
}

void DistoStage::process(float* const* buffers, int n)
{
    const float g0 = static_cast<float>(gain_lfo_.get_output());
    gain_lfo_.update(n);
    const float g1 = static_cast<float>(gain_lfo_.get_output());
    if (n <= 0) {
        return;
    }
    const float dg = (g1 - g0) / static_cast<float>(n);
    for (int c = 0; c < nbr_chn_; ++c) {
        float* b = buffers[c];
        for (int i = 0; i < n; ++i) {
            b[i] = curve_.shape(b[i] * (g0 + static_cast<float>(i) * dg));
        }
    }
}
