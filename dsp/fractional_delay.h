#pragma once
// dsp::FractionalDelayLine: the comb's tuned delay line, a power-of-two circular buffer
// read with cubic Lagrange interpolation. Both audio channels share the delay, so their
// samples are stored interleaved and read with one set of coefficients.
//
// The first three frames are mirrored past the end, so the four taps are always
// contiguous and one stereo read is two unaligned SSE loads.
//
// Usage contract: construct off the audio thread (allocates the buffer for the highest
// supported rate once); afterwards nothing allocates. set_sample_rate sizes and zeroes
// the active region; set_delay / set_gain fix the fast-path coefficients; per sample
// call read_scaled (or read with coefficients from lagrange_coefficients) and then push.
// The value read is the one pushed delay − 1 samples before the next push: a loop of
// read → filters → push has a period of delay − 1 samples.

#include "dsp/stereo_pair.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

#include <emmintrin.h>

namespace dsp {

using LagrangeTaps = std::array<float, 4>;

// Cubic Lagrange weights for taps read, read+1, read+2, read+3 evaluated at read + 1 + φ,
// 0 <= φ < 1. Exact for polynomials of degree <= 3; φ = 0 selects tap read + 1 alone.
inline LagrangeTaps lagrange_coefficients(float phi)
{
    const float pm1 = phi - 1.0f;
    const float pm2 = phi - 2.0f;
    const float pp1 = phi + 1.0f;
    return {-phi * pm1 * pm2 * (1.0f / 6.0f), pp1 * pm1 * pm2 * 0.5f, -pp1 * phi * pm2 * 0.5f, pp1 * phi * pm1 * (1.0f / 6.0f)};
}

// Integer delay and fraction for a delay of D samples: n = ceil(D), φ = n − D.
struct SplitDelay {
    std::int32_t whole;
    float fraction;
};
inline SplitDelay split_delay(float delay)
{
    const float n = std::ceil(delay);
    return {static_cast<std::int32_t>(n), n - delay};
}

// Weighted read of four consecutive taps of a mono circular buffer (mask = length − 1):
// the plain formula c0·t0 + c1·t1 + c2·t2 + c3·t3.
inline float lagrange_read(const float* buffer, std::uint32_t mask, std::uint32_t read, const LagrangeTaps& c)
{
    return c[0] * buffer[read & mask] + c[1] * buffer[(read + 1) & mask] + c[2] * buffer[(read + 2) & mask] +
           c[3] * buffer[(read + 3) & mask];
}

class FractionalDelayLine {
public:
    static constexpr int kChannels = 2;
    static constexpr float kLowestFrequency = 20.0f;
    static constexpr float kMaxSampleRate = 384000.0f;
    // Smallest power of two above the longest delay at the highest rate plus the taps.
    static constexpr std::uint32_t kMaxLength = 32768;
    static_assert((kMaxLength & (kMaxLength - 1)) == 0, "the buffer length must be a power of two");
    static_assert(kMaxLength > static_cast<std::uint32_t>(kMaxSampleRate / kLowestFrequency) + 3 + 2,
                  "the longest delay must fit at the highest sample rate");

    static constexpr std::uint32_t kMirror = 3;  // frames copied past the end

    FractionalDelayLine() : buffer_(new float[(kMaxLength + kMirror) * kChannels]())
    {
        set_sample_rate(44100.0f);
    }

    // Sizes the active buffer for delays down to the lowest frequency: longest delay
    // M = ceil(fs / 20) + 2, length the smallest power of two above M + 2 (4096 at
    // 44.1 kHz). Zeroes it and restarts the write position. Rates above the supported
    // maximum use the largest buffer (longest_delay() then caps the delay).
    void set_sample_rate(float rate)
    {
        const float fs = (rate > 0.0f && std::isfinite(rate)) ? rate : 44100.0f;
        const double longest = std::ceil(static_cast<double>(fs) / kLowestFrequency) + 2.0;
        std::uint32_t length = 8;
        while (length < kMaxLength && static_cast<double>(length) <= longest + 2.0) {
            length <<= 1;
        }
        length_ = length;
        mask_ = length - 1;
        clear();
    }
    std::uint32_t length() const { return length_; }
    std::uint32_t mask() const { return mask_; }
    // Longest delay D (samples) whose four taps stay inside the buffer behind the
    // write position.
    float longest_delay() const { return static_cast<float>(length_ - 4); }

    // Zeroes the whole active buffer and the write position.
    void clear()
    {
        std::fill(buffer_.get(), buffer_.get() + static_cast<std::size_t>(length_ + kMirror) * kChannels, 0.0f);
        write_ = 0;
    }

