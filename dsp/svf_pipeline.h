#pragma once
// dsp::SvfPipeline: the output filter's four state-variable sections (stage 0 and 1 of
// the left and right channel) in one SSE register, frame by frame. Lanes 0 and 1 are
// stage 0 of both channels, lanes 2 and 3 stage 1, one frame behind: stage 1 takes
// stage 0's output of the previous frame, so the four recurrences run side by side and
// each lane computes exactly the scalar section step.
//
// Usage contract: audio thread. Load the coefficients and states into an Svf4, then per
// sub-block: first(frame 0), next(frame i) for i = 1..n−1 (each answers the finished
// output of frame i − 1), last() (the output of frame n − 1); the states stay in the
// Svf4. Frames are lanes 0 and 1 of a register. No allocation.

#include <cstdint>
#include <emmintrin.h>

namespace dsp {

struct Svf4 {
    typedef float V4 __attribute__((vector_size(16)));
    V4 f, q, g, g_min, low, band;
};

template <int Type>  // 0 LP, 1 BP, 2 HP, 3 Peak
class SvfPipeline {
public:
    typedef Svf4::V4 V4;

    explicit SvfPipeline(Svf4& s) : s_(s) {}

    void first(__m128 frame)
    {
        const V4 low = s_.low, band = s_.band;
        y_ = tick((V4)frame);
        s_.low = blend(s_.low, low, V4i{0, 0, -1, -1});
        s_.band = blend(s_.band, band, V4i{0, 0, -1, -1});
    }
    __m128 next(__m128 frame)
    {
        y_ = tick((V4)_mm_movelh_ps(frame, (__m128)y_));
        return _mm_movehl_ps((__m128)y_, (__m128)y_);
    }
    __m128 last()
    {
        const V4 low = s_.low, band = s_.band;
        y_ = tick((V4)_mm_movelh_ps(_mm_setzero_ps(), (__m128)y_));
        s_.low = blend(s_.low, low, V4i{-1, -1, 0, 0});
        s_.band = blend(s_.band, band, V4i{-1, -1, 0, 0});
        return _mm_movehl_ps((__m128)y_, (__m128)y_);
    }

private:
    typedef std::int32_t V4i __attribute__((vector_size(16)));

    static V4 pick(V4 low, V4 band, V4 high)
    {
        if constexpr (Type == 0) {
            return low;
        } else if constexpr (Type == 1) {
            return band;
        } else if constexpr (Type == 2) {
            return high;
        } else {
            return low + band + high;
        }
    }

    // One input held for two steps (2 × oversampling); the average of their outputs.
    V4 tick(V4 x)
    {
        const V4 half = {0.5f, 0.5f, 0.5f, 0.5f};
        Svf4& s = s_;
        s.low = s.low + s.f * s.band;
        V4 high = x - s.q * s.band - s.low;
        // The |band| term limits the resonance softly; its floor g_min keeps the section
        // stable however loud it gets.
        s.band = damping(s) * s.band + s.f * high;
        const V4 y0 = pick(s.low, s.band, high);
        s.low = s.low + s.f * s.band;
        high = x - s.q * s.band - s.low;
        s.band = damping(s) * s.band + s.f * high;
        const V4 y1 = pick(s.low, s.band, high);
        return (y0 + y1) * half;
    }
    static V4 damping(const Svf4& s)
    {
        const V4 limit = {0.015625f, 0.015625f, 0.015625f, 0.015625f};
        const V4 abs_band = (V4)((V4i)s.band & V4i{0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff});
        return (V4)_mm_max_ps((__m128)(s.g - limit * abs_band), (__m128)s.g_min);
    }
    // Lanes of `keep` (all ones) from `old`, the others from `now`.
    static V4 blend(V4 now, V4 old, V4i keep) { return (V4)(((V4i)old & keep) | ((V4i)now & ~keep)); }

    Svf4& s_;
    V4 y_{};
};

}  // namespace dsp
