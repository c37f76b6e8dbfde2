/*
 * Synthesises a fixed 6.5-second stereo demo in three sections: drums up to 2.4 s, a strummed
 * plucked chord to 4.6 s, and a swept band-pass noise to 6.5 s. Each section is mixed into the
 * same zeroed buffers. All three draw from one Noise generator in a fixed order, so reordering the
 * calls changes every sample after the first section. The mix is then scaled so its peak is 0.5.
 * make_demo_midi answers note events timed to the same sections.
 */
#include "tools/render/demo_signal.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace host {

namespace {

constexpr double k_pi = 3.14159265358979323846;
constexpr double k_drums_end = 2.4;  // seconds
constexpr double k_chord_start = 2.4;
constexpr double k_chord_end = 4.6;
constexpr double k_sweep_start = 4.6;
constexpr double k_sweep_end = 6.5;

// A small fixed-seed generator: the demo must not change from run to run.
class Noise {
public:
    // An xorshift step. A zero state would stay zero, so the seed is nonzero. The state over
    // 4294967295 lies in [0, 1] and is mapped to [-1, 1].
    float next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ / 4294967295.0 * 2.0 - 1.0);
    }

private:
    std::uint32_t state_ = 0x4b657374u;
};

// Samples past the end of the buffer are dropped, so a drum or string tail may stop at the last
// frame.
void add(std::vector<float>& out, std::size_t at, float value)
{
    if (at < out.size()) {
        out[at] += value;
    }
}

// Kick: a sine falling from 150 to 48 Hz with a fast decay. Snare: a body tone and
// noise. Hat: high-passed noise ticks.
void add_drums(StereoSignal& s, double rate, Noise& noise)
{
    const double beat = 0.3;  // 100 BPM eighths
    // Steps 0 to 7 run, since 7 * 0.3 = 2.1 < 2.2. Kicks fall on steps 0, 4 and 5, snares on 2 and
    // 6, and a hat on every step.
    for (int step = 0; step * beat < k_drums_end - 0.2; ++step) {
        const auto start = static_cast<std::size_t>(step * beat * rate);
        if (step % 4 == 0 || step % 8 == 5) {
            double phase = 0.0;
            for (std::size_t i = 0; i < static_cast<std::size_t>(0.35 * rate); ++i) {
                const double t = i / rate;
                // The frequency changes every sample, so the phase is summed step by step rather
                // than computed from t.
                phase += 2.0 * k_pi * (48.0 + 102.0 * std::exp(-t * 30.0)) / rate;
                const auto v = static_cast<float>(0.9 * std::sin(phase) * std::exp(-t * 9.0));
                add(s.left, start + i, v);
                add(s.right, start + i, v);
            }
        }
        if (step % 4 == 2) {
            for (std::size_t i = 0; i < static_cast<std::size_t>(0.25 * rate); ++i) {
                const double t = i / rate;
                const double body = 0.3 * std::sin(2.0 * k_pi * 190.0 * t) * std::exp(-t * 25.0);
                const double hiss = 0.45 * noise.next() * std::exp(-t * 16.0);
                add(s.left, start + i, static_cast<float>(body + hiss));
                add(s.right, start + i, static_cast<float>(body + 0.9 * hiss));
            }
        }
        float previous = 0.0f;
        for (std::size_t i = 0; i < static_cast<std::size_t>(0.05 * rate); ++i) {
            const float white = noise.next();
            // The difference of successive noise samples acts as a first-order high-pass.
            const auto v = static_cast<float>(0.18 * (white - previous) * std::exp(-(i / rate) * 70.0));
            previous = white;
            add(s.left, start + i, 0.7f * v);
            add(s.right, start + i, v);
        }
    }
}

