#pragma once
// LfoOscillator: the low-frequency oscillator behind every modulated parameter. Ten
// waveforms on a phase of 16 units per period, a shared cubic sine table, a random
// generator held per period and two filtered noises drawn every 256 samples.
//
// Usage contract: owned by one LFO object and driven on the audio thread once per
// sub-block: advance(n), then value(). Configuration (set_waveform, set_sample_rate,
// set_period, set_depth, set_phase, restart) runs on the same thread. The sine table is
// built by the first construction (build oscillators before the audio thread starts).
// No allocation, no system calls.

#include "dsp/cubic_segments.h"

#include <cstdint>

class LfoOscillator {
public:
    enum Waveform : std::int32_t {
        kSine = 0,
        kTriangle = 1,
        kSquare = 2,
        kRampUp = 3,
        kCosUp = 4,
        kRampDown = 5,
        kCosDown = 6,
        kRandom = 7,
        kBrownNoise = 8,
        kRedNoise = 9,
    };
    static constexpr int k_waveform_count = 10;
    static constexpr double k_phase_units = 16.0;  // one period
    static constexpr int k_noise_interval = 256;   // samples between two noise draws

    LfoOscillator();

    // Waveform index 0..9 (others give the value 0). Recomputes the increments.
    void set_waveform(int waveform);
    int waveform() const { return waveform_; }

    // Sample rate in Hz and period in seconds; both recompute the increments (a rate or
    // period that is not positive and finite stops the phase).
    void set_sample_rate(float rate);
    float sample_rate() const { return sample_rate_; }
    void set_period(double seconds);
    double period() const { return period_; }

    // Copy of the depth sub-parameter, kept for the owner's modifier; the waveform
    // values themselves are always full scale.
    void set_depth(float depth) { depth_ = depth; }
    float depth() const { return depth_; }

    // Jumps to a position within the period, 0..1 (wrapped; 0.5 is half a period).
    void set_phase(double fraction);
    // Current phase in units, 0 <= phase < 16.
    double phase() const { return phase_; }
    // Phase increment per sample in units: 16 / (sample rate × period).
    double increment() const { return increment_; }

    // Phase 0, random value 0, noise counter and noise states 0, increments recomputed;
    // the random generator's seed keeps running.
    void restart();

    // Increment and, for the two noise waveforms, the noise coefficient and gain.
    void recompute();

    // Moves the oscillator n samples along (once per sub-block).
    void advance(int n);

    // Value of the current waveform at the current phase, -1..1 (the noises may exceed
    // that range briefly).
    float value() const { return value_at(phase_); }
    float value_at(double phase) const;

    // The shared sine table at phase p units (any real p; 16 units per period):
    // approximately sin(2π · p / 16).
    static float sine_at(double p);

    // Random generator state and the last value drawn, -1 <= r < 1.
    std::uint32_t seed() const { return seed_; }
    float random_value() const { return random_value_; }
    float noise_stage1() const { return noise_stage1_; }
    float noise_stage2() const { return noise_stage2_; }
    float noise_coefficient() const { return noise_coefficient_; }
    float noise_gain() const { return noise_gain_; }

private:
    void draw_random();

    std::int32_t waveform_ = kSine;
    float depth_ = 1.0f;
    float sample_rate_ = 44100.0f;
    double period_ = 0.5;
    double phase_ = 0.0;
    double increment_ = 0.0;
    float random_value_ = 0.0f;
    std::int32_t noise_counter_ = 0;
    float noise_gain_ = 0.0f;
    std::uint32_t seed_ = 1;
    float noise_stage1_ = 0.0f;
    float noise_stage2_ = 0.0f;
    float noise_coefficient_ = 0.0f;
};
