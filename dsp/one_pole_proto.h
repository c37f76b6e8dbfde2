#pragma once
// OnePoleProto: a first-order section designed from an analog prototype
// H(s) = (p0 + p1·s) / (r0 + r1·s), s normalised to the cutoff, by the bilinear
// transform with pre-warping. Double coefficients, like BiquadProto; the comb loop's
// dsp::CombLoopLanes runs the designed section on both channels in the audio path.
//
// Usage contract: audio thread. Store prototype, rate and cutoff, then design(). No
// allocation.

class OnePoleProto {
public:
    struct Prototype {
        double p0, p1, r0, r1;
    };

    void set_prototype(double p0, double p1, double r0, double r1) { proto_ = {p0, p1, r0, r1}; }
    const Prototype& prototype() const { return proto_; }
    void set_sample_rate(float rate) { sample_rate_ = rate; }
    float sample_rate() const { return sample_rate_; }
    // Cutoff in Hz; design() keeps it inside 0 < fc < fs / 2.
    void set_cutoff(float hz) { cutoff_ = hz; }
    float cutoff() const { return cutoff_; }

    // w = 1 / tan(π·fc / fs), i = 1 / (r0 + r1·w), b0 = (p0 + p1·w)·i,
    // b1 = (p0 − p1·w)·i, a1 = (r0 − r1·w)·i.
    void design();

    double b0() const { return b0_; }
    double b1() const { return b1_; }
    double a1() const { return a1_; }

private:
    Prototype proto_{1.0, 0.0, 1.0, 0.0};
    float sample_rate_ = 44100.0f;
    float cutoff_ = 1000.0f;
    double b0_ = 1.0;
    double b1_ = 0.0;
    double a1_ = 0.0;
};
