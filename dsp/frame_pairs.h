#pragma once
// dsp frame pairs: the engine's internal sub-block layout, left and right interleaved
// (frame i at [2i] and [2i + 1]), so every stage moves one stereo frame per 64-bit load
// and two frames per SSE register. In mono both lanes carry the one channel.
//
// Each helper applies, per lane, exactly the scalar formula it names (same operations in
// the same order), so results equal the per-channel loops to the bit. No state, no
// allocation; n is a frame count.

#include <emmintrin.h>

namespace dsp {

// One frame from / to memory (lanes 0 and 1 of the register; 2 and 3 zero on load).
inline __m128 load_frame(const float* pairs)
{
    return _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(pairs)));
}
inline void store_frame(float* pairs, __m128 v)
{
    _mm_store_sd(reinterpret_cast<double*>(pairs), _mm_castps_pd(v));
}

// {i, i, i + 1, i + 1}: the frame numbers of two frames' lanes, for ramps g0 + i·dg.
inline __m128 frame_index2(int i)
{
    const float f = static_cast<float>(i);
    return _mm_set_ps(f + 1.0f, f + 1.0f, f, f);
}

// pairs[i] = (left[i], right[i]).
inline void interleave(float* pairs, const float* left, const float* right, int n)
{
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128 l = _mm_loadu_ps(left + i);
        const __m128 r = _mm_loadu_ps(right + i);
        _mm_storeu_ps(pairs + 2 * i, _mm_unpacklo_ps(l, r));
        _mm_storeu_ps(pairs + 2 * i + 4, _mm_unpackhi_ps(l, r));
    }
    for (; i < n; ++i) {
        pairs[2 * i] = left[i];
        pairs[2 * i + 1] = right[i];
    }
}

// Lane 0 (and lane 1 when right is not null) into the channel buffers, replacing their
// contents or added to them.
inline void deinterleave(float* left, float* right, const float* pairs, int n, bool adding)
{
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128 a = _mm_loadu_ps(pairs + 2 * i);
        const __m128 b = _mm_loadu_ps(pairs + 2 * i + 4);
        __m128 l = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
        __m128 r = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
        if (adding) {
            l = _mm_add_ps(_mm_loadu_ps(left + i), l);
            if (right != nullptr) {
                r = _mm_add_ps(_mm_loadu_ps(right + i), r);
            }
        }
        _mm_storeu_ps(left + i, l);
        if (right != nullptr) {
            _mm_storeu_ps(right + i, r);
        }
    }
    for (; i < n; ++i) {
        left[i] = adding ? left[i] + pairs[2 * i] : pairs[2 * i];
        if (right != nullptr) {
            right[i] = adding ? right[i] + pairs[2 * i + 1] : pairs[2 * i + 1];
        }
    }
}

// buffer[0] += 5e-20, buffer[n/2] -= 3e-20 in both lanes: keeps recursive filters away
// from denormal numbers without an audible offset.
inline void add_anti_denormal_pairs(float* pairs, int n)
{
    if (n > 0) {
        pairs[0] += 1e-20f * 5.0f;
        pairs[1] += 1e-20f * 5.0f;
        pairs[2 * (n / 2)] -= 1e-20f * 3.0f;
        pairs[2 * (n / 2) + 1] -= 1e-20f * 3.0f;
    }
}

// The same offsets for frames `at` .. at + n − 1 of a sub-block of `period` frames
// that is run in parts: the offsets land where they land when the sub-block runs whole.
inline void add_anti_denormal_pairs(float* pairs, int n, int at, int period)
{
    if (at == 0 && n > 0) {
        pairs[0] += 1e-20f * 5.0f;
        pairs[1] += 1e-20f * 5.0f;
    }
    const int half = period / 2 - at;
    if (half >= 0 && half < n) {
        pairs[2 * half] -= 1e-20f * 3.0f;
        pairs[2 * half + 1] -= 1e-20f * 3.0f;
    }
}

// dst[i] = src[i] × (g0 + (i0 + i)·dg), both lanes (i0: where a ramp run in parts stands).
inline void scale_ramp(float* dst, const float* src, int n, float g0, float dg, int i0 = 0)
{
    const __m128 g0v = _mm_set1_ps(g0);
    const __m128 dgv = _mm_set1_ps(dg);
    const __m128 two = _mm_set1_ps(2.0f);
    __m128 idx = frame_index2(i0);
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        const __m128 g = _mm_add_ps(g0v, _mm_mul_ps(idx, dgv));
        _mm_storeu_ps(dst + 2 * i, _mm_mul_ps(_mm_loadu_ps(src + 2 * i), g));
        idx = _mm_add_ps(idx, two);
    }
    if (i < n) {
        const __m128 g = _mm_add_ps(g0v, _mm_mul_ps(idx, dgv));
        store_frame(dst + 2 * i, _mm_mul_ps(load_frame(src + 2 * i), g));
    }
}

// acc[i] += src[i] × (amp × (e0 + (i0 + i)·de)), both lanes.
inline void accumulate_ramp(float* acc, const float* src, int n, float amp, float e0, float de, int i0 = 0)
{
    const __m128 ampv = _mm_set1_ps(amp);
    const __m128 e0v = _mm_set1_ps(e0);
    const __m128 dev = _mm_set1_ps(de);
    const __m128 two = _mm_set1_ps(2.0f);
    __m128 idx = frame_index2(i0);
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        const __m128 g = _mm_mul_ps(ampv, _mm_add_ps(e0v, _mm_mul_ps(idx, dev)));
        _mm_storeu_ps(acc + 2 * i, _mm_add_ps(_mm_loadu_ps(acc + 2 * i), _mm_mul_ps(_mm_loadu_ps(src + 2 * i), g)));
        idx = _mm_add_ps(idx, two);
    }
    if (i < n) {
        const __m128 g = _mm_mul_ps(ampv, _mm_add_ps(e0v, _mm_mul_ps(idx, dev)));
        store_frame(acc + 2 * i, _mm_add_ps(load_frame(acc + 2 * i), _mm_mul_ps(load_frame(src + 2 * i), g)));
    }
}

// NaN and ±infinity replaced by 0 in n frames (other values untouched); answers whether
// there was any. Cheap enough for every sub-block: x − x is 0 exactly for finite x.
inline bool zero_non_finite(float* pairs, int n)
{
    const __m128 zero = _mm_setzero_ps();
    __m128 bad = zero;
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        const __m128 x = _mm_loadu_ps(pairs + 2 * i);
        const __m128 finite = _mm_cmpeq_ps(_mm_sub_ps(x, x), zero);
        bad = _mm_or_ps(bad, _mm_andnot_ps(finite, _mm_castsi128_ps(_mm_set1_epi32(-1))));
        _mm_storeu_ps(pairs + 2 * i, _mm_and_ps(x, finite));
    }
    if (i < n) {
        const __m128 x = load_frame(pairs + 2 * i);
        const __m128 finite = _mm_cmpeq_ps(_mm_sub_ps(x, x), zero);
        bad = _mm_or_ps(bad, _mm_andnot_ps(finite, _mm_castsi128_ps(_mm_set1_epi32(-1))));
        store_frame(pairs + 2 * i, _mm_and_ps(x, finite));
    }
    return _mm_movemask_ps(bad) != 0;
}

}  // namespace dsp
