#pragma once
// SvfStage: one state-variable section of the output filter, run at twice the sample
// rate (each input sample is stepped twice, held). Two channels share its coefficients.
//
// Usage contract: audio thread. set_sample_rate takes the host rate (the section runs at
// twice it); set_params(cutoff, resonance) recomputes F, q and g; process_block runs one
// channel in place for a response type; process_cascade runs two sections over both
// channels in one pass (same results, about four times the throughput). clear() zeroes
// the states. No allocation.

#include <cmath>
#include <cstdint>

#include <emmintrin.h>

class SvfStage {
public:
    static constexpr int kChannels = 2;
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
        for (int ch = 0; ch < kChannels; ++ch) {
            low_[ch] = 0.0f;
            band_[ch] = 0.0f;
        }
    }

    // One input sample, two steps; the average of the two steps' outputs of Type.
    template <int T>
    float process(float x, int ch)
    {
        float low = low_[ch];
        float band = band_[ch];
        float out = 0.0f;
        for (int step = 0; step < 2; ++step) {
            low = low + f_ * band;
            const float high = x - q_ * band - low;
            band = damping(band) * band + f_ * high;
            if constexpr (T == kLowPass) {
                out += low;
            } else if constexpr (T == kBandPass) {
                out += band;
            } else if constexpr (T == kHighPass) {
                out += high;
            } else {
                out += low + band + high;
            }
        }
        low_[ch] = low;
        band_[ch] = band;
        return 0.5f * out;
    }

    // In place over n samples of channel ch; an unknown type leaves the buffer alone.
    void process_block(float* buffer, int n, int type, int ch)
    {
        switch (type) {
        case kLowPass:
            run<kLowPass>(buffer, n, ch);
            break;
        case kBandPass:
            run<kBandPass>(buffer, n, ch);
            break;
        case kHighPass:
            run<kHighPass>(buffer, n, ch);
            break;
        case kPeak:
            run<kPeak>(buffer, n, ch);
            break;
        default:
            break;
        }
    }

    // first then second over ch0 and, when ch1 is not null, ch1, in place: the same as
    // first.process_block and second.process_block on each channel. The two channels
    // run in two SSE lanes and the sections' recurrences overlap.
    static void process_cascade(SvfStage& first, SvfStage& second, float* ch0, float* ch1, int n, int type)
    {
        if (ch1 == nullptr) {
            first.process_block(ch0, n, type, 0);
            second.process_block(ch0, n, type, 0);
            return;
        }
        switch (type) {
        case kLowPass:
            cascade<kLowPass>(first, second, ch0, ch1, n);
            break;
        case kBandPass:
            cascade<kBandPass>(first, second, ch0, ch1, n);
            break;
        case kHighPass:
            cascade<kHighPass>(first, second, ch0, ch1, n);
            break;
        case kPeak:
            cascade<kPeak>(first, second, ch0, ch1, n);
            break;
        default:
            break;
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
    template <int T>
    void run(float* buffer, int n, int ch)
    {
        for (int i = 0; i < n; ++i) {
            buffer[i] = process<T>(buffer[i], ch);
        }
    }

    // The paired form of process<T>: lanes 0 and 1 are the two channels.
    struct Lanes {
        __m128 f, q, g, g_min, low, band;
    };
    Lanes load_lanes() const
    {
        return {_mm_set1_ps(f_), _mm_set1_ps(q_), _mm_set1_ps(g_), _mm_set1_ps(g_min_), _mm_set_ps(0.0f, 0.0f, low_[1], low_[0]),
                _mm_set_ps(0.0f, 0.0f, band_[1], band_[0])};
    }
    void store_lanes(const Lanes& l)
    {
        float low[4];
        float band[4];
        _mm_storeu_ps(low, l.low);
        _mm_storeu_ps(band, l.band);
        low_[0] = low[0];
        low_[1] = low[1];
        band_[0] = band[0];
        band_[1] = band[1];
    }
    template <int T>
    static __m128 step_lanes(Lanes& l, __m128 x)
    {
        const __m128 sign = _mm_set1_ps(-0.0f);
        const __m128 limit = _mm_set1_ps(0.015625f);
        __m128 out = _mm_setzero_ps();
        for (int step = 0; step < 2; ++step) {
            l.low = _mm_add_ps(l.low, _mm_mul_ps(l.f, l.band));
            const __m128 high = _mm_sub_ps(_mm_sub_ps(x, _mm_mul_ps(l.q, l.band)), l.low);
            const __m128 damp = _mm_max_ps(_mm_sub_ps(l.g, _mm_mul_ps(limit, _mm_andnot_ps(sign, l.band))), l.g_min);
            l.band = _mm_add_ps(_mm_mul_ps(damp, l.band), _mm_mul_ps(l.f, high));
            if constexpr (T == kLowPass) {
                out = _mm_add_ps(out, l.low);
            } else if constexpr (T == kBandPass) {
                out = _mm_add_ps(out, l.band);
            } else if constexpr (T == kHighPass) {
                out = _mm_add_ps(out, high);
            } else {
                out = _mm_add_ps(out, _mm_add_ps(_mm_add_ps(l.low, l.band), high));
            }
        }
        return _mm_mul_ps(_mm_set1_ps(0.5f), out);
    }
    template <int T>
    static void cascade(SvfStage& first, SvfStage& second, float* ch0, float* ch1, int n)
    {
        Lanes a = first.load_lanes();
        Lanes b = second.load_lanes();
        for (int i = 0; i < n; ++i) {
            const __m128 x = _mm_set_ps(0.0f, 0.0f, ch1[i], ch0[i]);
            const __m128 y = step_lanes<T>(b, step_lanes<T>(a, x));
            ch0[i] = _mm_cvtss_f32(y);
            ch1[i] = _mm_cvtss_f32(_mm_shuffle_ps(y, y, _MM_SHUFFLE(1, 1, 1, 1)));
        }
        first.store_lanes(a);
        second.store_lanes(b);
    }

    void update()
    {
        constexpr double kPi = 3.14159265358979323846;
        const double fs2 = 2.0 * static_cast<double>(sample_rate_);
        const double f = 2.0 * std::sin(kPi * static_cast<double>(cutoff_) / fs2);
        const double r = resonance_;
        const double s = (r > 0.0) ? std::pow(std::sin(kPi / 2.0 * r), 0.333) : 0.0;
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
    float low_[kChannels] = {};
    float band_[kChannels] = {};
};
