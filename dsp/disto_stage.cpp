/*
 * Ties the distortion gain parameter and its LFO to the shared curve. update samples the LFO
 * output before and after advancing it and turns the change into a per-frame gain slope. process
 * then applies that ramp and the curve in place, two frames per SIMD step, with any odd last frame
 * on its own.
 */
#include "dsp/disto_stage.h"

#include "dsp/disto_curve.h"
#include "dsp/frame_pairs.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

namespace {

constexpr double k_gain_default = 1.0;
constexpr float k_gain_smoothing = 0.005f;  // s
constexpr int k_lfo_level = 100;

}  // namespace

float DistoStage::shape(float x)
{
    return dsp::DistoCurve::table().shape(x);
}

// Taking the table in the constructor builds it before any process call.
DistoStage::DistoStage() : curve_(dsp::DistoCurve::table()) {}

int DistoStage::create_params(fxbase::PluginInternal& plugin)
{
    gain_.init_param(k_gain_default, 0);
    gain_lfo_.init(gain_, plugin, k_lfo_level, k_lfo_level, k_lfo_level);
    gain_lfo_.set_smoothing_time(k_gain_smoothing);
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
    gain_.set_real_and_notify(k_gain_default);
    gain_lfo_.set_sub_defaults();
}

void DistoStage::update(int n)
{
    g0_ = static_cast<float>(gain_lfo_.get_output());
    gain_lfo_.update(n);
    const float g1 = static_cast<float>(gain_lfo_.get_output());
    // For example g0 1 and g1 2 over 64 frames give dg 1/64; n 0 holds the gain still.
    dg_ = n > 0 ? (g1 - g0_) / static_cast<float>(n) : 0.0f;
}

void DistoStage::process(float* pairs, int n)
{
    update(n);
    Shaper shaper = begin(0);
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        dsp::store4(pairs + 2 * i, shaper.step2(dsp::load4(pairs + 2 * i)));
    }
    if (i < n) {
        dsp::store_frame(pairs + 2 * i, shaper.step2(dsp::load_frame(pairs + 2 * i)));
    }
}