// Plucked strings (a delay line with an averaging filter), strummed C major, spread
// across the stereo field.
void add_chord(StereoSignal& s, double rate, Noise& noise)
{
    const double notes[] = {130.81, 164.81, 196.00, 261.63, 329.63};
    const auto start = static_cast<std::size_t>(k_chord_start * rate);
    const auto length = static_cast<std::size_t>((k_chord_end - k_chord_start) * rate);
    for (std::size_t n = 0; n < std::size(notes); ++n) {
        // The delay line sets the pitch: at 44100 Hz the 130.81 Hz note gets 337 + 1 = 338
        // samples.
        std::vector<float> line(static_cast<std::size_t>(rate / notes[n]) + 1);
        for (float& v : line) {
            v = 0.5f * noise.next();
        }
        // Notes start 35 ms apart from low to high, but all stop at k_chord_end. pan runs from 0
        // to 1: the lowest note gets gains of 1.0 left and 0.4 right, the highest 0.4 and 1.0, all
        // before the 0.6 scale.
        const std::size_t offset = start + static_cast<std::size_t>(n * 0.035 * rate);
        const float pan = static_cast<float>(n) / static_cast<float>(std::size(notes) - 1);
        std::size_t pos = 0;
        for (std::size_t i = 0; offset + i < start + length; ++i) {
            const std::size_t next = (pos + 1) % line.size();
            const float out = line[pos];
            // Averaging two neighbours with a 0.996 loss makes each pass round the line darker and
            // quieter.
            line[pos] = 0.996f * 0.5f * (line[pos] + line[next]);
            pos = next;
            add(s.left, offset + i, out * (1.0f - 0.6f * pan) * 0.6f);
            add(s.right, offset + i, out * (0.4f + 0.6f * pan) * 0.6f);
        }
    }
}

// White noise through a resonant band-pass whose centre sweeps from 150 Hz to 9 kHz,
// faded in and out.
void add_sweep(StereoSignal& s, double rate, Noise& noise)
{
    const auto start = static_cast<std::size_t>(k_sweep_start * rate);
    const auto length = static_cast<std::size_t>((k_sweep_end - k_sweep_start) * rate);
    double low = 0.0;
    double band = 0.0;
    const double damping = 0.25;
    for (std::size_t i = 0; i < length; ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(length);
        // The centre rises exponentially: x = 0 gives 150 Hz, and x = 1 gives 150 * 60 = 9000 Hz.
        const double centre = 150.0 * std::pow(60.0, x);
        // The tuning is capped at a sixth of the rate, so at 44100 Hz the top of the sweep stops
        // at 7350 Hz.
        const double f = 2.0 * std::sin(k_pi * std::min(centre, rate / 6.0) / rate);
        const double high = noise.next() - low - damping * band;
        band += f * high;
        low += f * band;
        // fade is zero at both ends. The right channel falls to 0.7 of the left by the end.
        const double fade = std::sin(k_pi * x);
        const auto v = static_cast<float>(0.5 * band * fade);
        add(s.left, start + i, v);
        add(s.right, start + i, static_cast<float>(0.5 * band * fade * (1.0 - 0.3 * x)));
    }
}

}  // namespace

std::vector<DemoMidi> make_demo_midi()
{
    std::vector<DemoMidi> midi;
    auto note = [&](double on, double off, unsigned char key) {
        midi.push_back({on, 0x90, key, 100});
        midi.push_back({off, 0x80, key, 64});
    };
    note(0.0, k_drums_end, 36);
    const unsigned char chord[] = {48, 52, 55, 60, 64};
    for (std::size_t n = 0; n < std::size(chord); ++n) {
        note(k_chord_start + n * 0.035, k_chord_end, chord[n]);
    }
    note(k_sweep_start, k_sweep_end, 43);
    // stable_sort keeps equal times in push order. At 2.4 s, note 36's off therefore comes before
    // the first chord note-on, and at 4.6 s the chord's offs come before the sweep's note-on.
    std::stable_sort(midi.begin(), midi.end(), [](const DemoMidi& a, const DemoMidi& b) { return a.seconds < b.seconds; });
    return midi;
}

double demo_signal_seconds()
{
    return k_sweep_end;
}

StereoSignal make_demo_signal(double sample_rate)
{
    StereoSignal s;
    // For example, 6.5 s at 44100 Hz is 286650 frames.
    const auto frames = static_cast<std::size_t>(k_sweep_end * sample_rate);
    s.left.assign(frames, 0.0f);
    s.right.assign(frames, 0.0f);
    Noise noise;
    add_drums(s, sample_rate, noise);
    add_chord(s, sample_rate, noise);
    add_sweep(s, sample_rate, noise);

    float peak = 0.0f;
    for (std::size_t i = 0; i < frames; ++i) {
        peak = std::max({peak, std::fabs(s.left[i]), std::fabs(s.right[i])});
    }
    // A silent mix is left alone rather than divided by zero.
    if (peak > 0.0f) {
        const float gain = 0.5f / peak;
        for (std::size_t i = 0; i < frames; ++i) {
            s.left[i] *= gain;
            s.right[i] *= gain;
        }
    }
    return s;
}

}  // namespace host
