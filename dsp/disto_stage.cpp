#include "dsp/disto_stage.h"

#include "dsp/cubic_segments.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double GAIN_DEFAULT = 1.0;
constexpr float GAIN_SMOOTHING = 0.005f;  // s
constexpr int LFO_LEVEL = 100;
constexpr int NBR_SEG = 32;
constexpr float X_LIMIT = 16.0f;

double curve(double x)
{
    return (x > 0.0) ? std::tanh(x) : (2.0 / std::numbers::pi) * std::atan(std::numbers::pi / 2.0 * x);
}

struct Shaper {
    dsp::CubicSegments<NBR_SEG> table;
    float low = 0.0f;
    float high = 0.0f;

    Shaper()
    {
        double y[NBR_SEG + 1];
        double d[NBR_SEG + 1];
        for (int k = 0; k <= NBR_SEG; ++k) {
            const double x = k - 16.0;
            y[k] = curve(x);
            d[k] = (curve(x + 1.0 / 2048.0) - curve(x - 1.0 / 2048.0)) * 1024.0;
        }
        table.build_hermite(-16.0, y, d);
        low = static_cast<float>(curve(-16.0));
        high = static_cast<float>(curve(16.0));
    }
};

// Built once, by the first DistoStage, before any audio thread reads it.
const Shaper& use_shaper()
{
    static const Shaper shaper;
    return shaper;
}

inline float shape_with(const Shaper& s, float x)
{
    if (x <= -X_LIMIT) {
        return s.low;
    }
    if (x >= X_LIMIT) {
        return s.high;
    }
    if (!(x == x)) {
        return 0.0f;
    }
    const int k = static_cast<int>(std::floor(x + 15.5f + 0.5f));
    return s.table.eval(static_cast<std::size_t>(k < 0 ? 0 : (k >= NBR_SEG ? NBR_SEG - 1 : k)), x);
}

}  // namespace

float DistoStage::shape(float x)
{
    return shape_with(use_shaper(), x);
}

DistoStage::DistoStage()
{
    use_shaper();
}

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
    const Shaper& shaper = use_shaper();
    for (int c = 0; c < nbr_chn_; ++c) {
        float* b = buffers[c];
        for (int i = 0; i < n; ++i) {
            b[i] = shape_with(shaper, b[i] * (g0 + static_cast<float>(i) * dg));
        }
    }
}
