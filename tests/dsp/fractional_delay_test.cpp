#include "dsp/fractional_delay.h"
#include "tests/dsp/delay_oracle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using dsp::FractionalDelayLine;

// One frame through the line's own cursor, as the comb loop writes it.
void push(FractionalDelayLine& line, const float frame[2])
{
    FractionalDelayLine::Cursor cursor(line);
    cursor.write(dsp::load_frame(frame));
}
// The read at the still delay (× gain), as the comb loop reads it.
void read(FractionalDelayLine& line, float out[2])
{
    const FractionalDelayLine::Cursor cursor(line);
    dsp::store_frame(out, cursor.read());
}

// Two cubics, one per channel, in u = t / 4096 to keep the values near 1.
double cubic0(double t)
{
    const double u = t / 4096.0;
    return 0.5 + 0.75 * u - 0.3 * u * u + 0.05 * u * u * u;
}
double cubic1(double t)
{
    const double u = t / 4096.0;
    return -0.25 + 0.1 * u + 0.2 * u * u;
}

TEST(FractionalDelay, LagrangeWeights)
{
    EXPECT_EQ(dsp::lagrange_coefficients(0.0f), (dsp::LagrangeTaps{0.0f, 1.0f, 0.0f, 0.0f}));
    // Exact on cubics: nodes 0..3, evaluated at 1 + φ.
    for (float phi : {0.0f, 0.125f, 0.25f, 0.5f, 0.7f, 0.999f}) {
        const dsp::LagrangeTaps c = dsp::lagrange_coefficients(phi);
        EXPECT_NEAR(c[0] + c[1] + c[2] + c[3], 1.0, 1e-6) << phi;
        double v = 0.0;
        for (int k = 0; k < 4; ++k) {
            v += c[k] * (1.0 - 2.0 * k + 0.5 * k * k * k);
        }
        const double x = 1.0 + phi;
        EXPECT_NEAR(v, 1.0 - 2.0 * x + 0.5 * x * x * x, 2e-6) << phi;
    }
    const dsp::SplitDelay s = dsp::split_delay(5.25f);
    EXPECT_EQ(s.whole, 6);
    EXPECT_EQ(s.fraction, 0.75f);
}

TEST(FractionalDelay, ReadsCubicsExactlyAtAnyDelay)
{
    FractionalDelayLine line;
    line.set_sample_rate(44100.0f);
    const int pushed = 6000;  // wraps the 4096 buffer
    for (int t = 0; t < pushed; ++t) {
        const float frame[2] = {static_cast<float>(cubic0(t - pushed)), static_cast<float>(cubic1(t - pushed))};
        push(line, frame);
    }
    line.set_gain(1.0f);
    // 1904.9 .. 1906.5 put the taps across the buffer's end (write index 1904).
    for (float delay : {4.0f, 5.0f, 5.5f, 11.3f, 100.25f, 1024.0f, 1904.9f, 1905.2f, 1906.5f, 2206.999f, 4000.5f}) {
        line.set_delay(delay);
        float out[2];
        read(line, out);
        // The value pushed delay − 1 samples before the next push.
        const double t = -static_cast<double>(delay) + 1.0;
        EXPECT_NEAR(out[0], cubic0(t), 4e-6) << delay;
        EXPECT_NEAR(out[1], cubic1(t), 4e-6) << delay;
    }
}

TEST(FractionalDelay, IntegerDelaysReadStoredSamplesExactly)
{
    FractionalDelayLine line;
    std::vector<float> written;
    for (int t = 0; t < 3000; ++t) {
        const float v = std::sin(0.37f * t) * 0.8f + 0.1f * (t % 7);
        written.push_back(v);
        const float frame[2] = {v, -v};
        push(line, frame);
    }
    line.set_gain(1.0f);
    for (int d : {4, 5, 17, 2048, 2900}) {
        line.set_delay(static_cast<float>(d));
        float out[2];
        read(line, out);
        EXPECT_EQ(out[0], written[written.size() - d + 1]) << d;
        EXPECT_EQ(out[1], -written[written.size() - d + 1]) << d;
    }
    // The moving path with its own weights reads the same samples.
    float out[2];
    {
        const FractionalDelayLine::Cursor cursor(line);
        dsp::store_frame(out, cursor.read_at(17.0f, 1.0f));
    }
    EXPECT_EQ(out[0], written[written.size() - 16]);
    // The gain is folded into the fast-path weights.
    line.set_gain(-0.5f);
    line.set_delay(17.0f);
    read(line, out);
    EXPECT_EQ(out[0], -0.5f * written[written.size() - 16]);
}

