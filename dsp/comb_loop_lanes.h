#pragma once
// dsp::CombLoopLanes: the filters inside a comb voice's feedback loop on its two channels
// (lanes 0 and 1, double precision): the resonant bell, the damping shelf (direct form I,
// whose histories are the signal itself, so a coefficient change mid-sound takes effect
// as the reference formulas do) and the RMS limiter's follower. The follower's
// coefficients never change while audio runs: it runs in transposed form on mean square
// ÷ b (b folded into the threshold), one history value and one multiply fewer.
//
// Without resonance the bell is flat (gain 1: its numerator equals its denominator),
// and without damping so is the shelf. The loop then runs in a smaller form that skips
// them (LoopForm): only the histories the larger forms need are kept (the bell's input
// is then its output), and promote() rebuilds the rest before a larger form runs.
// demote() goes back to a smaller form only once the skipped filter has settled (its
// output equals its input up to rounding): a bell still ringing from a resonance that
// was just turned off runs on until it has.
//
// Usage contract: one owner thread; load() after a redesign of the bell or the shelf
// (the histories stay), load(limiter) after the limiter's redesign; step() per frame.
// Values only, no allocation.

#include "dsp/biquad_proto.h"
#include "dsp/limiter_rms_1p.h"
#include "dsp/one_pole_proto.h"
#include "dsp/simd.h"

namespace dsp {

// The filters a loop runs, smallest first.
enum class LoopForm { flat, shelf, full };

struct CombLoopLanes {
    // Bell, shelf, follower a.
    V2d b0{}, b1{}, b2{}, a1{}, a2{};
    V2d c0{}, c1{}, d1{};
    V2d fa{};
    // Histories: the bell's inputs and outputs (its last output is the shelf's last
    // input), the shelf's output, the follower's. In the smaller forms x1 and x2 (and
    // z1 for flat) are not kept: they equal y1 and y2 (and y1).
    V2d x1{}, x2{}, y1{}, y2{}, z1{}, f1{};
    LoopForm form = LoopForm::flat;

    void load(const BiquadProto& bell, const OnePoleProto& shelf)
    {
        b0 = splat2(bell.b0());
        b1 = splat2(bell.b1());
        b2 = splat2(bell.b2());
        a1 = splat2(bell.a1());
        a2 = splat2(bell.a2());
        c0 = splat2(shelf.b0());
        c1 = splat2(shelf.b1());
        d1 = splat2(shelf.a1());
    }
    void load(const LimiterRms1p& l) { fa = splat2(l.coef_a()); }
    // Silence: the histories of every form at once.
    void clear() { x1 = x2 = y1 = y2 = z1 = f1 = V2d{}; }

    // Runs `to` (or a larger form) from now on: the histories it needs are rebuilt.
    void promote(LoopForm to)
    {
        if (to <= form) {
            return;
        }
        if (form == LoopForm::flat) {
            z1 = y1;
        }
        if (to == LoopForm::full) {
            x1 = y1;
            x2 = y2;
        }
        form = to;
    }
    // Goes down to `to` (the form the design needs) if the filters it skips have
    // settled; else stays.
    void demote(LoopForm to)
    {
        if (to >= form) {
            return;
        }
        if (form == LoopForm::full && !(settled(x1, y1) && settled(x2, y2))) {
            return;
        }
        if (to == LoopForm::flat && !settled(y1, z1)) {
            return;
        }
        form = to;
    }

    // The bell and the shelf after it as the form runs them; `level` gets the
    // follower's mean square ÷ b.
    template <LoopForm Form>
    __attribute__((always_inline)) V2d step(V2d x, V2d& level)
    {
        V2d z;
        if constexpr (Form == LoopForm::full) {
            const V2d y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            z = c0 * y + c1 * y1 - d1 * z1;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            z1 = z;
        } else if constexpr (Form == LoopForm::shelf) {
            z = c0 * x + c1 * y1 - d1 * z1;
            y2 = y1;
            y1 = x;
            z1 = z;
        } else {
            z = x;
            y2 = y1;
            y1 = x;
        }
        const V2d zz = z * z;
        const V2d u = zz + f1;
        f1 = zz - fa * u;
        level = u;
        return z;
    }

private:
    // A filter's input and output equal up to what rounding leaves of a settled sound
    // (far below the float signal's own rounding), or both near silence.
    static bool settled(V2d in, V2d out)
    {
        for (int i = 0; i < 2; ++i) {
            const double d = in[i] - out[i];
            const double m = in[i] < 0.0 ? -in[i] : in[i];
            if (!(d <= 1e-9 * m + 1e-24 && -d <= 1e-9 * m + 1e-24)) {
                return false;
            }
        }
        return true;
    }
};

}  // namespace dsp
