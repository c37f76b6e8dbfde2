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

#include "dsp/simd.h"

namespace dsp {

struct Svf4 {
    V4f f, q, g, g_min, low, band;
};

template <int Type>  // 0 LP, 1 BP, 2 HP, 3 Peak
class SvfPipeline {
public:
    explicit SvfPipeline(Svf4& s) : s_(s) {}

    void first(V4f frame)
    {
        const V4f low = s_.low, band = s_.band;
        y_ = tick(frame);
        s_.low = blend(s_.low, low, V4i{0, 0, -1, -1});
        s_.band = blend(s_.band, band, V4i{0, 0, -1, -1});
    }
    V4f next(V4f frame)
    {
        y_ = tick(join(frame, y_));
        return high_half(y_);
    }
    V4f last()
    {
        const V4f low = s_.low, band = s_.band;
        y_ = tick(join(V4f{}, y_));
        s_.low = blend(s_.low, low, V4i{-1, -1, 0, 0});
        s_.band = blend(s_.band, band, V4i{-1, -1, 0, 0});
        return high_half(y_);
    }

private:

    static V4f pick(V4f low, V4f band, V4f high)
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
    V4f tick(V4f x)
    {
        const V4f half = splat(0.5f);
        Svf4& s = s_;
        s.low = s.low + s.f * s.band;
        V4f high = x - s.q * s.band - s.low;
        // The |band| term limits the resonance softly; its floor g_min keeps the section
        // stable however loud it gets.
        s.band = damping(s) * s.band + s.f * high;
        const V4f y0 = pick(s.low, s.band, high);
        s.low = s.low + s.f * s.band;
        high = x - s.q * s.band - s.low;
        s.band = damping(s) * s.band + s.f * high;
        const V4f y1 = pick(s.low, s.band, high);
        return (y0 + y1) * half;
    }
    static V4f damping(const Svf4& s)
    {
        return max(s.g - splat(0.015625f) * abs(s.band), s.g_min);
    }
    // Lanes of `keep` (all ones) from `old`, the others from `now`.
    static V4f blend(V4f now, V4f old, V4i keep) { return select(keep, old, now); }

    Svf4& s_;
    V4f y_{};
};

}  // namespace dsp
