#pragma once
// Turns MIDI notes into comb pitches: queues the note events with their sample
// positions, splits each block at them so they take effect sample-accurately, runs up
// to ten comb voices, sums them and removes DC with a 10 Hz high-pass.
//
// Threads: the audio thread only. The note operations must be called on the thread
// that runs process, between two process calls (the queue has no lock). set_sample_rate
// runs before audio starts.

#include "dsp/biquad_lanes.h"
#include "dsp/biquad_typed.h"
#include "dsp/comb_voice.h"
#include "dsp/queue_time_stamped.h"
#include "dsp/s_voice_allocator.h"

#include <array>
#include <cstdint>


struct SynthEvent {
    enum Type : std::int32_t { NOTE_ON = 0, NOTE_OFF = 1, NOTE_LEVEL = 2, CHN_PITCH = 3 };
    std::int32_t type = NOTE_ON;
    std::int32_t time_stamp = 0;
    std::int32_t chn = 0;
    std::int32_t note = 0;
    float value = 0.0f;  // pitch (on), velocity (off), level, channel pitch offset
    float glide_time = 0.0f;
    float velocity = 0.0f;
    std::uint8_t flag = 0;
};

struct SynthGroup {
    int nbr_voices = 0;
    float pitch_offset = 0.0f;  // semitones
    int last_voice = 0;
    bool last_voice_valid = false;
};

class SynthCore {
public:
    static constexpr int k_nbr_voices = 10;
    static constexpr int k_nbr_chn_midi = 16;
    static constexpr int k_pool_size = 256;
    static constexpr int k_max_block = dsp::k_sub_block;
    enum Mode { MODE_CLASSIC = 0, MODE_MIDI_MONO = 1, MODE_MIDI_POLY = 2 };

    SynthCore();
    ~SynthCore();
    SynthCore(const SynthCore&) = delete;
    SynthCore& operator=(const SynthCore&) = delete;

    // Event intake (stamped with the current event time).
    void set_event_time(long t) { event_time_ = t > 0 ? static_cast<std::int32_t>(t) : 0; }
    void note_on(int chn, int note, float pitch, float glide_time, float velocity, std::uint8_t flag);
    void note_off(int chn, int note, float velocity);
    void note_level(int chn, int note, float level);
    void chn_pitch(int chn, float offset);

    // Comb settings; each is compared with the stored value first and reaches every
    // voice only when it changed.
    void set_mode(int mode);
    void set_comb_freq(float base, float lfo_offset);
    void set_fdbk_amount(float amount);  // 0..1, mapped to sin(π/2 · amount)
    void set_polarity(bool negative);
    void set_fdbk_filt_freq(float hz);
    void set_reso(float r);
    void set_damping(float m);

    void set_sample_rate(float fs);
    // Every voice killed and silent, output filters cleared; in the modes with one
    // always running voice that voice starts again, as in a new instance. Queued events
    // stay for the next block.
    void reset();
    // Delay lines and filter histories back to silence, voices and events as they are:
    // after a state ran off to a non-finite value.
    void clear_states();

    // The sum of the voices into out_pairs for n frames fed from in_pairs (left and right
    // interleaved), with its anti-denormal offset; the frames are `at` .. at + n − 1 of a
    // control-rate sub-block of k_max_block frames (at + n <= k_max_block). Then the output
    // high-pass, run frame by frame by the caller together with the stages after it:
    // begin_output_filter(), a step per frame, end_output_filter() to keep the histories.
    void process_voices(float* out_pairs, const float* in_pairs, int n, int at);
    dsp::BiquadLanes begin_output_filter() const { return hp_; }
    void end_output_filter(const dsp::BiquadLanes& hp) { hp_ = hp; }
    // The high-pass's design (its coefficients are the ones the output filter runs).
    const BiquadTyped& use_output_filter_design() const { return hp_design_; }
    // Pending events dispatched; the event clock returns to 0.
    void end_block();

    int get_mode() const { return mode_; }
    float get_chn_pitch_offset(int chn) const
    {
        return (chn >= 0 && chn < k_nbr_chn_midi) ? groups_[chn].pitch_offset : 0.0f;
    }
    const float* use_silent_buffer() const { return silent_; }
    const Voice& use_voice(int index) const { return *voices_[index]; }
    // The loop filter design the voices share.
    Voice::LoopDesign& use_loop_design() { return loop_design_; }
    int get_nbr_active_voices() const;
    long get_block_pos() const { return block_pos_; }

    // buffer[0] += 5e-20, buffer[n/2] -= 3e-20: keeps recursive filters away from
    // denormal numbers without an audible offset.
    static void add_anti_denormal(float* buffer, int n)
    {
        if (n > 0) {
            buffer[0] += 1e-20f * 5.0f;
            buffer[n / 2] -= 1e-20f * 3.0f;
        }
    }

private:
    SynthEvent* take_event();
    void dispatch(const SynthEvent& ev);
    void dispatch_all();
    void start_voice(int index, int chn, int note, float pitch, float glide, float velocity);

    float fs_ = 44100.0f;
    std::array<SynthGroup, k_nbr_chn_midi> groups_{};
    std::array<Voice*, k_nbr_voices> voices_{};
    std::array<SynthEvent, k_pool_size> pool_{};
    alignas(16) float silent_[k_max_block] = {};
    QueueTimeStamped<SynthEvent, std::int32_t, k_pool_size> queue_;
    int pool_index_ = 0;
    std::int32_t event_time_ = 0;
    SVoiceAllocator alloc_;
    SVoiceAllocAlgoSimple algo_;
    int nbr_voices_ = k_nbr_voices;
    std::int32_t block_pos_ = 0;
    Voice::LoopDesign loop_design_;
    BiquadTyped hp_design_;
    dsp::BiquadLanes hp_;

    int mode_ = -1;
    float base_freq_ = 440.0f;
    float lfo_offset_ = 0.0f;
    float fdbk_amount_ = 0.9f;
    bool negative_ = false;
    float fdbk_filt_ = 1000.0f;
    float reso_ = 0.0f;
    float damp_ = 1.0f;
};
