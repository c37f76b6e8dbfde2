#pragma once
// BiquadProto: a second-order section designed from an analog prototype
// H(s) = (p0 + p1·s + p2·s²) / (r0 + r1·s + r2·s²), s normalised to the cutoff, by the
// bilinear transform with pre-warping. The coefficients are double (and so is the
// history of dsp::BiquadLanes, which runs the designed section on both channels in the
// audio path): at cutoffs far below the rate (20 Hz at 384 kHz) float coefficients move
// the poles so far that a bell of gain 2 comes out near 1, and a float history would add
// audible rounding noise; a pair of doubles costs the same as a pair of floats in one
// SSE2 register.
//
// Usage contract: audio thread. set_prototype / set_sample_rate / set_cutoff store their
// values; design() turns them into the digital coefficients (call it once after a batch
// of changes). No allocation.

#include <cstdint>

class BiquadProto {
public:
    struct Prototype {
        double p0, p1, p2, r0, r1, r2;
    };

    void set_prototype(double p0, double p1, double p2, double r0, double r1, double r2)
    {
        proto_ = {p0, p1, p2, r0, r1, r2};
    }
    const Prototype& prototype() const { return proto_; }
    void set_sample_rate(float rate) { sample_rate_ = rate; }
    float sample_rate() const { return sample_rate_; }
    // Cutoff in Hz; design() keeps it inside 0 < fc < fs / 2.
    void set_cutoff(float hz) { cutoff_ = hz; }
    float cutoff() const { return cutoff_; }

    // Digital coefficients from the prototype: w = 1 / tan(π·fc / fs), i = 1 / (r0 +
    // r1·w + r2·w²), b0 = (p0 + p1·w + p2·w²)·i, b1 = 2(p0 − p2·w²)·i,
    // b2 = (p0 − p1·w + p2·w²)·i, a1 = 2(r0 − r2·w²)·i, a2 = (r0 − r1·w + r2·w²)·i.
    void design();

    double b0() const { return c_.b0; }
    double b1() const { return c_.b1; }
    double b2() const { return c_.b2; }
    double a1() const { return c_.a1; }
    double a2() const { return c_.a2; }

private:
    Prototype proto_{1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
    float sample_rate_ = 44100.0f;
    float cutoff_ = 1000.0f;
    struct Coefficients {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    };

    Coefficients c_;
};
