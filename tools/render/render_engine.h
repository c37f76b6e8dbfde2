#pragma once
// Runs audio through an open plug-in instance block by block: file or memory in, any
// writer out, with the output's level measured on the way. Platform-free.

#include "tools/render/demo_signal.h"
#include "tools/render/midi_file.h"
#include "tools/render/vst2_host.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace host {

// Where the samples come from: interleaved frames of 1 or 2 channels.
class SampleSource {
public:
    virtual ~SampleSource() = default;
    virtual int channels() const = 0;
    // Total frames, or -1 when unknown.
    virtual std::int64_t total_frames() const = 0;
    // Reads up to `frames` frames; answers the frames read, 0 at the end.
    virtual std::int64_t read(float* interleaved, std::int64_t frames) = 0;
};

// Planar channels held in memory (the demo signal), played once, or repeated from the
// start until `length` frames are read when a length is given.
class MemorySource : public SampleSource {
public:
    explicit MemorySource(std::vector<std::vector<float>> channels, std::int64_t length = -1);
    int channels() const override { return static_cast<int>(channels_.size()); }
    std::int64_t total_frames() const override;
    std::int64_t read(float* interleaved, std::int64_t frames) override;

private:
    std::vector<std::vector<float>> channels_;
    std::int64_t length_;
    std::int64_t position_ = 0;
};

struct TimedMidi {
    std::int64_t frame;
    unsigned char status;
    unsigned char data1;
    unsigned char data2;
};

struct RenderStats {
    std::int64_t frames = 0;  // written
    double peak = 0.0;  // largest magnitude over all channels
    double rms = 0.0;  // over all channels and frames
    std::int64_t non_finite = 0;  // NaN or infinite samples seen (written as 0)
    std::int64_t over_full_scale = 0;  // samples beyond -1..1 (an integer format clips them)
    std::int64_t tail_frames = 0;  // rendered after the source and the MIDI ended
    bool tail_capped = false;  // the automatic tail reached its longest before going quiet
};

// A tail that ends by itself: once the output has stayed below `quiet_level` for
// `quiet_frames` frames in a row, or after `longest_frames` (0: no automatic tail).
struct AutoTail {
    double quiet_level = 3.1622776601683795e-5;  // -90 dBFS
    std::int64_t quiet_frames = 0;
    std::int64_t longest_frames = 0;

    // Below -90 dBFS for 0.5 s, at most k_longest_seconds, at `sample_rate`.
    static AutoTail at_rate(double sample_rate);
    static constexpr double k_longest_seconds = 30.0;
};

struct RenderJob {
    SampleSource* source = nullptr;
    // Channels written: plug-in output k goes to channel k (the last output repeats when the
    // plug-in has fewer). Input channels feed the plug-in's inputs the same way.
    int out_channels = 2;
    // The render lasts at least this long (the source is followed by silence until then),
    // so that every MIDI message is played.
    std::int64_t min_frames = 0;
    // Frames of silence run after that, so that echoes and resonances ring out; or, when
    // auto_tail has a longest length, as long as the rule finds sound.
    std::int64_t tail_frames = 0;
    AutoTail auto_tail;
    // Receives interleaved output; answers 0, or non-zero to stop with an error.
    std::function<int(const float* interleaved, std::int64_t frames)> sink;
    // MIDI messages sent along, at frame positions from the start, in time order.
    std::vector<TimedMidi> midi;
    // Told the frames done so far after every block (may be empty).
    std::function<void(std::int64_t done)> progress;
};

// Renders the whole job through `host`, which must be open and resumed. Answers 0, or the
// sink's non-zero answer.
int render(Vst2Host& host, RenderJob& job, RenderStats& stats);

// The demo's MIDI messages at `sample_rate`.
std::vector<TimedMidi> demo_midi_frames(double sample_rate);

// A MIDI file's messages at `sample_rate`: each at its time's nearest frame, order kept.
std::vector<TimedMidi> midi_file_frames(const std::vector<MidiMessage>& messages, double sample_rate);

// 20 log10 of a level; -inf for silence.
double to_dbfs(double level);

}  // namespace host
