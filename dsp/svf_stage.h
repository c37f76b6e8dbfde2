#pragma once
// SvfStage: one state-variable section of the output filter, run at twice the sample
// rate (each input sample is stepped twice, held). Two channels share its coefficients.
//
// Usage contract: audio thread. set_sample_rate takes the host rate (the section runs at
// twice it); set_params(cutoff, resonance) recomputes F, q and g; load_lanes /
// store_lanes hand coefficients and states to the four-lane dsp::SvfPipeline, which runs
// the section in the output stage. clear() zeroes the states. No allocation.

#include <cmath>
#include <cstdint>

#include "dsp/svf_pipeline.h"

class SvfStage {
public:
    static constexpr int k_channels = 2;
    enum Type : int { kLowPass = 0, kBandPass = 1, kHighPass = 2, kPeak = 3 };

    // Host sample rate in Hz; recomputes the coefficients.
    void set_sample_rate(float rate)
    {
        if (rate > 0.0f && std::isfinite(rate)) {
            sample_rate_ = rate;
            update();
        }
    }
    // Cutoff in Hz and resonance 0..1 (this section's own, after any clamping by the
    // owner); recomputes F = 2·sin(π·fc / (2·fs)), q and g.
    void set_params(float cutoff, float resonance)
    {
        cutoff_ = cutoff;
        resonance_ = resonance;
        update();
    }

    float sample_rate() const { return sample_rate_; }
    float cutoff() const { return cutoff_; }
    float resonance() const { return resonance_; }
    float f() const { return f_; }
    float q() const { return q_; }
    float g() const { return g_; }
    float g_floor() const { return g_min_; }

    // The soft resonance limit g − 0.015625·|band|, kept at or above g_floor(): a loud
    // input (4 at a 20 kHz cutoff) would otherwise drive the factor so far down that
    // the section runs off to infinity.
    float damping(float band) const
    {
        const float d = g_ - 0.015625f * std::fabs(band);
        return d > g_min_ ? d : g_min_;
    }
    float low(int ch = 0) const { return low_[ch]; }
    float band(int ch = 0) const { return band_[ch]; }

    void clear()
    {
        for (int ch = 0; ch < k_channels; ++ch) {
            low_[ch] = 0.0f;
            band_[ch] = 0.0f;
        }
    }

    // Its coefficients and the two channels' states as lanes 2·slot and 2·slot + 1 of a
    // dsp::SvfPipeline's sections (slot 0 the first stage, 1 the second), and the states
    // back from there.
    void load_lanes(dsp::Svf4& s, int slot) const
    {
        for (int ch = 0; ch < k_channels; ++ch) {
            const int lane = 2 * slot + ch;
            s.f[lane] = f_;
            s.q[lane] = q_;
            s.g[lane] = g_;
            s.g_min[lane] = g_min_;
            s.low[lane] = low_[ch];
            s.band[lane] = band_[ch];
        }
    }
    void store_lanes(const dsp::Svf4& s, int slot)
    {
        for (int ch = 0; ch < k_channels; ++ch) {
            low_[ch] = s.low[2 * slot + ch];
            band_[ch] = s.band[2 * slot + ch];
        }
    }

    // Resonance limits of the second section: 0.1..0.5, or 0..0.75 for the peak type.
    static float second_stage_resonance(int type, float resonance)
    {
        const float lo = (type == kPeak) ? 0.0f : 0.1f;
        const float hi = (type == kPeak) ? 0.75f : 0.5f;
        return resonance > lo ? (resonance < hi ? resonance : hi) : lo;
    }

    // Output level compensation for the resonance r of the first section:
    // 2·e^(−r(2 − r)) for band-pass, else 0.2 / (0.5·r² + 0.2).
    static float level_compensation(int type, float r)
    {
        if (type == kBandPass) {
            return static_cast<float>(2.0 * std::exp(-static_cast<double>(r) * (2.0 - r)));
        }
        return static_cast<float>(0.2 / (0.5 * static_cast<double>(r) * r + 0.2));
    }

private:
    void update()
    {
        constexpr double k_pi = 3.14159265358979323846;
        const double fs2 = 2.0 * static_cast<double>(sample_rate_);
        const double f = 2.0 * std::sin(k_pi * static_cast<double>(cutoff_) / fs2);
        const double r = resonance_;
        const double s = (r > 0.0) ? std::pow(std::sin(k_pi / 2.0 * r), 0.333) : 0.0;
        // The second term keeps the section stable at high cutoffs.
        const double q = std::fmin(2.0 * (1.0 - s), std::fmin(1.5 / f - 0.625 * f + 0.5, 2.0));
        // Above 1 only near full resonance: self-oscillation, bounded by the |band| term.
        const double g = std::fmax(0.5 * s + 0.5078125, 1.0);
        f_ = static_cast<float>(f);
        q_ = static_cast<float>(q);
        g_ = static_cast<float>(g);
        // With the factor frozen at a the recursion is stable while a > F·q + F²/2 − 1
        // (and a > F·q − 1, which that implies); a small margin above it.
        const float fq = f_ * q_;
        const float lowest = std::fmax(fq - 1.0f, fq + 0.5f * f_ * f_ - 1.0f) + 0.02f;
        g_min_ = g_ < lowest ? g_ : lowest;
    }

    float sample_rate_ = 44100.0f;
    float cutoff_ = 1000.0f;
    float resonance_ = 0.0f;
    float f_ = 0.0f;
    float q_ = 2.0f;
    float g_ = 1.0f;
    float g_min_ = -1.0f;
    float low_[k_channels] = {};
    float band_[k_channels] = {};
};
