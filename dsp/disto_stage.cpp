#include "dsp/disto_stage.h"

#include "dsp/disto_curve.h"
#include "dsp/frame_pairs.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <xmmintrin.h>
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

void DistoStage::process(float* pairs, int n)
{
    const float g0 = static_cast<float>(gain_lfo_.get_output());
    gain_lfo_.update(n);
    const float g1 = static_cast<float>(gain_lfo_.get_output());
    if (n <= 0) {
        return;
    }
    const float dg = (g1 - g0) / static_cast<float>(n);
    // Two frames per register, each lane the same operations as DistoCurve::shape after
    // the gain x · (g0 + i·dg).
    typedef float V4 __attribute__((vector_size(16)));
    typedef std::int32_t V4i __attribute__((vector_size(16)));
    const float range = dsp::DistoCurve::kRange;
    const V4 lo = {-range, -range, -range, -range};
    const V4 hi = {range, range, range, range};
    const V4i last = V4i{} + (dsp::DistoCurve::kSegments - 1);
    const float low_limit = curve_.low_limit();
    const float high_limit = curve_.high_limit();
    const V4 low_v = {low_limit, low_limit, low_limit, low_limit};
    const V4 high_v = {high_limit, high_limit, high_limit, high_limit};
    const V4 g0v = {g0, g0, g0, g0};
    const V4 dgv = {dg, dg, dg, dg};
    const auto& coef = curve_.segments().coef;
    V4 index = (V4)dsp::frame_index2(0);
    for (int i = 0; i < n; i += 2) {
        V4 x;
        if (i + 2 <= n) {
            std::memcpy(&x, pairs + 2 * i, sizeof(x));
        } else {
            x = (V4)dsp::load_frame(pairs + 2 * i);
        }
        x = x * (g0v + index * dgv);
        index += V4{2.0f, 2.0f, 2.0f, 2.0f};

        const V4i inside = (x > lo) & (x < hi);
        // Outside the table (and for NaN) the index is 0; those lanes are replaced below.
        const V4 t = (V4)((V4i)(x + hi) & inside);
        V4i k = __builtin_convertvector(t, V4i);
        k = (k < last) ? k : last;
        __m128 r0 = _mm_loadu_ps(coef[static_cast<std::size_t>(k[0])].data());
        __m128 r1 = _mm_loadu_ps(coef[static_cast<std::size_t>(k[1])].data());
        __m128 r2 = _mm_loadu_ps(coef[static_cast<std::size_t>(k[2])].data());
        __m128 r3 = _mm_loadu_ps(coef[static_cast<std::size_t>(k[3])].data());
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);  // r0 = all c0, ..., r3 = all c3
        V4 y = (((V4)r3 * x + (V4)r2) * x + (V4)r1) * x + (V4)r0;
        const V4i above = (x >= hi);
        const V4i below = (x <= lo);
        // NaN lanes are neither inside, above nor below: they become 0.
        y = (V4)(((V4i)y & inside) | ((V4i)high_v & above) | ((V4i)low_v & below));
        if (i + 2 <= n) {
            std::memcpy(pairs + 2 * i, &y, sizeof(y));
        } else {
            dsp::store_frame(pairs + 2 * i, (__m128)y);
        }
    }
}
