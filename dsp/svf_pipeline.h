#pragma once
// dsp::SvfPipeline: the output filter's four state-variable sections (stage 0 and 1 of
// the left and right channel) in one SSE register, frame by frame. Lanes 0 and 1 are
// stage 0 of both channels, lanes 2 and 3 stage 1, one frame behind: stage 1 takes
// stage 0's output of the previous frame, so the four recurrences run side by side and
// each lane computes exactly the scalar section step.
//
// Usage contract: audio thread. Load the coefficients and states into an Svf4, then per
// sub-block: first(frame 0), next(frame i) for i = 1..n−1 (each answers the finished
// output of frame i − 1), last() (the output of frame n − 1), which puts the states back
// into the Svf4. Frames are lanes 0 and 1 of a register. No allocation.

#include "dsp/simd.h"

namespace dsp {

struct Svf4 {
    V4f f, q, g, g_min, low, band;
};

template <int Type>  // 0 LP, 1 BP, 2 HP, 3 Peak
class SvfPipeline {
public:
    // The coefficients and states are taken from s and run in the pipeline's own values
    // (so they stay in registers however the loop around it writes memory); last() puts
    // the states back.
    explicit SvfPipeline(Svf4& s)
        : s_(s), f_(s.f), q_(s.q), g_(s.g), g_min_(s.g_min), low_(s.low), band_(s.band)
    {
    }

    void first(V4f frame)
    {
        const V4f low = low_, band = band_;
        y_ = tick(frame);
        low_ = blend(low_, low, V4i{0, 0, -1, -1});
        band_ = blend(band_, band, V4i{0, 0, -1, -1});
    }
    V4f next(V4f frame)
    {
        y_ = tick(join(frame, y_));
        return high_half(y_);
    }
    V4f last()
    {
        const V4f low = low_, band = band_;
        y_ = tick(join(V4f{}, y_));
        s_.low = blend(low_, low, V4i{-1, -1, 0, 0});
        s_.band = blend(band_, band, V4i{-1, -1, 0, 0});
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
        low_ = low_ + f_ * band_;
        V4f high = x - q_ * band_ - low_;
        // The |band| term limits the resonance softly; its floor g_min keeps the section
        // stable however loud it gets.
        band_ = damping() * band_ + f_ * high;
        const V4f y0 = pick(low_, band_, high);
        low_ = low_ + f_ * band_;
        high = x - q_ * band_ - low_;
        band_ = damping() * band_ + f_ * high;
        const V4f y1 = pick(low_, band_, high);
        return (y0 + y1) * half;
    }
    V4f damping() const
    {
        return max(g_ - splat(0.015625f) * abs(band_), g_min_);
    }
    // Lanes of `keep` (all ones) from `old`, the others from `now`.
    static V4f blend(V4f now, V4f old, V4i keep) { return select(keep, old, now); }

    Svf4& s_;
    V4f f_, q_, g_, g_min_, low_, band_;
    V4f y_{};
};

}  // namespace dsp
