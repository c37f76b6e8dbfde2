/*
 * Runs a DspDriver through reproducible random host blocks. Each step picks a length, fills input,
 * applies random parameter changes, LFO phase jumps, tempo changes and resets, queues MIDI, then
 * processes and scans the output. Rng is the only source of randomness, so the seed fixes the
 * whole session. Draws happen in a fixed order, so adding or moving one changes every later block.
 * The four buffers are sized once in the constructor and only written by step.
 */
#pragma once
// A reproducible random session for the engine: random input, automation of every
// parameter (extremes included), LFO phase jumps, tempo changes and MIDI in random host
// blocks. Shared by the stability run and the allocation count.

#include "tests/dsp/dsp_driver.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace dsptest {

class Rng {
public:
    // Three shift-xor steps move the state; the + 1 sends seed 0 to state 1, so this seed does not
    // start at zero, where the shifts would stay stuck.
    explicit Rng(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    std::uint32_t next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // 0 <= x < 1.
    float unit() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
    // The result is 0 to n − 1; n must be positive.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }

private:
    std::uint32_t state_;
};

class RandomSession {
public:
    // The buffer size and the largest block length step draws: 1 + below(1024) ≤ 1024.
    static constexpr int k_max_block = 1024;

    // mode_lock: 0..2 keeps "Comb Mode" there; -1 automates it too.
    RandomSession(DspDriver& drv, std::uint32_t seed, int mode_lock)
        : drv_(drv), rng_(seed), mode_lock_(mode_lock), in_l_(k_max_block), in_r_(k_max_block), out_l_(k_max_block),
          out_r_(k_max_block)
    {
        // With the mode locked, parameter 1 is set once here and skipped by automate.
        if (mode_lock >= 0) {
            drv.set_real(1, mode_lock);
        }
    }

    // One host block: parameter and MIDI activity, then processing (replacing or
    // adding). Answers the block's largest magnitude, or NaN when a sample is not finite.
    float step()
    {
        // Nested draw: one block in four draws its length from 1 to 1024, the rest from 1 to 300.
        const int n = 1 + rng_.below(rng_.below(4) == 0 ? k_max_block : 300);
        fill_input(n);
        automate();
        midi(n);
        float* ins[2] = {in_l_.data(), in_r_.data()};
        float* outs[2] = {out_l_.data(), out_r_.data()};
        // One block in eight uses process_adding on zeroed outputs, so the result can be scanned
        // the same way.
        if (rng_.below(8) == 0) {
            std::fill(out_l_.begin(), out_l_.begin() + n, 0.0f);
            std::fill(out_r_.begin(), out_r_.begin() + n, 0.0f);
            drv_.dsp().process_adding(outs, ins, n);
        } else {
            drv_.dsp().process_replacing(outs, ins, n);
        }
        frames_ += n;
        float peak = 0.0f;
        for (int i = 0; i < n; ++i) {
            const float a = std::fabs(out_l_[i]);
            const float b = std::fabs(out_r_[i]);
            // The negated comparison is true for NaN, infinities and magnitudes past 3e38, all
            // reported as NaN.
            if (!(a <= 3.0e38f) || !(b <= 3.0e38f)) {
                return NAN;
            }
            peak = std::max(peak, std::max(a, b));
        }
        return peak;
    }

    long frames() const { return frames_; }

private:
    void fill_input(int n)
    {
        // Sections of noise, loud bursts, a constant, or silence (decaying tails).
        if (rng_.below(16) == 0) {
            kind_ = rng_.below(5);
        }
        for (int i = 0; i < n; ++i) {
            float x = 0.0f;
            switch (kind_) {
            case 0:
                x = rng_.unit() * 2.0f - 1.0f;
                break;
            case 1:
                x = (rng_.unit() * 2.0f - 1.0f) * 10.0f;
                break;
            case 2:
                x = 0.5f;
                break;
            case 3:
                x = (rng_.below(500) == 0) ? 1.0f : 0.0f;
                break;
            default:
                break;
            }
            in_l_[i] = x;
            // The noise kind gives the right channel its own noise in −0.5 to 0.5; the other kinds
            // copy the left.
            in_r_[i] = (kind_ == 0) ? rng_.unit() - 0.5f : x;
        }
    }

    float extreme_value()
    {
        // 10% gives 0, 10% gives 1, and the rest are uniform.
        const int r = rng_.below(10);
        return r == 0 ? 0.0f : (r == 1 ? 1.0f : rng_.unit());
    }

    void automate()
    {
        // Zero to three parameter changes per block.
        const int changes = rng_.below(4);
        for (int c = 0; c < changes; ++c) {
            const int k = rng_.below(KestrelDsp::k_nbr_param);
            if (k == 1 && mode_lock_ >= 0) {
                continue;
            }
            float x = extreme_value();
            // LFO depths at full depth half of the time.
            if (k >= 2 && k <= 34 && (k - 2) % 4 == 2 && rng_.below(2) == 0) {
                // Forces 1 for k = 4, 8, …, 32, on one draw in two.
                x = 1.0f;
            }
            drv_.set_param(k, x);
        }
        if (rng_.below(20) == 0) {
            // Jumps the phase of an index from 37 to 45 to a random fraction.
            drv_.dsp().set_lfo_phase(37 + rng_.below(9), rng_.unit());
        }
        if (rng_.below(50) == 0) {
            drv_.dsp().set_tempo(20.0f + rng_.unit() * 600.0f);
        }
        if (rng_.below(400) == 0) {
            drv_.dsp().refresh_after_reset();
        }
    }

    void midi(int n)
    {
        const int events = rng_.below(3) == 0 ? rng_.below(12) : 0;
        for (int e = 0; e < events; ++e) {
            KestrelDsp& dsp = drv_.dsp();
            // Stamps range from −2 to n + 1, so some events fall just outside the block.
            dsp.set_time_stamp(rng_.below(n + 4) - 2);
            const int chn = rng_.below(3);
            const int note = 20 + rng_.below(90);
            switch (rng_.below(5)) {
            case 0:
            case 1:
                // The pitch is the note plus a random fraction, and one call in three passes a
                // random fourth argument instead of 0.
                dsp.note_on(chn, note, static_cast<float>(note) + rng_.unit(), rng_.below(3) == 0 ? rng_.unit() : 0.0f,
                            rng_.unit() * 2.0f, 1);
                break;
            case 2:
                dsp.note_off(chn, note, 0.0f);
                break;
            case 3:
                dsp.note_pressure(chn, note, rng_.unit() * 2.0f);
                break;
            default:
                // Bends span −48 to 48.
                dsp.pitch_bend(chn, (rng_.unit() - 0.5f) * 96.0f);
                break;
            }
        }
    }

    DspDriver& drv_;
    Rng rng_;
    int mode_lock_;
    // Carries the input kind from one step to the next.
    int kind_ = 0;
    long frames_ = 0;
    std::vector<float> in_l_, in_r_, out_l_, out_r_;
};

}  // namespace dsptest
