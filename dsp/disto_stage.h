#pragma once
// Multiplies the signal by "Dist Gain" (1..10, LFO-modulated in decades) and shapes it
// with the fixed asymmetric saturation curve. create_params and set_defaults run on the
// user-interface thread, everything else on the audio thread.

#include "dsp/disto_curve.h"
#include "dsp/full_lfo_param.h"
#include "contract/plugin_internal.h"
#include "param/param_gain.h"

#include "dsp/simd.h"

#include <cmath>
#include <cstdint>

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
    // Once per control-rate sub-block of n frames: advances the LFO object and sets the
    // gain ramp across the sub-block.
    void update(int n);
    // In place on n <= 64 frames, left and right interleaved (both lanes are shaped):
    // update(n), then the sub-block whole.
    void process(float* pairs, int n);

    // The gain ramp and the curve on two frames per step, for a loop that runs other
    // stages alongside: begin(at) for a part starting at frame `at` of the sub-block,
    // then step2 on its frames 0-1, 2-3, ... in order (a last odd frame in lanes 0 and 1).
    class Shaper {
    public:
        Shaper(const dsp::DistoCurve& curve, float g0, float dg, int at);
        // Steady: for a gain that holds still (dg 0, so that g0 + i·dg is g0).
        template <bool Steady = false>
        dsp::V4f step2(dsp::V4f frames);

    private:
        const char* table_;
        dsp::V4f g0_, dg_, index_, low_limit_, high_limit_;
    };
    Shaper begin(int at) const { return Shaper(curve_, g0_, dg_, at); }
    // Whether the gain holds still over the current sub-block (a Shaper may then step
    // as a steady one).
    bool is_gain_steady() const { return dg_ == 0.0f; }

    FullLfoParamBase& use_lfo() { return gain_lfo_; }

    // The curve: tanh(x) above 0, (2/π)·atan(π/2·x) at and below 0, from the table.
    static float shape(float x);

private:
    const dsp::DistoCurve& curve_;
    fxbase::ParamDistoGain gain_;
    FullLfoParam<DistoGainModifier, 1, DefaultAmpModifier> gain_lfo_;
    float fs_ = 44100.0f;
    float g0_ = 1.0f;
    float dg_ = 0.0f;
};

inline DistoStage::Shaper::Shaper(const dsp::DistoCurve& curve, float g0, float dg, int at)
    : table_(reinterpret_cast<const char*>(curve.segments().coef.data()))
    , g0_{g0, g0, g0, g0}
    , dg_{dg, dg, dg, dg}
    , index_{static_cast<float>(at), static_cast<float>(at), static_cast<float>(at + 1), static_cast<float>(at + 1)}
    , low_limit_{curve.low_limit(), curve.low_limit(), curve.low_limit(), curve.low_limit()}
    , high_limit_{curve.high_limit(), curve.high_limit(), curve.high_limit(), curve.high_limit()}
{
    static_assert(sizeof(curve.segments().coef[0]) == 16, "one segment is four floats");
}

// Each lane the same operations as dsp::DistoCurve::shape after the gain x · (g0 + i·dg).
template <bool Steady>
inline dsp::V4f DistoStage::Shaper::step2(dsp::V4f frames)
{
    using dsp::V4f;
    using dsp::V4i;
    const float range = dsp::DistoCurve::k_range;
    const V4f lo = dsp::splat(-range);
    const V4f hi = dsp::splat(range);
    V4f x;
    if constexpr (Steady) {
        x = frames * g0_;
    } else {
        x = frames * (g0_ + index_ * dg_);
        index_ += dsp::splat(2.0f);
    }
    const V4i inside = (x > lo) & (x < hi);
    // Outside the table (and for NaN) the index is 0; those lanes are replaced below.
    const V4f t = (V4f)((V4i)(x + hi) & inside);
    // Truncation is floor here (t >= 0). Capping t below the end of the last segment
    // keeps the index on it where x + 16 rounds up to 32 for an x just below 16.
    const V4i k = __builtin_convertvector(dsp::min(t, dsp::splat(dsp::DistoCurve::k_segments - 0.5f)), V4i);
    // Byte offsets of the four segments (16 bytes each).
    const V4i offset = k << 4;
    const auto at = [this, &offset](int lane) {
        return reinterpret_cast<const float*>(table_ + static_cast<std::uint32_t>(offset[lane]));
    };
    V4f r0 = dsp::load4(at(0));
    V4f r1 = dsp::load4(at(1));
    V4f r2 = dsp::load4(at(2));
    V4f r3 = dsp::load4(at(3));
    dsp::transpose(r0, r1, r2, r3);  // r0 = all c0, ..., r3 = all c3
    const V4f y = ((r3 * x + r2) * x + r1) * x + r0;
    const V4i above = (x >= hi);
    const V4i below = (x <= lo);
    // NaN lanes are neither inside, above nor below: they become 0.
    return (V4f)(((V4i)y & inside) | ((V4i)high_limit_ & above) | ((V4i)low_limit_ & below));
}
