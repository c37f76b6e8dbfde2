#pragma once
// dsp::FractionalDelayLine: the comb's tuned delay line, a power-of-two circular buffer
// read with cubic Lagrange interpolation. Both audio channels share the delay, so their
// samples are stored interleaved and read with one set of coefficients.
//
// The first three frames are mirrored past the end, so the four taps are always
// contiguous and one stereo read is two unaligned SSE loads.
//
// Usage contract: construction and set_sample_rate run off the audio thread (audio
// stopped): they size the buffer for the rate in force, allocating only when that size
// changes, and zero it. Afterwards nothing allocates. set_delay / set_gain fix the still
// delay and its scaled weights. The audio loop opens a Cursor on the line for a run of
// frames: per frame one read (read() at the still delay, read_at(delay, gain) for a
// moving one), then write(); the cursor hands the write position back when it closes.
// The value read is the one written delay − 1 samples before the next write: a loop of
// read → filters → write has a period of delay − 1 samples.

#include "dsp/simd.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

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

class FractionalDelayLine {
public:
    static constexpr int k_channels = 2;
    static constexpr float k_lowest_frequency = 20.0f;
    static constexpr float k_max_sample_rate = 384000.0f;
    // Smallest power of two above the longest delay at the highest rate plus the taps.
    static constexpr std::uint32_t k_max_length = 32768;
    static_assert((k_max_length & (k_max_length - 1)) == 0, "the buffer length must be a power of two");
    static_assert(k_max_length > static_cast<std::uint32_t>(k_max_sample_rate / k_lowest_frequency) + 3 + 2,
                  "the longest delay must fit at the highest sample rate");

    static constexpr std::uint32_t k_mirror = 3;  // frames copied past the end

    FractionalDelayLine() { set_sample_rate(44100.0f); }

    // Sizes the buffer for delays down to the lowest frequency: longest delay
    // M = ceil(fs / 20) + 2, length the smallest power of two above M + 2 (4096 at
    // 44.1 kHz). Reallocates when the length changes, zeroes the buffer and restarts the
    // write position. Rates above the supported maximum use the largest buffer
    // (longest_delay() then caps the delay). Not on the audio thread.
    void set_sample_rate(float rate)
    {
        const float fs = (rate > 0.0f && std::isfinite(rate)) ? rate : 44100.0f;
        const double longest = std::ceil(static_cast<double>(fs) / k_lowest_frequency) + 2.0;
        std::uint32_t length = 8;
        while (length < k_max_length && static_cast<double>(length) <= longest + 2.0) {
            length <<= 1;
        }
        if (length != length_ || buffer_ == nullptr) {
            buffer_.reset(new float[static_cast<std::size_t>(length + k_mirror) * k_channels]);
            written_ = true;
        }
        length_ = length;
        longest_ = static_cast<float>(length - 4);
        mask_ = length - 1;
        clear();
    }
    std::uint32_t length() const { return length_; }
    std::uint32_t mask() const { return mask_; }
    // Longest delay D (samples) whose four taps stay inside the buffer behind the
    // write position.
    float longest_delay() const { return longest_; }

    // Zeroes the whole buffer (unless nothing was written since it was last zeroed: a
    // resume right after the rate is set) and the write position.
    void clear()
    {
        if (written_) {
            std::fill(buffer_.get(), buffer_.get() + static_cast<std::size_t>(length_ + k_mirror) * k_channels, 0.0f);
            written_ = false;
        }
        write_ = 0;
    }

    // A clean start for a new note: zeroes the first min(count, length) slots and puts
    // the write position at `write`.
    void restart_at(std::uint32_t count, std::uint32_t write)
    {
        const std::uint32_t n = count < length_ ? count : length_;
        std::fill(buffer_.get(), buffer_.get() + static_cast<std::size_t>(n) * k_channels, 0.0f);
        const std::uint32_t mirrored = n < k_mirror ? n : k_mirror;
        std::fill(buffer_.get() + static_cast<std::size_t>(length_) * k_channels,
                  buffer_.get() + static_cast<std::size_t>(length_ + mirrored) * k_channels, 0.0f);
        write_ = write & mask_;
    }

    // Fast-path delay in samples (clamped to 4 .. longest_delay()): integer part,
    // fraction and the four weights, and the weights scaled by the gain.
    // They are formed when a still read first needs them: a line that keeps moving from
    // plan to plan never reads them.
    void set_delay(float delay)
    {
        delay_ = clamp_delay(delay);
        taps_stale_ = true;
    }
    void set_gain(float gain)
    {
        gain_ = gain;
        taps_stale_ = true;
    }
    float delay() const { return delay_; }
    float gain() const { return gain_; }
    std::int32_t whole_delay() const { return split_delay(delay_).whole; }
    std::uint32_t write_index() const { return write_; }
    float clamp_delay(float delay) const
    {
        const float longest = longest_;
        return delay > 4.0f ? (delay < longest ? delay : longest) : 4.0f;  // NaN → 4
    }

