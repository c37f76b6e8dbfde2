/*
 * Pushes frames from a SampleSource through a Vst2Host one block at a time and hands the output to
 * the job's sink. Each block queues its MIDI at in-block offsets, processes, then cleans and
 * measures the output (peak, RMS, non-finite and clipped samples). Once the source ends, silence
 * keeps going until min_frames and then through the tail. The tail is either a fixed count or
 * stops automatically after a quiet run, and it is capped at a longest length.
 */
#include "tools/render/render_engine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace host {

MemorySource::MemorySource(std::vector<std::vector<float>> channels, std::int64_t length)
    : channels_(std::move(channels))
{
    // All channels are indexed with channel 0's length, so every channel must be at least that
    // long.
    const std::int64_t once = channels_.empty() ? 0 : static_cast<std::int64_t>(channels_[0].size());
    // A negative length or empty channels play the data once. Otherwise the length is given, so
    // 1000 frames with length 2500 play two and a half times.
    length_ = length < 0 || once == 0 ? once : length;
}

std::int64_t MemorySource::total_frames() const
{
    return length_;
}

std::int64_t MemorySource::read(float* interleaved, std::int64_t frames)
{
    // Clamped to the frames left, so that n is 0 at the end and also when nothing is held. This
    // means the modulo below never runs with once equal to 0.
    const std::int64_t n = std::max<std::int64_t>(0, std::min(frames, length_ - position_));
    const std::size_t count = channels_.size();
    const std::size_t once = count == 0 ? 0 : channels_[0].size();
    for (std::int64_t i = 0; i < n; ++i) {
        // Wraps back to the start: with 1000 frames held, position 1000 reads index 0 again.
        const std::size_t at = static_cast<std::size_t>(position_ + i) % once;
        for (std::size_t c = 0; c < count; ++c) {
            interleaved[static_cast<std::size_t>(i) * count + c] = channels_[c][at];
        }
    }
    position_ += n;
    return n;
}

AutoTail AutoTail::at_rate(double sample_rate)
{
    AutoTail rule;
    // For example, at 48000 Hz this gives 24000 quiet frames and at most 1,440,000 tail frames.
    rule.quiet_frames = static_cast<std::int64_t>(std::llround(0.5 * sample_rate));
    rule.longest_frames = static_cast<std::int64_t>(std::llround(k_longest_seconds * sample_rate));
    return rule;
}
std::vector<TimedMidi> demo_midi_frames(double sample_rate)
{
    std::vector<TimedMidi> frames;
    for (const DemoMidi& m : make_demo_midi()) {
        // The time is truncated to a frame here, while MIDI file times below are rounded.
        frames.push_back({static_cast<std::int64_t>(m.seconds * sample_rate), m.status, m.data1, m.data2});
    }
    return frames;
}

std::vector<TimedMidi> midi_file_frames(const std::vector<MidiMessage>& messages, double sample_rate)
{
    std::vector<TimedMidi> frames;
    frames.reserve(messages.size());
    for (const MidiMessage& m : messages) {
        // Negative times go to frame 0, and other times round half up. For example, 1.25 s at
        // 44100 Hz gives frame 55125.
        const auto frame = static_cast<std::int64_t>(std::floor(std::max(0.0, m.seconds) * sample_rate + 0.5));
        frames.push_back({frame, m.bytes[0], m.bytes[1], m.bytes[2]});
    }
    return frames;
}

double to_dbfs(double level)
{
    // For example, 0.5 gives about -6.02, and 0 or a negative level gives -infinity.
    return level > 0.0 ? 20.0 * std::log10(level) : -std::numeric_limits<double>::infinity();
}

