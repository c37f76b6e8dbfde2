#pragma once
// The DSP's one SIMD vocabulary: GCC vector types, whose arithmetic operators are the
// IEEE operation of each lane (so lane results equal the scalar formulas to the bit),
// and the few named operations the operators do not cover. The SSE2 intrinsics behind
// them live here and nowhere else in dsp/. SSE2 is the baseline of both targets
// (x86-64, and i686 built with -msse2 -mfpmath=sse); nothing wider is used.
//
// Stereo frames sit in lanes 0 and 1 of a V4f (left, right), two frames in lanes 0-3;
// double-precision state of one frame in the two lanes of a V2d.

#include <cstdint>
#include <cstring>

#include <emmintrin.h>

#if !defined(__SSE2__)
#error "the DSP needs SSE2 (build the 32-bit target with -msse2 -mfpmath=sse)"
#endif

namespace dsp {

typedef float V4f __attribute__((vector_size(16)));
typedef double V2d __attribute__((vector_size(16)));
typedef std::int32_t V4i __attribute__((vector_size(16)));
typedef long long V2l __attribute__((vector_size(16)));

inline V4f splat(float x)
{
    return V4f{x, x, x, x};
}
inline V2d splat2(double x)
{
    return V2d{x, x};
}

// Four floats from / to memory without alignment: the buffers sit inside objects whose
// alignment the 32-bit target does not promise beyond 8 bytes.
inline V4f load4(const float* p)
{
    return (V4f)_mm_loadu_ps(p);
}
inline void store4(float* p, V4f v)
{
    _mm_storeu_ps(p, (__m128)v);
}

// One stereo frame (two floats) into lanes 0 and 1 (2 and 3 zero), and back.
inline V4f load_frame(const float* p)
{
    double bits;
    std::memcpy(&bits, p, sizeof(bits));
    return (V4f)_mm_castpd_ps(_mm_load_sd(&bits));
}
inline void store_frame(float* p, V4f v)
{
    double bits;
    _mm_store_sd(&bits, _mm_castps_pd((__m128)v));
    std::memcpy(p, &bits, sizeof(bits));
}

// The frame at lo into lanes 0 and 1, the frame at hi into lanes 2 and 3.
inline V4f load_frames(const float* lo, const float* hi)
{
    // __m64 may alias any type.
    return (V4f)_mm_loadh_pi((__m128)load_frame(lo), reinterpret_cast<const __m64*>(hi));
}

// Lanes 2 and 3 moved down to 0 and 1 (and kept in 2 and 3).
inline V4f high_half(V4f v)
{
    return (V4f)_mm_movehl_ps((__m128)v, (__m128)v);
}
// Lanes 0 and 1 of `lo`, then lanes 0 and 1 of `hi` in 2 and 3.
inline V4f join(V4f lo, V4f hi)
{
    return (V4f)_mm_movelh_ps((__m128)lo, (__m128)hi);
}
// Lanes 2 and 3 of `lo`, then lanes 2 and 3 of `hi` in 2 and 3.
inline V4f join_high(V4f lo, V4f hi)
{
    return (V4f)_mm_movehl_ps((__m128)hi, (__m128)lo);
}

// Lanes 0 and 1 widened to double, and back (lanes 2 and 3 of the result zero).
inline V2d to_double(V4f v)
{
    return (V2d)_mm_cvtps_pd((__m128)v);
}
inline V4f to_float(V2d v)
{
    return (V4f)_mm_cvtpd_ps((__m128d)v);
}

inline V4f sqrt(V4f v)
{
    return (V4f)_mm_sqrt_ps((__m128)v);
}
// Per lane: a when a > b, else b (so a NaN in a gives b).
inline V4f max(V4f a, V4f b)
{
    return (V4f)_mm_max_ps((__m128)a, (__m128)b);
}
// Per lane: a when a < b, else b (so a NaN in a gives b).
inline V4f min(V4f a, V4f b)
{
    return (V4f)_mm_min_ps((__m128)a, (__m128)b);
}
// Per lane: a when a > b, else b (so a NaN in a gives b).
inline V2d max(V2d a, V2d b)
{
    return (V2d)_mm_max_pd((__m128d)a, (__m128d)b);
}
inline V4f abs(V4f v)
{
    return (V4f)((V4i)v & V4i{0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff});
}
inline V2d abs(V2d v)
{
    return (V2d)((V2l)v & V2l{0x7fffffffffffffffLL, 0x7fffffffffffffffLL});
}
// Lanes of `mask` (all ones) from `then`, the others from `otherwise`.
inline V4f select(V4i mask, V4f then, V4f otherwise)
{
    return (V4f)(((V4i)then & mask) | ((V4i)otherwise & ~mask));
}
// Whether any lane of a comparison mask is set.
inline bool any(V4i mask)
{
    return _mm_movemask_ps(_mm_castsi128_ps((__m128i)mask)) != 0;
}
// Whether any lane of v is above `limit` (a NaN is not).
inline bool any_above(V2d v, V2d limit)
{
    return _mm_movemask_pd(_mm_cmplt_pd((__m128d)limit, (__m128d)v)) != 0;
}
// Both lanes hold finite values (a NaN or an infinity in a sum shows in the sum).
inline bool all_finite(V2d v)
{
    const V2d d = v - v;
    return _mm_movemask_pd(_mm_cmpord_pd((__m128d)d, (__m128d)d)) == 3;
}

// 4×4 transpose: rows r0..r3 become columns.
inline void transpose(V4f& r0, V4f& r1, V4f& r2, V4f& r3)
{
    __m128 a = (__m128)r0, b = (__m128)r1, c = (__m128)r2, d = (__m128)r3;
    _MM_TRANSPOSE4_PS(a, b, c, d);
    r0 = (V4f)a;
    r1 = (V4f)b;
    r2 = (V4f)c;
    r3 = (V4f)d;
}

}  // namespace dsp
