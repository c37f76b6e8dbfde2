#pragma once
// The built-in demo signal: a few seconds of drum-like hits, a plucked chord and a noise
// sweep, so a renderer has something to play on a machine without audio files. The same
// samples for the same rate on every run (fixed noise seed).

#include <vector>

namespace host {

struct StereoSignal {
    std::vector<float> left;
    std::vector<float> right;
};

// Seconds of the demo (about 6.5).
double demo_signal_seconds();

// The demo at `sample_rate` Hz (44100 to 384000), peak about -6 dBFS.
StereoSignal make_demo_signal(double sample_rate);

// A MIDI message at a time of the demo: what a player would have played along (a bass
// note under the drums, the chord's notes, a low note under the sweep), for effects
// whose pitch follows MIDI.
struct DemoMidi {
    double seconds;
    unsigned char status;
    unsigned char data1;
    unsigned char data2;
};

// The demo's MIDI messages in time order, channel 1, every note switched off again.
std::vector<DemoMidi> make_demo_midi();

}  // namespace host