    class Cursor;

private:
    void refresh_still_weights()
    {
        if (taps_stale_) {
            scale_taps();
        }
    }
    void scale_taps()
    {
        const SplitDelay s = split_delay(delay_);
        whole_ = s.whole;
        const LagrangeTaps taps = lagrange_coefficients(s.fraction);
        LagrangeTaps scaled;
        for (int i = 0; i < 4; ++i) {
            scaled[i] = gain_ * taps[i];
        }
        taps_stale_ = false;
        scaled01_ = V4f{scaled[0], scaled[0], scaled[1], scaled[1]};
        scaled23_ = V4f{scaled[2], scaled[2], scaled[3], scaled[3]};
    }

    std::unique_ptr<float[]> buffer_;
    std::uint32_t length_ = 0;
    float longest_ = 0.0f;  // longest_delay(), kept as a float for the per-plan clamps
    std::uint32_t mask_ = 0;
    std::uint32_t write_ = 0;
    bool written_ = true;  // a cursor ran since the buffer was last zeroed whole
    float delay_ = 4.0f;
    float gain_ = 0.0f;
    // The still delay's whole part and weights × gain, for frames 0-1 and 2-3 of the
    // taps (stale after set_delay or set_gain until a still cursor opens).
    std::int32_t whole_ = 4;
    V4f scaled01_{};
    V4f scaled23_{};
    bool taps_stale_ = true;
};

// A run of frames through the line: the interpolated reads and the mirrored writes of
// the comb loop, with the write position held in a register. Open one cursor per line
// at a time; the line's write position moves on when it closes.
class FractionalDelayLine::Cursor {
public:
    // `still`: the cursor reads at the still delay (read(), read_both(), still_taps()); a
    // cursor for moving reads (read_at()) only does not form the still weights.
    explicit Cursor(FractionalDelayLine& line, bool still = true)
        : line_(line), frames_(line.buffer_.get()), mask_(line.mask_), length_(line.length_), write_(line.write_)
    {
        if (still) {
            line.refresh_still_weights();
            whole_ = static_cast<std::uint32_t>(line.whole_);
            scaled01_ = line.scaled01_;
            scaled23_ = line.scaled23_;
        }
    }
    ~Cursor()
    {
        line_.write_ = write_;
        line_.written_ = true;
    }
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // Gain × the value at the still delay, lanes 0 and 1. The four taps are contiguous
    // (the first frames are mirrored past the end): frames 0 and 1 in one register, 2
    // and 3 in another, summed as ((c0·t0 + c1·t1) + c2·t2) + c3·t3.
    V4f read() const { return read(taps_at(whole_)); }
    // read() from the taps at t (still_taps() + 2·ahead within a straight run).
    V4f read(const float* t) const
    {
        const V4f p01 = load4(t) * scaled01_;
        const V4f p23 = load4(t + 4) * scaled23_;
        return ((p01 + high_half(p01)) + p23) + high_half(p23);
    }
    // Two lines read at their still delays in one pass: lanes 0 and 1 from `a`, 2 and 3
    // from `b`, each summed as read() sums it.
    static V4f read_both(const Cursor& a, const Cursor& b) { return read_both(a, b, a.still_taps(), b.still_taps()); }
    // read_both from the taps at ta and tb (as read(t)).
    static V4f read_both(const Cursor& a, const Cursor& b, const float* ta, const float* tb)
    {
        const V4f a01 = load4(ta) * a.scaled01_;
        const V4f a23 = load4(ta + 4) * a.scaled23_;
        const V4f b01 = load4(tb) * b.scaled01_;
        const V4f b23 = load4(tb + 4) * b.scaled23_;
        return ((join(a01, b01) + join_high(a01, b01)) + join(a23, b23)) + join_high(a23, b23);
    }
    // gain × the value at `delay` samples (4 .. longest_delay()), for a delay that moves
    // from frame to frame.
    V4f read_at(float delay, float gain) const { return read_at(*this, *this, reads(delay, gain), heads(*this, *this)); }
    // read_at's reference points for lines a and b: their write positions less one in
    // lanes 0 and 2. A frame `ahead` frames on within a straight run reads from
    // heads + ahead.
    static V4i heads(const Cursor& a, const Cursor& b)
    {
        return V4i{static_cast<std::int32_t>(a.write_) - 1, 0, static_cast<std::int32_t>(b.write_) - 1, 0};
    }
    // read_at's delays and gains for one line (both lines alike): the delay negated in
    // lanes 0 and 2, half the gain in lanes 1 and 3.
    static V4f reads(float delay, float gain) { return V4f{-delay, 0.5f * gain, -delay, 0.5f * gain}; }
    // Two lines read at moving delays in one pass, from the reference points `at`
    // (heads()): lanes 0 and 1 from `a` at delay −reads[0] × gain 2·reads[1], lanes 2
    // and 3 from `b` at −reads[2] × 2·reads[3] (delays and gains ramp in one register,
    // whose conversion gives the negated whole delays −m for the tap addresses and exact
    // fractions f = D − m: D >= 4). Both lines' cubics come out of one register pass:
    // the four taps s0..s3 from m + 2 down to m − 1 samples behind the write position,
    // and the same Lagrange cubic as the still read in its polynomial form around s2,
    // evaluated at f by Horner's rule (fewer operations than forming the four weights;
    // equal to them up to rounding, and exactly s2 at a whole delay). The polynomial is
    // formed doubled, which saves the halvings, and the halved gain undoes that exactly.
    static V4f read_at(const Cursor& a, const Cursor& b, V4f reads, V4i at)
    {
        V4i first = __builtin_convertvector(reads, V4i);
        const V4f fractions = __builtin_convertvector(first, V4f) - reads;
        const V4f f = __builtin_shufflevector(fractions, fractions, 0, 0, 2, 2);
        first += at;
        first &= V4i{static_cast<std::int32_t>(a.mask_), 0, static_cast<std::int32_t>(b.mask_), 0};
        const float* ta = a.frames_ + 2 * static_cast<std::size_t>(static_cast<std::uint32_t>(first[0]));
        const float* tb = b.frames_ + 2 * static_cast<std::size_t>(static_cast<std::uint32_t>(first[2]));
        const V4f s0 = load_frames(ta, tb);
        const V4f s1 = load_frames(ta + 2, tb + 2);
        const V4f s2 = load_frames(ta + 4, tb + 4);
        const V4f s3 = load_frames(ta + 6, tb + 6);
        // Twice the coefficients c3 = (s0 − s3)/6 + (s2 − s1)/2, c2 = (s3 + s1)/2 − s2,
        // c1 = (s1 − s2) − c2 − c3, and twice s2.
        const V4f b21 = s2 - s1;
        const V4f c3x2 = (s0 - s3) * splat(1.0f / 3.0f) + b21;
        const V4f s2x2 = s2 + s2;
        const V4f c2x2 = (s3 + s1) - s2x2;
        const V4f minus_c1x2 = ((b21 + b21) + c2x2) + c3x2;
        return (((c3x2 * f + c2x2) * f - minus_c1x2) * f + s2x2) * __builtin_shufflevector(reads, reads, 1, 1, 3, 3);
    }

