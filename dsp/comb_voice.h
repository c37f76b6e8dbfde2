#pragma once
// One comb voice: a tuned fractional delay line per audio channel whose output runs
// through a resonant bell, a damping shelf and an RMS limiter and is fed back with the
// loop gain; the input is added at the line's entry. Both channels share one set of
// coefficients and run side by side in one pass. Owned by the SynthCore; audio thread
// only, except set_sample_rate (while no audio runs: it sizes the delay lines for the
// rate, reallocating them when their length changes, and zeroes them).

#include "dsp/comb_loop_lanes.h"
#include "dsp/biquad_proto.h"
#include "dsp/fractional_delay.h"
#include "dsp/frame_pairs.h"
#include "dsp/limiter_rms_1p.h"
#include "dsp/linear_ramp.h"
#include "dsp/one_pole_proto.h"
#include "dsp/s_voice_allocator.h"
#include "dsp/simd.h"

#include <cstdint>
#include <vector>

class SynthCore;


class Voice final : public SVoiceEvalInterface {
public:
    static constexpr int k_max_block = dsp::k_sub_block;
    static constexpr float k_lowest_freq = 20.0f;
    static constexpr float k_fdbk_filt_min = 20.0f;
    static constexpr float k_fdbk_filt_max = 20480.0f;
    static constexpr float k_release_time = 0.15f;  // s

    // The comb loop's bell and damping shelf designed for one set of settings. All
    // voices run with the same settings, so they share one design (their SynthCore keeps
    // it) and the first voice to need a changed one designs it for all. Audio thread.
    struct LoopDesign {
        float fs = 0.0f, reso_set = -1.0f, damp_set = -1.0f, freq_set = -1.0f;
        BiquadProto bell;
        OnePoleProto shelf;
        dsp::LoopForm form = dsp::LoopForm::full;  // what the loop must run of them

        bool is_for(float rate, float reso, float damp, float freq) const
        {
            return fs == rate && reso_set == reso && damp_set == damp && freq_set == freq;
        }
        void design(float rate, float reso, float damp, float freq);
    };

    explicit Voice(SynthCore& core);

    // Sizes (reallocating when the length changes) and zeroes the delay lines, redesigns
    // the filters; not on the audio thread.
    void set_sample_rate(float fs);

    // Comb settings, each recomputing what depends on it (the frequency and gains of a
    // silent voice when it starts).
    void set_mode(int mode);
    void set_comb_freq(float base, float lfo_offset);
    void set_fdbk_amount(float mapped);  // already sin(π/2 · amount)
    void set_polarity(bool negative);
    void set_fdbk_filt_freq(float hz);
    void set_reso(float r);
    void set_damping(float m);

    // Note handling (SynthCore's dispatch). `from` is the channel group's last voice,
    // null when the group has none.
    void start(int chn, int note, float pitch, float glide_time, float velocity, const Voice* from);
    void kill();
    void release();
    void set_amplitude(float a) { amplitude_ = a; }
    // After a channel pitch offset change.
    void update_freq();

    // Adds n frames of this voice to out_pairs, fed from in_pairs (both left and right
    // interleaved; in mono both lanes carry the one channel; finite values: a closed
    // gate scales the input by 0). The glides, envelope and
    // gain ramps are planned at a sub-block start for the `period_left` frames up to the
    // next grid point and then run in as many parts as the caller cuts them into, with
    // the same result; n never passes the plan's end.
    void process(float* out_pairs, const float* in_pairs, int n, int period_left);
    // The same as a.process then b.process, with the two voices' loops side by side in
    // one register (the voices' sums reach out_pairs in that order).
    static void process_pair(Voice& a, Voice& b, float* out_pairs, const float* in_pairs, int n, int period_left);
    // Silence in the delay lines and the loop's filters, no plan under way (a reset, or a
    // state that ran off to a non-finite value).
    void clear();

    bool is_active() const override { return active_; }
    bool is_gate_open() const override { return gate_; }
    float get_level() const override { return active_ ? env_.value() : 0.0f; }