    // A clean start for a new note: zeroes the first min(count, length) slots and puts
    // the write position at `write`.
    void restart_at(std::uint32_t count, std::uint32_t write)
    {
        const std::uint32_t n = count < length_ ? count : length_;
        std::fill(buffer_.get(), buffer_.get() + static_cast<std::size_t>(n) * kChannels, 0.0f);
        const std::uint32_t mirrored = n < kMirror ? n : kMirror;
        std::fill(buffer_.get() + static_cast<std::size_t>(length_) * kChannels,
                  buffer_.get() + static_cast<std::size_t>(length_ + mirrored) * kChannels, 0.0f);
        write_ = write & mask_;
    }

    // Fast-path delay in samples (clamped to 4 .. longest_delay()): integer part,
    // fraction and the four weights, and the weights scaled by the gain.
    void set_delay(float delay)
    {
        delay_ = clamp_delay(delay);
        const SplitDelay s = split_delay(delay_);
        whole_ = s.whole;
        taps_ = lagrange_coefficients(s.fraction);
        scale_taps();
    }
    void set_gain(float gain)
    {
        gain_ = gain;
        scale_taps();
    }
    float delay() const { return delay_; }
    float gain() const { return gain_; }
    std::int32_t whole_delay() const { return whole_; }
    const LagrangeTaps& taps() const { return taps_; }
    const LagrangeTaps& scaled_taps() const { return scaled_; }
    std::uint32_t write_index() const { return write_; }
    // The active buffer, length() interleaved frames, for loops that read and write it in
    // place; after storing k frames from the write position on, advance_write(k).
    float* use_frames() { return buffer_.get(); }
    void advance_write(std::uint32_t k) { write_ = (write_ + k) & mask_; }

    float clamp_delay(float delay) const
    {
        const float longest = longest_delay();
        return delay > 4.0f ? (delay < longest ? delay : longest) : 4.0f;  // NaN → 4
    }

    // Fast path: gain × interpolated value of each channel at the fast-path delay.
    dsp::Pair read_scaled() const { return read_taps(whole_, scaled_); }
    void read_scaled(float out[kChannels]) const { read_scaled().store_floats(out); }

    // Moving path: the value at delay `whole` − φ with weights c (from
    // lagrange_coefficients(φ)); whole must lie in 4 .. length.
    dsp::Pair read_taps(std::int32_t whole, const LagrangeTaps& c) const
    {
        const std::uint32_t r0 = (write_ - static_cast<std::uint32_t>(whole)) & mask_;
        const float* p = buffer_.get() + static_cast<std::size_t>(r0) * kChannels;
        // Frames 0,1 and 2,3 of the taps: (c0·t0 + c2·t2) + (c1·t1 + c3·t3) per channel.
        const __m128 front = _mm_loadu_ps(p);
        const __m128 back = _mm_loadu_ps(p + 4);
        const __m128 c_front = _mm_set_ps(c[1], c[1], c[0], c[0]);
        const __m128 c_back = _mm_set_ps(c[3], c[3], c[2], c[2]);
        const __m128 s = _mm_add_ps(_mm_mul_ps(front, c_front), _mm_mul_ps(back, c_back));
        return dsp::Pair(_mm_cvtps_pd(_mm_add_ps(s, _mm_movehl_ps(s, s))));
    }
    void read_taps(std::int32_t whole, const LagrangeTaps& c, float out[kChannels]) const
    {
        read_taps(whole, c).store_floats(out);
    }

    // Stores one frame at the write position and moves it on.
    void push(dsp::Pair frame)
    {
        float* b = buffer_.get();
        frame.store_floats(b + static_cast<std::size_t>(write_) * kChannels);
        if (write_ < kMirror) {
            frame.store_floats(b + static_cast<std::size_t>(length_ + write_) * kChannels);
        }
        write_ = (write_ + 1) & mask_;
    }
    void push(const float in[kChannels]) { push(dsp::Pair::load_floats(in)); }

private:
    void scale_taps()
    {
        for (int i = 0; i < 4; ++i) {
            scaled_[i] = gain_ * taps_[i];
        }
    }

    std::unique_ptr<float[]> buffer_;
    std::uint32_t length_ = 0;
    std::uint32_t mask_ = 0;
    std::uint32_t write_ = 0;
    float delay_ = 4.0f;
    float gain_ = 0.0f;
    std::int32_t whole_ = 4;
    LagrangeTaps taps_{0.0f, 1.0f, 0.0f, 0.0f};
    LagrangeTaps scaled_{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace dsp