    // Lanes 0 and 1 of `frame` at the write position (and its mirror), which moves on.
    void write(V4f frame)
    {
        store_frame(frames_ + 2 * static_cast<std::size_t>(write_), frame);
        if (write_ < k_mirror) {
            store_frame(frames_ + 2 * static_cast<std::size_t>(length_ + write_), frame);
        }
        write_ = (write_ + 1) & mask_;
    }

    // A straight run: frames that can go on from the write position without it or (for
    // `still` reads) the still read's first tap wrapping, and without a write landing in
    // the mirrored head. 0 while the write position is in that head (such a frame takes
    // write()). Within the run frame j reads still_taps() + 2j (or read_at(…, heads() + j)) and
    // writes write_slot() + 2j; skip() then moves the write position past the run.
    int straight_frames(bool still) const
    {
        if (write_ < k_mirror) {
            return 0;
        }
        std::uint32_t left = length_ - write_;
        if (still) {
            const std::uint32_t read = (write_ - whole_) & mask_;
            left = std::min(left, length_ - read);
        }
        return static_cast<int>(left);
    }
    const float* still_taps() const { return taps_at(whole_); }
    float* write_slot() const { return frames_ + 2 * static_cast<std::size_t>(write_); }
    void skip(int frames) { write_ = (write_ + static_cast<std::uint32_t>(frames)) & mask_; }

private:
    const float* taps_at(std::uint32_t whole) const
    {
        return frames_ + 2 * static_cast<std::size_t>((write_ - whole) & mask_);
    }

    FractionalDelayLine& line_;
    float* frames_;
    std::uint32_t mask_, length_, write_;
    std::uint32_t whole_ = 0;  // the still delay's (still cursors)
    V4f scaled01_{}, scaled23_{};
};

}  // namespace dsp