    int get_midi_chn() const { return midi_chn_; }
    int get_note() const { return note_; }
    float get_pitch() const { return pitch_.value(); }
    float get_freq() const { return freq_; }
    float get_loop_gain() const { return loop_gain_; }
    float get_input_gain() const { return input_gain_; }
    float get_delay() const { return line_.delay(); }
    int get_int_delay() const { return line_.whole_delay(); }
    int get_line_length() const { return static_cast<int>(line_.length()); }
    float get_amplitude() const { return amplitude_; }
    // The loop's filters as they run (coefficients and histories).
    const dsp::CombLoopLanes& use_loop() const { return st_.loop; }

private:
    void compute_freq();
    void compute_loop_gain();
    void set_line_freq(float freq);
    // The loop's bell and shelf for the settings in force (from the design the voices
    // share), at a plan's start after a change.
    void design_filters();

    template <bool Pair, dsp::LoopForm Form>
    struct LoopKernel;
    struct Ramps;
    struct InputOffsets;

    // A sub-block's plan of `len` frames: pitch glide, filter designs, envelope ramp, input
    // gain ramp, the line's glide. Then per part: the loop, which scales the input, runs
    // the comb and adds the output to the sum; end_part (at the plan's end the line takes
    // the new delay and gain, a released voice is freed). abandon_plan leaves the line
    // where the part left it.
    void begin_plan(int len);
    bool is_moving() const;
    void input_offsets(InputOffsets& o, int n, int lane) const;
    void end_part(int n);
    void abandon_plan();
    template <class Kernel>
    void load_kernel(Kernel& k, int v) const;
    template <class Kernel>
    void store_kernel(const Kernel& k, int v);
    // The gains a part holds still: none, the output's (envelope), or also the input's.
    enum class Held { none, output, both };
    static Held held_gains(const Voice& a, const Voice& b);
    template <bool Moving, Held H, dsp::LoopForm Form>
    void run_part(float* out_pairs, const float* in_pairs, int n);
    template <bool MovingA, bool MovingB, Held H, dsp::LoopForm Form>
    static void run_pair_part(Voice& a, Voice& b, float* out_pairs, const float* in_pairs, int n);
    // run_pair_part for the two voices' moving or still lines.
    template <Held H, dsp::LoopForm Form>
    static void run_pair(Voice& a, Voice& b, float* out_pairs, const float* in_pairs, int n);

    SynthCore& core_;
    float fs_ = 44100.0f;
    int midi_chn_ = -1;
    int note_ = -1;
    LinearRamp pitch_{0.0f, 69.0f};
    bool active_ = false;
    int mode_ = -1;
    float base_freq_ = 440.0f;
    float lfo_offset_ = 0.0f;
    float fdbk_ = 0.9f;
    bool negative_ = false;
    float fdbk_filt_ = 1000.0f;
    float reso_ = 0.0f;
    float damp_ = 1.0f;
    float amplitude_ = 1.0f;
    float freq_limit_ = 11025.0f;
    bool gate_ = false;
    LinearRamp env_{k_release_time, 1.0f};
    float freq_ = 440.0f;
    float loop_gain_ = 0.0f;
    float input_gain_ = 0.0f;
    float prev_input_gain_ = 0.0f;
    dsp::LoopForm loop_form_ = dsp::LoopForm::full;  // what the design needs
    bool damping_dirty_ = true;
    bool freq_dirty_ = true;

    // The two channels' delay lines; line_freq_ is the frequency they run at now (the
    // moving path glides from it and the line's gain to freq_ and loop_gain_).
    dsp::FractionalDelayLine line_;
    float line_freq_ = 440.0f;
    dsp::LimiterRms1p limiter_;
    // The loop's bell and shelf with their coefficients (from the filter objects above)
    // and histories, and the limiter's follower; lanes 0 and 1 for the left and right
    // channel.
    struct LoopState {
        dsp::CombLoopLanes loop;
    };
    LoopState st_;
    struct Plan {
        int len = 0;  // 0: none under way
        int pos = 0;
        float e0 = 0.0f, de = 0.0f, e1 = 0.0f;  // envelope
        float gi0 = 0.0f, dgi = 0.0f, gi1 = 0.0f;  // input gain
        bool moving = false;
        float d0 = 0.0f, dd = 0.0f, g0 = 0.0f, dg = 0.0f;  // the line's delay and gain
        float freq = 0.0f, gain = 0.0f, d1 = 0.0f;  // where the line lands (d1 its delay)
    };
    Plan plan_;
};