int render(Vst2Host& host, RenderJob& job, RenderStats& stats)
{
    stats = RenderStats{};
    const VstInt32 block = std::max<VstInt32>(1, host.block_size());
    // A null source still gets one input channel, because the silence after the end is fed from
    // in_interleaved.
    const int in_channels = job.source != nullptr ? std::max(1, job.source->channels()) : 1;
    const int plugin_ins = std::max(0, host.num_inputs());
    const int plugin_outs = std::max(1, host.num_outputs());
    const int out_channels = std::max(1, job.out_channels);

    std::vector<float> in_interleaved(static_cast<std::size_t>(block) * in_channels);
    // At least one input buffer is kept, so in_ptrs is never empty, even for a plug-in with no
    // inputs.
    std::vector<std::vector<float>> ins(std::max(plugin_ins, 1), std::vector<float>(block));
    std::vector<std::vector<float>> outs(plugin_outs, std::vector<float>(block));
    std::vector<float*> in_ptrs;
    std::vector<float*> out_ptrs;
    for (auto& c : ins) {
        in_ptrs.push_back(c.data());
    }
    for (auto& c : outs) {
        out_ptrs.push_back(c.data());
    }
    std::vector<float> out_interleaved(static_cast<std::size_t>(block) * out_channels);

    double sum_squares = 0.0;
    const AutoTail& tail = job.auto_tail;
    // A longest length of 0 means no automatic tail. In that case job.tail_frames is run as the
    // fixed tail.
    const bool fixed_tail = tail.longest_frames <= 0;
    const std::int64_t longest_tail = std::max<std::int64_t>(0, fixed_tail ? job.tail_frames : tail.longest_frames);
    std::int64_t quiet_run = 0;  // frames in a row below the quiet level, up to now
    bool source_done = job.source == nullptr;
    std::size_t next_midi = 0;
    // Room for the most messages any block can hold (any `block` frames in a row), so
    // that none is dropped however dense the MIDI is.
    std::size_t most_per_block = 0;
    // A sliding window over the time-ordered messages. For example, frames 0, 10, 10 and 600 with
    // a block of 512 give a peak of 3, because 600 leaves the other three out of its window.
    for (std::size_t first = 0, last = 0; last < job.midi.size(); ++last) {
        while (job.midi[last].frame - job.midi[first].frame >= block) {
            ++first;
        }
        most_per_block = std::max(most_per_block, last - first + 1);
    }
    host.reserve_midi(most_per_block);
    while (true) {
        std::int64_t frames = 0;
        if (!source_done) {
            frames = job.source->read(in_interleaved.data(), block);
            // A short read is processed as it is; only a read of 0 or less ends the source.
            if (frames <= 0) {
                source_done = true;
            }
        }
        if (source_done) {
            const bool in_tail = stats.frames >= job.min_frames;
            // quiet_run carries over from before the tail. Output that is already quiet for
            // quiet_frames when the tail would begin ends the render with no tail at all.
            if (in_tail && !fixed_tail && quiet_run >= tail.quiet_frames) {
                break;
            }
            if (in_tail && stats.tail_frames >= longest_tail) {
                // The flag is set only for the automatic rule. A fixed tail, or a longest length
                // of 0, ends here without it.
                stats.tail_capped = !fixed_tail && longest_tail > 0;
                break;
            }
            // Up to the end of the MIDI first, so that the tail is counted from there.
            frames = in_tail ? std::min<std::int64_t>(longest_tail - stats.tail_frames, block)
                             : std::min<std::int64_t>(job.min_frames - stats.frames, block);
            if (in_tail) {
                stats.tail_frames += frames;
            }
            std::fill(in_interleaved.begin(), in_interleaved.end(), 0.0f);
        }
        for (int k = 0; k < plugin_ins; ++k) {
            // A plug-in with more inputs than the source has channels repeats the last one, so
            // mono feeds both inputs of a stereo plug-in.
            const int from = std::min(k, in_channels - 1);
            for (std::int64_t i = 0; i < frames; ++i) {
                ins[k][i] = in_interleaved[i * in_channels + from];
            }
        }
        // The block's MIDI goes first, each message at its offset in the block.
        while (next_midi < job.midi.size() && job.midi[next_midi].frame < stats.frames + frames) {
            const TimedMidi& m = job.midi[next_midi++];
            // The offset is the message's frame minus the block's first frame. For example, frame
            // 1100 in a block starting at 1024 goes at offset 76, and a late message goes at
            // offset 0.
            host.queue_midi(static_cast<VstInt32>(std::max<std::int64_t>(0, m.frame - stats.frames)), m.status, m.data1,
                            m.data2);
        }
        host.send_midi();
        host.process(in_ptrs.data(), out_ptrs.data(), static_cast<VstInt32>(frames));
        for (int c = 0; c < out_channels; ++c) {
            const auto& from = outs[std::min(c, plugin_outs - 1)];
            for (std::int64_t i = 0; i < frames; ++i) {
                float v = from[i];
                // A NaN or infinity is counted and replaced before it reaches peak, RMS or the
                // sink.
                if (!std::isfinite(v)) {
                    ++stats.non_finite;
                    v = 0.0f;
                }
                const double magnitude = std::fabs(v);
                stats.peak = std::max(stats.peak, magnitude);
                // Only a magnitude above 1.0 counts, so exactly full scale does not.
                stats.over_full_scale += magnitude > 1.0 ? 1 : 0;
                sum_squares += static_cast<double>(v) * v;
                out_interleaved[i * out_channels + c] = v;
            }
        }
        for (std::int64_t i = 0; i < frames; ++i) {
            bool quiet = true;
            for (int c = 0; c < out_channels && quiet; ++c) {
                // A frame is quiet only when every channel is below the level. One loud frame
                // resets the run to 0.
                quiet = std::fabs(out_interleaved[i * out_channels + c]) < tail.quiet_level;
            }
            quiet_run = quiet ? quiet_run + 1 : 0;
        }
        if (job.sink) {
            if (const int result = job.sink(out_interleaved.data(), frames); result != 0) {
                // Stops at once. stats then hold the blocks before this one, and rms stays 0.
                return result;
            }
        }
        stats.frames += frames;
        if (job.progress) {
            job.progress(stats.frames);
        }
    }
    if (stats.frames > 0) {
        // The mean is over all samples of all channels. For example, a full-scale square wave on
        // both channels gives 1.0.
        stats.rms = std::sqrt(sum_squares / (static_cast<double>(stats.frames) * out_channels));
    }
    return 0;
}

}  // namespace host
