#pragma once
// dsp::Pair: the two channels of one stereo sample in one SSE2 register, in double
// precision, for the blocks whose two channels share coefficients. Each lane computes
// exactly what the scalar formula computes for its channel (same operations, same
// order), so paired and single-channel processing agree to the bit.
//
// Usage contract: a value type for per-sample code; no state, no allocation. Both
// targets (x86-64 and i686 with -msse2) have SSE2.

#include <emmintrin.h>

#if !defined(__SSE2__)
#error "the DSP blocks need SSE2 (build the 32-bit target with -msse2 -mfpmath=sse)"
#endif

namespace dsp {

struct Pair {
    __m128d v;

    Pair() : v(_mm_setzero_pd()) {}
    explicit Pair(__m128d x) : v(x) {}
    static Pair both(double x) { return Pair(_mm_set1_pd(x)); }
    static Pair of(double ch0, double ch1) { return Pair(_mm_set_pd(ch1, ch0)); }
    // Two floats (channel 0, channel 1) from / to memory.
    static Pair load_floats(const float* p)
    {
        return Pair(_mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)))));
    }
    void store_floats(float* p) const
    {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_castps_si128(_mm_cvtpd_ps(v)));
    }
    // Two doubles from / to memory. Unaligned access: the blocks live inside other
    // objects and arrays whose alignment the 32-bit target does not promise beyond 8
    // bytes, and aligned data loads just as fast this way.
    static Pair load(const double* p) { return Pair(_mm_loadu_pd(p)); }
    void store(double* p) const { _mm_storeu_pd(p, v); }

    double ch0() const { return _mm_cvtsd_f64(v); }
    double ch1() const { return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)); }

    friend Pair operator+(Pair a, Pair b) { return Pair(_mm_add_pd(a.v, b.v)); }
    friend Pair operator-(Pair a, Pair b) { return Pair(_mm_sub_pd(a.v, b.v)); }
    friend Pair operator*(Pair a, Pair b) { return Pair(_mm_mul_pd(a.v, b.v)); }
    friend Pair operator/(Pair a, Pair b) { return Pair(_mm_div_pd(a.v, b.v)); }
    Pair& operator+=(Pair b)
    {
        v = _mm_add_pd(v, b.v);
        return *this;
    }

    friend Pair sqrt(Pair a) { return Pair(_mm_sqrt_pd(a.v)); }
    friend Pair abs(Pair a) { return Pair(_mm_andnot_pd(_mm_set1_pd(-0.0), a.v)); }
    // Per lane: a > b ? then : otherwise.
    friend Pair select_greater(Pair a, Pair b, Pair then, Pair otherwise)
    {
        const __m128d mask = _mm_cmpgt_pd(a.v, b.v);
        return Pair(_mm_or_pd(_mm_and_pd(mask, then.v), _mm_andnot_pd(mask, otherwise.v)));
    }
};

}  // namespace dsp