// The still weights follow every change of delay or gain, whichever cursors opened in
// between (moving cursors do not form them).
TEST(FractionalDelay, StillReadFollowsEachChangeAcrossMovingCursors)
{
    FractionalDelayLine line;
    std::vector<float> written;
    for (int t = 0; t < 300; ++t) {
        const float v = 0.01f * static_cast<float>(t) - 1.0f;
        written.push_back(v);
        const float frame[2] = {v, 2.0f * v};
        push(line, frame);
    }
    const auto at = [&written](int d) { return written[written.size() - static_cast<std::size_t>(d) + 1]; };
    struct Change {
        float delay, gain;
        bool moving_cursor_between;
    };
    const Change changes[] = {
        {20.0f, 1.0f, false}, {33.0f, 1.0f, true}, {33.0f, 0.25f, true}, {50.0f, -2.0f, false}, {50.0f, 0.5f, false}};
    float delay = 0.0f;
    float gain = 0.0f;
    for (const Change& c : changes) {
        // Only what changes is set: each setter alone must refresh the weights.
        if (c.delay != delay) {
            line.set_delay(c.delay);
            delay = c.delay;
        }
        if (c.gain != gain) {
            line.set_gain(c.gain);
            gain = c.gain;
        }
        if (c.moving_cursor_between) {
            const FractionalDelayLine::Cursor moving(line, false);
            float out[2];
            dsp::store_frame(out, moving.read_at(c.delay, 1.0f));
            EXPECT_EQ(out[0], at(static_cast<int>(c.delay)));
        }
        float out[2];
        read(line, out);
        EXPECT_EQ(out[0], c.gain * at(static_cast<int>(c.delay))) << c.delay << " " << c.gain;
        EXPECT_EQ(out[1], c.gain * 2.0f * at(static_cast<int>(c.delay))) << c.delay << " " << c.gain;
    }
}

// The moving read at any delay against the scalar formula, across the buffer's end and
// with the write position held by one cursor over many frames.
TEST(FractionalDelay, MovingReadMatchesTheScalarFormula)
{
    FractionalDelayLine line;
    std::vector<float> newest_first;
    FractionalDelayLine::Cursor cursor(line);
    for (int t = 0; t < 9000; ++t) {
        const float v = std::sin(0.011f * t) + 0.3f * std::sin(0.37f * t);
        newest_first.insert(newest_first.begin(), v);
        const float frame[2] = {v, 0.5f * v};
        cursor.write(dsp::load_frame(frame));
        if (t > 4200 && t % 97 == 0) {
            const float delay = 4.0f + static_cast<float>(t % 4088) + 0.37f * static_cast<float>(t % 3);
            float out[2];
            dsp::store_frame(out, cursor.read_at(delay, 0.8f));
            const double expected = 0.8 * dsptest::lagrange_oracle(newest_first, delay);
            EXPECT_NEAR(out[0], expected, 2e-6) << t << " " << delay;
            EXPECT_NEAR(out[1], 0.5 * expected, 1e-6) << t << " " << delay;
        }
    }
}

TEST(FractionalDelay, LoopPeriodIsDelayMinusOne)
{
    FractionalDelayLine line;
    line.set_delay(11.0f);
    line.set_gain(1.0f);
    std::vector<int> hits;
    for (int t = 0; t < 45; ++t) {
        float frame[2];
        read(line, frame);
        frame[0] += (t == 0) ? 1.0f : 0.0f;
        frame[1] = frame[0];
        if (frame[0] != 0.0f) {
            hits.push_back(t);
        }
        push(line, frame);
    }
    EXPECT_EQ(hits, (std::vector<int>{0, 10, 20, 30, 40}));
}

TEST(FractionalDelay, BufferSizeFollowsTheSampleRate)
{
    const struct {
        float rate;
        unsigned length;
    } cases[] = {{22050.0f, 2048}, {44100.0f, 4096}, {48000.0f, 4096}, {96000.0f, 8192},
                 {192000.0f, 16384}, {384000.0f, 32768}, {1e7f, 32768}, {-1.0f, 4096}};
    FractionalDelayLine line;
    for (const auto& c : cases) {
        line.set_sample_rate(c.rate);
        EXPECT_EQ(line.length(), c.length) << c.rate;
        // The longest delay at 20 Hz fits within the supported rates.
        if (c.rate > 0.0f && c.rate <= FractionalDelayLine::k_max_sample_rate) {
            EXPECT_GE(line.longest_delay(), c.rate / 20.0f + 1.0f) << c.rate;
        }
    }
    // Delays are kept where all four taps lie behind the write position.
    line.set_sample_rate(44100.0f);
    EXPECT_EQ(line.clamp_delay(1.0f), 4.0f);
    EXPECT_EQ(line.clamp_delay(1e9f), 4092.0f);
    EXPECT_EQ(line.clamp_delay(NAN), 4.0f);
}

