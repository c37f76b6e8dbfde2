#pragma once
// dsp::BiquadLanes: a second-order section of the audio path (the voices' output
// high-pass) on two channels side by side, coefficients and histories in double. Single
// precision is not enough here: a 10 Hz high-pass at 384 kHz rounds its poles onto the
// unit circle. (The comb loop's bell and shelf run in dsp::CombLoopLanes.)
//
// Each lane runs exactly the direct-form formula of BiquadProto (same operations in the
// same order), so that class designs the coefficients and tests hold the reference.
// Usage contract: one owner thread; load() after each design, step() per frame. Values
// only, no allocation.

#include "dsp/biquad_proto.h"
#include "dsp/simd.h"

namespace dsp {

struct BiquadLanes {
    V2d b0{}, b1{}, b2{}, a1{}, a2{};
    V2d x1{}, x2{}, y1{}, y2{};

    void load(const BiquadProto& f)
    {
        b0 = V2d{f.b0(), f.b0()};
        b1 = V2d{f.b1(), f.b1()};
        b2 = V2d{f.b2(), f.b2()};
        a1 = V2d{f.a1(), f.a1()};
        a2 = V2d{f.a2(), f.a2()};
    }
    void clear() { x1 = x2 = y1 = y2 = V2d{}; }
    bool is_finite() const { return all_finite(x1 + x2 + y1 + y2); }

    V2d step(V2d x)
    {
        const V2d y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
    // Lanes 0 and 1 of a float register in, the same lanes out (2 and 3 zero).
    V4f step(V4f x) { return to_float(step(to_double(x))); }
};

}  // namespace dsp
