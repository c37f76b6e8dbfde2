#pragma once
// dsp frame pairs: the engine's internal sub-block layout, left and right interleaved
// (frame i at [2i] and [2i + 1]), so every stage moves one stereo frame per 64-bit load
// and two frames per SSE register. In mono both lanes carry the one channel.
//
// Each helper applies, per lane, exactly the scalar formula it names (same operations in
// the same order), so results equal the per-channel loops to the bit. No state, no
// allocation; n is a frame count.

#include "dsp/simd.h"

#include <cmath>

namespace dsp {

// The control-rate sub-block: parameters, glides and envelopes are planned per 64
// frames, and every stage's sub-block buffer holds this many frames.
inline constexpr int k_sub_block = 64;

// {i, i, i + 1, i + 1}: the frame numbers of two frames' lanes, for ramps g0 + i·dg.
inline V4f frame_index2(int i)
{
    const float f = static_cast<float>(i);
    return V4f{f, f, f + 1.0f, f + 1.0f};
}

// Lanes holding a finite value (x − x is 0 exactly for finite x, NaN otherwise).
inline V4i finite_lanes(V4f x)
{
    return (x - x) == V4f{};
}

// pairs[i] = (left[i], right[i]), with NaN and ±infinity replaced by 0.
inline void interleave_finite(float* pairs, const float* left, const float* right, int n)
{
    int i = 0;
    // Two passes' work per loop step: the count and branch are a fair part of the work.
#pragma GCC unroll 2
    for (; i + 4 <= n; i += 4) {
        const V4f l = load4(left + i);
        const V4f r = load4(right + i);
        const V4f a = __builtin_shufflevector(l, r, 0, 4, 1, 5);
        const V4f b = __builtin_shufflevector(l, r, 2, 6, 3, 7);
        store4(pairs + 2 * i, select(finite_lanes(a), a, V4f{}));
        store4(pairs + 2 * i + 4, select(finite_lanes(b), b, V4f{}));
    }
    for (; i < n; ++i) {
        pairs[2 * i] = std::isfinite(left[i]) ? left[i] : 0.0f;
        pairs[2 * i + 1] = std::isfinite(right[i]) ? right[i] : 0.0f;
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
    const V4f g0v = splat(g0);
    const V4f dgv = splat(dg);
    V4f idx = frame_index2(i0);
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        const V4f g = g0v + idx * dgv;
        store4(dst + 2 * i, load4(src + 2 * i) * g);
        idx += splat(2.0f);
    }
    if (i < n) {
        const V4f g = g0v + idx * dgv;
        store_frame(dst + 2 * i, load_frame(src + 2 * i) * g);
    }
}

// acc[i] += src[i] × (amp × (e0 + (i0 + i)·de)), both lanes.
inline void accumulate_ramp(float* acc, const float* src, int n, float amp, float e0, float de, int i0 = 0)
{
    const V4f ampv = splat(amp);
    const V4f e0v = splat(e0);
    const V4f dev = splat(de);
    V4f idx = frame_index2(i0);
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        const V4f g = ampv * (e0v + idx * dev);
        store4(acc + 2 * i, load4(acc + 2 * i) + load4(src + 2 * i) * g);
        idx += splat(2.0f);
    }
    if (i < n) {
        const V4f g = ampv * (e0v + idx * dev);
        store_frame(acc + 2 * i, load_frame(acc + 2 * i) + load_frame(src + 2 * i) * g);
    }
}

// Lane 0 (and lane 1 when right is not null) into the channel buffers, replacing their
// contents or added to them, with NaN and ±infinity written as 0; answers whether there
// was any.
inline bool deinterleave_finite(float* left, float* right, const float* pairs, int n, bool adding)
{
    V4i finite = ~V4i{};
    int i = 0;
    // As in interleave_finite.
#pragma GCC unroll 2
    for (; i + 4 <= n; i += 4) {
        V4f a = load4(pairs + 2 * i);
        V4f b = load4(pairs + 2 * i + 4);
        const V4i finite_a = finite_lanes(a);
        const V4i finite_b = finite_lanes(b);
        finite &= finite_a & finite_b;
        a = select(finite_a, a, V4f{});
        b = select(finite_b, b, V4f{});
        V4f l = __builtin_shufflevector(a, b, 0, 2, 4, 6);
        V4f r = __builtin_shufflevector(a, b, 1, 3, 5, 7);
        if (adding) {
            l = load4(left + i) + l;
            if (right != nullptr) {
                r = load4(right + i) + r;
            }
        }
        store4(left + i, l);
        if (right != nullptr) {
            store4(right + i, r);
        }
    }
    bool tail_bad = false;
    for (; i < n; ++i) {
        float x[2] = {pairs[2 * i], pairs[2 * i + 1]};
        for (float& v : x) {
            if (!std::isfinite(v)) {
                v = 0.0f;
                tail_bad = true;
            }
        }
        left[i] = adding ? left[i] + x[0] : x[0];
        if (right != nullptr) {
            right[i] = adding ? right[i] + x[1] : x[1];
        }
    }
    return any(~finite) || tail_bad;
}

// NaN and ±infinity replaced by 0 in n frames (other values untouched); answers whether
// there was any. Cheap enough for every sub-block: x − x is 0 exactly for finite x.
inline bool zero_non_finite(float* pairs, int n)
{
    V4i bad{};
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        const V4f x = load4(pairs + 2 * i);
        const V4i finite = finite_lanes(x);
        bad |= ~finite;
        store4(pairs + 2 * i, select(finite, x, V4f{}));
    }
    if (i < n) {
        const V4f x = load_frame(pairs + 2 * i);
        const V4i finite = finite_lanes(x);
        bad |= ~finite;
        store_frame(pairs + 2 * i, select(finite, x, V4f{}));
    }
    return any(bad);
}

}  // namespace dsp