TEST(FractionalDelay, ResizeAndRestartClear)
{
    FractionalDelayLine line;
    line.set_gain(1.0f);
    for (int t = 0; t < 5000; ++t) {
        const float frame[2] = {1.0f, 1.0f};
        push(line, frame);
    }
    line.set_delay(5.0f);
    float out[2];
    line.restart_at(5 + 4, 5);
    EXPECT_EQ(line.write_index(), 5u);
    read(line, out);
    EXPECT_EQ(out[0], 0.0f);
    line.set_delay(100.0f);  // beyond the cleared slots: old content
    read(line, out);
    EXPECT_EQ(out[0], 1.0f);

    line.set_sample_rate(48000.0f);
    EXPECT_EQ(line.write_index(), 0u);
    read(line, out);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.0f);

    // Written after that clear, the line is zeroed whole again by the next one, and a
    // clear with nothing written in between leaves it silent.
    for (int t = 0; t < 300; ++t) {
        const float frame[2] = {1.0f, -1.0f};
        push(line, frame);
    }
    line.clear();
    line.clear();
    for (float delay : {5.0f, 100.0f, 250.0f, 4000.0f}) {
        line.set_delay(delay);
        read(line, out);
        EXPECT_EQ(out[0], 0.0f) << delay;
        EXPECT_EQ(out[1], 0.0f) << delay;
    }
}

}  // namespace

namespace {

// A feedback loop through the line for `frames` frames from write position `start`:
// straight stretches as long as the cursor allows them, else frame by frame through
// read()/write(); or (straight = false) every frame through read()/write(). Answers the
// frames read.
std::vector<float> run_loop(float delay, std::uint32_t start, int frames, bool straight, bool moving)
{
    FractionalDelayLine line;
    line.set_sample_rate(44100.0f);
    line.set_gain(0.9f);
    line.set_delay(delay);
    line.restart_at(0, start);
    std::vector<float> out(2 * static_cast<std::size_t>(frames));
    FractionalDelayLine::Cursor cursor(line);
    const auto frame = [&](int i, dsp::V4f y) {
        const float t = static_cast<float>(i);
        dsp::store_frame(&out[2 * static_cast<std::size_t>(i)], y);
        return y + dsp::V4f{std::sin(0.1f * t), std::cos(0.07f * t), 0.0f, 0.0f};
    };
    const auto moving_delay = [delay](int i) { return delay + 0.37f * static_cast<float>(i % 5); };
    int i = 0;
    while (i < frames) {
        const int len = straight ? std::min(frames - i, cursor.straight_frames(!moving)) : 0;
        if (len > 0) {
            const float* t = cursor.still_taps();
            float* w = cursor.write_slot();
            for (int j = 0; j < len; ++j) {
                const dsp::V4f y = moving ? FractionalDelayLine::Cursor::read_at(
                                           cursor, cursor, FractionalDelayLine::Cursor::reads(moving_delay(i + j), 0.9f),
                                           FractionalDelayLine::Cursor::heads(cursor, cursor) + j)
                                          : cursor.read(t + 2 * j);
                dsp::store_frame(w + 2 * j, frame(i + j, y));
            }
            cursor.skip(len);
            i += len;
        } else {
            cursor.write(frame(i, moving ? cursor.read_at(moving_delay(i), 0.9f) : cursor.read()));
            ++i;
        }
    }
    return out;
}

}  // namespace

// Straight stretches stop where the write position or the still read wraps and skip the
// frames that write the mirrored head: a loop across the buffer's end reads the same
// values, to the bit, as one that writes frame by frame.
TEST(FractionalDelay, StraightStretchesMatchFrameByFrameAcrossTheEnd)
{
    const std::uint32_t length = FractionalDelayLine().length();
    struct Case {
        float delay;
        std::uint32_t start;
        bool moving;
    };
    const Case cases[] = {
        {4.0f, length - 9, false},  {7.3f, length - 2, false}, {100.5f, 0, false},
        {4.6f, length - 6, true},   {13.25f, 1, true},         {static_cast<float>(length) - 4.0f, 5, false},
    };
    for (const Case& c : cases) {
        const int frames = static_cast<int>(length) + 200;
        const std::vector<float> straight = run_loop(c.delay, c.start, frames, true, c.moving);
        const std::vector<float> single = run_loop(c.delay, c.start, frames, false, c.moving);
        ASSERT_EQ(straight.size(), single.size());
        for (std::size_t k = 0; k < single.size(); ++k) {
            ASSERT_EQ(straight[k], single[k]) << "delay " << c.delay << " start " << c.start << " value " << k;
        }
    }
}
