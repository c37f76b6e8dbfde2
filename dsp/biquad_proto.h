#pragma once
// BiquadProto: a second-order section designed from an analog prototype
// H(s) = (p0 + p1·s + p2·s²) / (r0 + r1·s + r2·s²), s normalised to the cutoff, by the
// bilinear transform with pre-warping. Holds the history of up to two channels that
// share its coefficients. Coefficients and history are double: at cutoffs far below the
// rate (20 Hz at 384 kHz) float coefficients move the poles so far that a bell of gain
// 2 comes out near 1, and a float history would add audible rounding noise; a pair of
// doubles costs the same as a pair of floats in one SSE2 register. dsp::BiquadLanes runs
// the designed section on both channels in the audio path.
//
// Usage contract: audio thread. set_prototype / set_sample_rate / set_cutoff store their
// values; design() turns them into the digital coefficients (call it once after a batch
// of changes). process(x, ch) per sample.
// clear() zeroes the history. No allocation.

#include <cstdint>

class BiquadProto {
public:
    static constexpr int kChannels = 2;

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

    double b0() const { return c_.b0[0]; }
    double b1() const { return c_.b1[0]; }
    double b2() const { return c_.b2[0]; }
    double a1() const { return c_.a1[0]; }
    double a2() const { return c_.a2[0]; }

    // y = b0·x + b1·x1 + b2·x2 − a1·y1 − a2·y2 on channel ch's history.
    float process(float x, int ch = 0)
    {
        const double xd = x;
        const double y = c_.b0[0] * xd + c_.b1[0] * x1_[ch] + c_.b2[0] * x2_[ch] - c_.a1[0] * y1_[ch] - c_.a2[0] * y2_[ch];
        x2_[ch] = x1_[ch];
        x1_[ch] = xd;
        y2_[ch] = y1_[ch];
        y1_[ch] = y;
        return static_cast<float>(y);
    }
    // In place over n samples of one channel.
    void process_block(float* buffer, int n, int ch = 0)
    {
        for (int i = 0; i < n; ++i) {
            buffer[i] = process(buffer[i], ch);
        }
    }

    void clear()
    {
        for (int ch = 0; ch < kChannels; ++ch) {
            x1_[ch] = x2_[ch] = y1_[ch] = y2_[ch] = 0.0;
        }
    }

private:
    Prototype proto_{1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
    float sample_rate_ = 44100.0f;
    float cutoff_ = 1000.0f;
    struct Coefficients {
        double b0[2] = {1.0, 1.0};
        double b1[2] = {0.0, 0.0};
        double b2[2] = {0.0, 0.0};
        double a1[2] = {0.0, 0.0};
        double a2[2] = {0.0, 0.0};
    };
    static void set_both(double* c, double value) { c[0] = c[1] = value; }

    Coefficients c_;
    double x1_[kChannels] = {};
    double x2_[kChannels] = {};
    double y1_[kChannels] = {};
    double y2_[kChannels] = {};
};
