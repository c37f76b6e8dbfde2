#pragma once
// dsp::BiquadLanes, dsp::OnePoleLanes: the recursive filters of the audio path (the
// voices' output high-pass, the comb loop's bell and damping shelf) on two channels side
// by side, coefficients and histories in double. Single precision is not enough here: a
// 10 Hz high-pass at 384 kHz or a 20 Hz bell rounds its poles onto the unit circle.
//
// Each lane runs exactly BiquadProto::process / OnePoleProto::process (same operations in
// the same order), so those classes design the coefficients and serve as the reference.
// Usage contract: one owner thread; load() after each design, step() per frame. Values
// only, no allocation.

#include "dsp/biquad_proto.h"
#include "dsp/one_pole_proto.h"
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

struct OnePoleLanes {
    V2d b0{}, b1{}, a1{};
    V2d x1{}, y1{};

    void load(const OnePoleProto& f)
    {
        b0 = V2d{f.b0(), f.b0()};
        b1 = V2d{f.b1(), f.b1()};
        a1 = V2d{f.a1(), f.a1()};
    }
    void clear() { x1 = y1 = V2d{}; }
    bool is_finite() const { return all_finite(x1 + y1); }

    V2d step(V2d x)
    {
        const V2d y = step_after(x, x1);
        x1 = x;
        return y;
    }
    // step() for a filter whose previous input the stage before it keeps (x1 here is
    // then not kept up to date): prev is that input.
    V2d step_after(V2d x, V2d prev)
    {
        const V2d y = b0 * x + b1 * prev - a1 * y1;
        y1 = y;
        return y;
    }
};

}  // namespace dsp
