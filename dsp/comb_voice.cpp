#include "dsp/comb_voice.h"

#include "dsp/frame_pairs.h"
#include "dsp/synth_core.h"

#include "dsp/simd.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

using dsp::V2d;
using dsp::V4f;
using dsp::V4i;

constexpr float k_lim_gain = 0.75f;
constexpr float k_lim_threshold = 0.5625f;  // mean square, k_lim_gain squared

// Moving delay reads made a frame (or a pair of frames) ahead stay off the loop's chain
// from frame to frame, which the filters and the limiter make long. With the eight
// vector registers of 32-bit x86 the value made ahead is spilled and the reads cost more
// instructions than they hide there.
#if defined(__x86_64__)
constexpr bool k_read_ahead = true;
#else
constexpr bool k_read_ahead = false;
#endif

// Calls f.template operator()<H>() for the gains held still at run time.
template <class Held, class F>
inline void with_held(Held held, F&& f)
{
    switch (held) {
    case Held::none:
        f.template operator()<Held::none>();
        break;
    case Held::output:
        f.template operator()<Held::output>();
        break;
    case Held::both:
        f.template operator()<Held::both>();
        break;
    }
}

// Calls f.template operator()<Form>() for the form given at run time.
template <class F>
inline void with_form(dsp::LoopForm form, F&& f)
{
    switch (form) {
    case dsp::LoopForm::flat:
        f.template operator()<dsp::LoopForm::flat>();
        break;
    case dsp::LoopForm::shelf:
        f.template operator()<dsp::LoopForm::shelf>();
        break;
    case dsp::LoopForm::full:
        f.template operator()<dsp::LoopForm::full>();
        break;
    }
}

}  // namespace

Voice::Voice(SynthCore& core) : core_(core)
{
    set_sample_rate(44100.0f);
}

void Voice::set_sample_rate(float fs)
{
    if (!(fs > 0.0f)) {
        return;
    }
    plan_.len = 0;
    fs_ = fs;
    line_.set_sample_rate(fs);
    limiter_.set_sample_rate(fs);
    limiter_.set_gain(k_lim_gain);
    limiter_.set_threshold(k_lim_threshold);
    st_.loop.load(limiter_);
    freq_limit_ = fs / 4.0f;
    pitch_.set_sample_rate(fs);
    env_.set_sample_rate(fs);
    if (active_) {
        compute_freq();
    }
    set_line_freq(line_freq_ > freq_limit_ ? freq_limit_ : line_freq_);
    damping_dirty_ = true;
    freq_dirty_ = true;
}

void Voice::set_mode(int mode)
{
    if (mode != mode_) {
        mode_ = mode;
        compute_freq();
    }
}

// A silent voice only keeps the settings that move at control rate: start() computes
// its frequency and gains from them.
void Voice::set_comb_freq(float base, float lfo_offset)
{
    base_freq_ = base;
    lfo_offset_ = lfo_offset;
    if (active_) {
        compute_freq();
    }
}

void Voice::set_fdbk_amount(float mapped)
{
    fdbk_ = mapped;
    if (active_) {
        compute_loop_gain();
    }
}

void Voice::set_polarity(bool negative)
{
    negative_ = negative;
    compute_freq();
}

void Voice::set_fdbk_filt_freq(float hz)
{
    fdbk_filt_ = std::clamp(hz, k_fdbk_filt_min, k_fdbk_filt_max);
    freq_dirty_ = true;
}

void Voice::set_reso(float r)
{
    reso_ = r;
    damping_dirty_ = true;
}

void Voice::set_damping(float m)
{
    damp_ = m;
    damping_dirty_ = true;
}

void Voice::update_freq()
{
    compute_freq();
}

void Voice::compute_freq()
{
    float f;
    if (mode_ == 0) {
        f = base_freq_ * std::exp2(lfo_offset_);
    } else {
        const float pitch = pitch_.value() + 12.0f * lfo_offset_ + core_.get_chn_pitch_offset(midi_chn_);
        f = 440.0f * std::exp2((pitch - 69.0f) / 12.0f);
    }
    if (negative_) {
        // With negative feedback the comb sounds an octave below its loop frequency.
        f *= 2.0f;
    }
    if (!(f >= k_lowest_freq)) {  // also catches NaN
        f = k_lowest_freq;
    } else if (f > freq_limit_) {
        f = freq_limit_;
    }
    freq_ = f;
    compute_loop_gain();
}

void Voice::compute_loop_gain()
{
    const float a = fdbk_;
    // The exponent keeps the decay time independent of the pitch (g = a at 160 Hz).
    float g = (a > 0.0f) ? std::pow(a, 160.0f / freq_) : a;
    g = std::min(g, 0.999f);
    const float h = std::sqrt(1.0f - g * g);
    input_gain_ = h + (1.0f - h) * 0.09375f;
    loop_gain_ = negative_ ? -g : g;
}

void Voice::set_line_freq(float freq)
{
    line_freq_ = freq;
    line_.set_delay(fs_ / freq + 1.0f);
}

void Voice::LoopDesign::design(float rate, float reso, float damp, float freq)
{
    fs = rate;
    reso_set = reso;
    damp_set = damp;
    freq_set = freq;
    const float q = std::exp2(2.0f * reso * reso);
    const float m2 = damp * damp;
    const float t = 1.0f - m2 * m2;
    const float k = std::min(1.0f, std::sqrt(std::sqrt(2.0f / (1.0f + t * t)) / q));
    // A bell of gain k·q at the feedback filter frequency and k elsewhere, then a shelf
    // that passes the lows and leaves t of the highs.
    // Without resonance the bell is flat (k = 1, q = 1), without damping the shelf.
    form = (q == 1.0f && k == 1.0f) ? (t == 1.0f ? dsp::LoopForm::flat : dsp::LoopForm::shelf) : dsp::LoopForm::full;
    bell.set_prototype(k, k, k, 1.0, 1.0 / q, 1.0);
    shelf.set_prototype(1.0, t, 1.0, 1.0);
    bell.set_sample_rate(rate);
    shelf.set_sample_rate(rate);
    bell.set_cutoff(freq);
    bell.design();
    shelf.set_cutoff(freq);
    shelf.design();
}

void Voice::design_filters()
{
    LoopDesign& d = core_.use_loop_design();
    if (!d.is_for(fs_, reso_, damp_, fdbk_filt_)) {
        d.design(fs_, reso_, damp_, fdbk_filt_);
    }
    st_.loop.load(d.bell, d.shelf);
    loop_form_ = d.form;
}

void Voice::start(int chn, int note, float pitch, float glide_time, float velocity, const Voice* from)
{
    midi_chn_ = chn;
    note_ = note;
    active_ = true;
    gate_ = true;

    pitch_.set_time(glide_time);
    if (from != nullptr) {
        pitch_.jump_to(from->get_pitch());
    }
    pitch_.set_target(pitch);

    if (mode_ != 0) {
        amplitude_ = velocity * velocity;
    }
    env_.jump_to(1.0f);

    const int old_whole = line_.whole_delay();
    compute_freq();
    damping_dirty_ = true;
    freq_dirty_ = true;
    if (from == nullptr) {
        line_.set_gain(loop_gain_);
        set_line_freq(freq_);
        prev_input_gain_ = input_gain_;
    }
    if (mode_ == 2) {
        // Everything the taps can reach while the delay glides from its old to its new
        // length is zeroed, so nothing of an earlier note leaks into this one.
        const int whole = std::max(old_whole, static_cast<int>(std::ceil(fs_ / freq_ + 1.0f)));
        line_.restart_at(static_cast<std::uint32_t>(whole + 4), static_cast<std::uint32_t>(whole));
        st_.loop.clear();
    }
}

void Voice::clear()
{
    plan_.len = 0;
    line_.clear();
    st_.loop.clear();
}

void Voice::kill()
{
    abandon_plan();
    gate_ = false;
    active_ = false;
    midi_chn_ = -1;
    note_ = -1;
}

void Voice::release()
{
    gate_ = false;
    env_.set_time(k_release_time);
    env_.set_target(0.0f);
}

// The comb loop of one voice (lanes 0 and 1) or of two voices side by side (lanes 0-1
// and 2-3): the resonant bell, the damping shelf and the RMS limiter after the delay
// read, then the input added. The filters and the limiter's follower run in double
// precision, one register per voice.
template <bool Pair, dsp::LoopForm Form>
struct Voice::LoopKernel {
    dsp::CombLoopLanes loop[2];
    dsp::LimiterGain limiter;

    explicit LoopKernel(const dsp::LimiterRms1p& lim) : limiter(lim) {}

    // y: the delay read (× loop gain), x: the input; answers the value written back.
    __attribute__((always_inline)) V4f step(V4f y, V4f x)
    {
        V2d level_a;
        V2d level_b;
        V4f yo = dsp::to_float(loop[0].template step<Form>(dsp::to_double(y), level_a));
        if constexpr (Pair) {
            yo = dsp::join(yo, dsp::to_float(loop[1].template step<Form>(dsp::to_double(dsp::high_half(y)), level_b)));
        } else {
            level_b = level_a;
        }
        if (!limiter.any_above(Pair ? dsp::max(level_a, level_b) : level_a)) {
            return yo + x;
        }
        return yo * limiter.scale(level_a, level_b) + x;
    }
};

template <class Kernel>
void Voice::load_kernel(Kernel& k, int v) const
{
    k.loop[v] = st_.loop;
}

template <class Kernel>
void Voice::store_kernel(const Kernel& k, int v)
{
    st_.loop = k.loop[v];
}

// A part's ramps per frame of the plans, for one voice (lanes 0-1; a lone voice has its
// values in 2-3 as well) or two (lanes 2-3 the second), held in registers over the loop.
struct Voice::Ramps {
    V4f frame;          // frame of the plan (exact in float: at most 64)
    V4f gi0, dgi;       // input gain gi0 + frame·dgi (0 while the gate is closed)
    V4f amp, e0, de;    // output gain amp·(e0 + frame·de)
    // The lines' delays and gains for Cursor::read_at (−delay in lanes 0 and 2, half the
    // gain in 1 and 3): reads0 + frame·dreads.
    V4f reads0, dreads;

    Ramps(const Voice& a, const Voice& b)
    {
        const auto lanes = [&a, &b](float Voice::Plan::*x) { return V4f{a.plan_.*x, a.plan_.*x, b.plan_.*x, b.plan_.*x}; };
        const auto pos = [](const Voice& v) { return static_cast<float>(v.plan_.pos); };
        const auto gate = [](const Voice& v, float x) { return v.gate_ ? x : 0.0f; };
        frame = V4f{pos(a), pos(a), pos(b), pos(b)};
        gi0 = V4f{gate(a, a.plan_.gi0), gate(a, a.plan_.gi0), gate(b, b.plan_.gi0), gate(b, b.plan_.gi0)};
        dgi = V4f{gate(a, a.plan_.dgi), gate(a, a.plan_.dgi), gate(b, b.plan_.dgi), gate(b, b.plan_.dgi)};
        amp = V4f{a.amplitude_, a.amplitude_, b.amplitude_, b.amplitude_};
        e0 = lanes(&Plan::e0);
        de = lanes(&Plan::de);
        reads0 = V4f{-a.plan_.d0, 0.5f * a.plan_.g0, -b.plan_.d0, 0.5f * b.plan_.g0};
        dreads = V4f{-a.plan_.dd, 0.5f * a.plan_.dg, -b.plan_.dd, 0.5f * b.plan_.dg};
    }

    V4f input_gain(V4f at) const { return gi0 + at * dgi; }
    V4f output_gain(V4f at) const { return amp * (e0 + at * de); }
    V4f reads(V4f at) const { return reads0 + at * dreads; }
};

// The anti-denormal offsets of a part's input, in frame order: at part frame at[k] the
// lanes get add[k]; at[count] is −1.
struct Voice::InputOffsets {
    int at[5] = {-1, -1, -1, -1, -1};
    V4f add[4] = {};
    int count = 0;

    void put(int frame, float value, int lane)
    {
        int k = count++;
        for (; k > 0 && at[k - 1] > frame; --k) {
            at[k] = at[k - 1];
            add[k] = add[k - 1];
        }
        at[k] = frame;
        add[k] = lane == 0 ? V4f{value, value, 0.0f, 0.0f} : V4f{0.0f, 0.0f, value, value};
    }

    template <class Room, class Straight, class Single>
    void run(int n, Room room, Straight straight, Single single) const;
};

// The input's offsets at the plan's frames 0 (+5e-20) and len / 2 (−3e-20), which keep
// the loop's filters away from denormal numbers; with the gate closed the input is the
// silent sub-block, whose offsets sit at frames 0 and 32.
void Voice::input_offsets(InputOffsets& o, int n, int lane) const
{
    const int pos = plan_.pos;
    const int second = gate_ ? plan_.len / 2 : k_max_block / 2;
    if (pos == 0) {
        o.put(0, 1e-20f * 5.0f, lane);
    }
    if (second >= pos && second < pos + n) {
        o.put(second - pos, -(1e-20f * 3.0f), lane);
    }
}

// Frames 0 .. n−1 of a part: straight stretches (straight(i, len)) between the frames
// that take an input offset or on which a line writes its mirrored head, those frames
// one by one (single(i, x_offset) with the offsets of frame i added in frame order).
// room() answers how many frames the lines can run straight from where they stand.
template <class Room, class Straight, class Single>
inline __attribute__((always_inline)) void Voice::InputOffsets::run(int n, Room room, Straight straight, Single single) const
{
    int next = 0;
    int i = 0;
    while (i < n) {
        const int until = at[next] >= 0 ? at[next] : n;
        const int len = std::min(until - i, room());
        if (len > 0) {
            straight(i, len);
            i += len;
        } else {
            single(i, [this, i, &next](V4f x) {
                while (i == at[next]) {
                    x += add[next++];
                }
                return x;
            });
            ++i;
        }
    }
}

template <bool Moving, Voice::Held H, dsp::LoopForm Form>
void Voice::run_part(float* out_pairs, const float* in_pairs, int n)
{
    using Cursor = dsp::FractionalDelayLine::Cursor;
    LoopKernel<false, Form> k(limiter_);
    load_kernel(k, 0);
    const Ramps r(*this, *this);
    InputOffsets offsets;
    input_offsets(offsets, n, 0);
    Cursor line(line_, !Moving);
    V4f frame = r.frame;
    const V4f held_in = r.input_gain(frame);
    const V4f held_out = r.output_gain(frame);

    // Frame i with its input x and its delay read y (× the loop gain): answers the value
    // the loop writes back, adds the voice's share.
    const auto run_frame = [&](int i, V4f x, V4f y) __attribute__((always_inline)) {
        const V4f w = k.step(y, x);
        const V4f o = w * (H != Held::none ? held_out : r.output_gain(frame));
        dsp::store_frame(out_pairs + 2 * i, dsp::load_frame(out_pairs + 2 * i) + o);
        frame += dsp::splat(1.0f);
        return w;
    };
    const auto input = [&](int i) __attribute__((always_inline)) {
        return dsp::load_frame(in_pairs + 2 * i) * (H == Held::both ? held_in : r.input_gain(frame));
    };
    // A moving read serves two frames at once (lanes 0-1 the frame at `frame`, 2-3 the
    // next) where the next frame's taps all lie behind the slot this one writes, which
    // a delay of at least 4 samples ensures; both ends at 5 or more leave a margin for
    // the ramp's rounding. The next frame's half waits in `ahead`, also across straight
    // runs and single frames.
    const bool two_frames = Moving && plan_.d0 >= 5.0f && plan_.d1 >= 5.0f;
    // Within straight runs a pair's reads are made while the pair before runs, which
    // needs a delay of at least 6 samples (ends at 7 or more).
    const bool pair_ahead = k_read_ahead && Moving && plan_.d0 >= 7.0f && plan_.d1 >= 7.0f;
    const V4f next_frame{0.0f, 0.0f, 1.0f, 1.0f};
    V4f ahead{};
    bool has_ahead = false;
    // The delay read of frame i (at `frame`): a moving one from the reference points at
    // (Cursor::heads), a still one from the taps at t.
    const auto read = [&](int i, V4i at, const float* t) __attribute__((always_inline)) {
        if constexpr (Moving) {
            if (has_ahead) {
                has_ahead = false;
                return ahead;
            }
            if (two_frames && i + 1 < n) {
                const V4f y = Cursor::read_at(line, line, r.reads(frame + next_frame), at + V4i{0, 0, 1, 0});
                ahead = dsp::high_half(y);
                has_ahead = true;
                return y;
            }
            return Cursor::read_at(line, line, r.reads(frame), at);
        } else {
            return line.read(t);  // the loop gain is folded into the weights
        }
    };
    offsets.run(
        n, [&line] { return line.straight_frames(!Moving); },
        [&](int i, int len) __attribute__((always_inline)) {
            const float* t = line.still_taps();
            float* w = line.write_slot();
            V4i at = Cursor::heads(line, line);
            int j = 0;
            if constexpr (Moving) {
                if (two_frames) {
                    if (has_ahead) {
                        dsp::store_frame(w, run_frame(i, input(i), read(i, at, t)));
                        j = 1;
                    }
                    // Pairs of frames: their reads, inputs and outputs in one register.
                    V4i at2 = at + V4i{j, 0, j + 1, 0};
                    const auto run_two = [&](V4f y) __attribute__((always_inline)) {
                        const V4f x = dsp::load4(in_pairs + 2 * (i + j)) *
                                      (H == Held::both ? held_in : r.input_gain(frame + next_frame));
                        const V4f o = (H != Held::none ? held_out : r.output_gain(frame + next_frame));
                        const V4f w0 = k.step(y, x);
                        const V4f w1 = k.step(dsp::high_half(y), dsp::high_half(x));
                        const V4f ws = dsp::join(w0, w1);
                        dsp::store4(w + 2 * j, ws);
                        dsp::store4(out_pairs + 2 * (i + j), dsp::load4(out_pairs + 2 * (i + j)) + ws * o);
                        frame += dsp::splat(2.0f);
                        at2 += 2;
                        j += 2;
                    };
                    const auto read_two = [&](V4f first, V4i refs) __attribute__((always_inline)) {
                        return Cursor::read_at(line, line, r.reads(first), refs);
                    };
                    if (pair_ahead && j + 1 < len) {
                        // The next pair's reads made while this pair runs: its taps lie
                        // behind both slots this pair writes.
                        V4f y = read_two(frame + next_frame, at2);
                        while (j + 3 < len) {
                            const V4f y_next = read_two(frame + next_frame + dsp::splat(2.0f), at2 + 2);
                            run_two(y);
                            y = y_next;
                        }
                        run_two(y);
                    }
                    while (j + 1 < len) {
                        run_two(read_two(frame + next_frame, at2));
                    }
                    at += j;
                }
            }
#pragma GCC unroll 2
            for (; j < len; ++j) {
                dsp::store_frame(w + 2 * j, run_frame(i + j, input(i + j), read(i + j, at, t + 2 * j)));
                at += 1;
            }
            line.skip(len);
        },
        [&](int i, auto with_offsets) __attribute__((always_inline)) {
            line.write(run_frame(i, with_offsets(input(i)), read(i, Cursor::heads(line, line), line.still_taps())));
        });
    store_kernel(k, 0);
}

template <bool MovingA, bool MovingB, Voice::Held H, dsp::LoopForm Form>
void Voice::run_pair_part(Voice& a, Voice& b, float* out_pairs, const float* in_pairs, int n)
{
    using Cursor = dsp::FractionalDelayLine::Cursor;
    LoopKernel<true, Form> k(a.limiter_);
    a.load_kernel(k, 0);
    b.load_kernel(k, 1);
    const Ramps r(a, b);
    InputOffsets offsets;
    a.input_offsets(offsets, n, 0);
    b.input_offsets(offsets, n, 2);
    Cursor line_a(a.line_, !MovingA);
    Cursor line_b(b.line_, !MovingB);
    V4f frame = r.frame;
    const V4f held_in = r.input_gain(frame);
    const V4f held_out = r.output_gain(frame);

    // Frame i's input to both loops.
    const auto input = [&](int i) __attribute__((always_inline)) {
        const V4f in = dsp::load_frame(in_pairs + 2 * i);
        return dsp::join(in, in) * (H == Held::both ? held_in : r.input_gain(frame));
    };
    // Two moving lines read each frame's taps one frame ahead, so that the reads stay
    // off the loop's chain from frame to frame: the next frame's taps all lie behind the
    // slots this one writes while the delays stay at 4 samples or more (ends at 5 or more
    // leave a margin for the ramps' rounding). The read made ahead waits in `ahead`, also
    // across straight runs and single frames.
    const bool read_ahead = k_read_ahead && MovingA && MovingB && a.plan_.d0 >= 5.0f && a.plan_.d1 >= 5.0f &&
                            b.plan_.d0 >= 5.0f && b.plan_.d1 >= 5.0f;
    struct Ahead {
        V4f y{};
        bool has = false;
    };
    struct None {};
    [[maybe_unused]] std::conditional_t<MovingA && MovingB, Ahead, None> ahead;
    // The moving reads of the frame at `at_frame` from the reference points at.
    const auto read_moving = [&](V4f at_frame, V4i at) __attribute__((always_inline)) {
        return Cursor::read_at(line_a, line_b, r.reads(at_frame), at);
    };
    // A frame whose moving reads start from at (Cursor::heads) and whose still taps are
    // at ta and tb, with input x: answers the value the loops write back.
    const auto loop = [&](V4f x, V4i at, const float* ta, const float* tb) __attribute__((always_inline)) {
        V4f y;
        if constexpr (MovingA && MovingB) {
            if (k_read_ahead && ahead.has) {
                y = ahead.y;
                ahead.has = false;
            } else {
                y = read_moving(frame, at);
            }
        } else if constexpr (!MovingA && !MovingB) {
            y = Cursor::read_both(line_a, line_b, ta, tb);
        } else {
            const V4f reads = r.reads(frame);
            const V4f ya = MovingA ? Cursor::read_at(line_a, line_a, __builtin_shufflevector(reads, reads, 0, 1, 0, 1),
                                                     __builtin_shufflevector(at, at, 0, 1, 0, 1))
                                   : line_a.read(ta);
            const V4f yb = MovingB ? Cursor::read_at(line_b, line_b, __builtin_shufflevector(reads, reads, 2, 3, 2, 3),
                                                     __builtin_shufflevector(at, at, 2, 3, 2, 3))
                                   : line_b.read(tb);
            y = dsp::join(ya, yb);
        }
        return k.step(y, x);
    };
    // The first voice's share, then the second's; the ramps move on.
    const auto output = [&](int i, V4f w) __attribute__((always_inline)) {
        const V4f o = w * (H != Held::none ? held_out : r.output_gain(frame));
        dsp::store_frame(out_pairs + 2 * i, (dsp::load_frame(out_pairs + 2 * i) + o) + dsp::high_half(o));
        frame += dsp::splat(1.0f);
    };

    offsets.run(
        n,
        [&line_a, &line_b] { return std::min(line_a.straight_frames(!MovingA), line_b.straight_frames(!MovingB)); },
        [&](int i, int len) __attribute__((always_inline)) {
            const float* ta = line_a.still_taps();
            const float* tb = line_b.still_taps();
            float* wa = line_a.write_slot();
            float* wb = line_b.write_slot();
            V4i at = Cursor::heads(line_a, line_b);
            if constexpr (MovingA && MovingB) {
                if (read_ahead) {
                    const auto frame_done = [&](int j, V4f w) __attribute__((always_inline)) {
                        dsp::store_frame(wa + 2 * j, w);
                        dsp::store_frame(wb + 2 * j, dsp::high_half(w));
                        output(i + j, w);
                        at += 1;
                    };
                    V4f y = ahead.has ? ahead.y : read_moving(frame, at);
                    ahead.has = false;
                    int j = 0;
#pragma GCC unroll 2
                    for (; j + 1 < len; ++j) {
                        const V4f y_next = read_moving(frame + dsp::splat(1.0f), at + 1);
                        frame_done(j, k.step(y, input(i + j)));
                        y = y_next;
                    }
                    if (i + j + 1 < n) {  // the single frame after the run
                        ahead.y = read_moving(frame + dsp::splat(1.0f), at + 1);
                        ahead.has = true;
                    }
                    frame_done(j, k.step(y, input(i + j)));
                    line_a.skip(len);
                    line_b.skip(len);
                    return;
                }
            }
#pragma GCC unroll 2
            for (int j = 0; j < len; ++j) {
                const V4f w = loop(input(i + j), at, ta + 2 * j, tb + 2 * j);
                at += 1;
                dsp::store_frame(wa + 2 * j, w);
                dsp::store_frame(wb + 2 * j, dsp::high_half(w));
                output(i + j, w);
            }
            line_a.skip(len);
            line_b.skip(len);
        },
        [&](int i, auto with_offsets) __attribute__((always_inline)) {
            const V4f w = loop(with_offsets(input(i)), Cursor::heads(line_a, line_b), line_a.still_taps(), line_b.still_taps());
            if constexpr (MovingA && MovingB) {
                if (read_ahead && i + 1 < n) {  // the next frame's, before this one writes
                    ahead.y = read_moving(frame + dsp::splat(1.0f), Cursor::heads(line_a, line_b) + 1);
                    ahead.has = true;
                }
            }
            line_a.write(w);
            line_b.write(dsp::high_half(w));
            output(i, w);
        });
    a.store_kernel(k, 0);
    b.store_kernel(k, 1);
}

// Which gains hold still over a part of the plans of a and b: frame·0 is 0, so a gain
// whose step is 0 is the one of the part's first frame at every frame (as Ramps forms
// them: the input gain's step counts only while the gate is open). The envelope holds
// while a note sounds, also when a vibrato moves the input gain.
Voice::Held Voice::held_gains(const Voice& a, const Voice& b)
{
    if (a.plan_.de != 0.0f || b.plan_.de != 0.0f) {
        return Held::none;
    }
    const bool input_moves = (a.gate_ && a.plan_.dgi != 0.0f) || (b.gate_ && b.plan_.dgi != 0.0f);
    return input_moves ? Held::output : Held::both;
}

void Voice::begin_plan(int len)
{
    if (pitch_.is_moving()) {
        pitch_.advance(len);
        compute_freq();
    }
    if (damping_dirty_ || freq_dirty_) {
        damping_dirty_ = false;
        freq_dirty_ = false;
        design_filters();
    }
    // The smallest form that runs the design: larger at once, smaller once the
    // filters it skips have settled.
    st_.loop.promote(loop_form_);
    st_.loop.demote(loop_form_);
    Plan& p = plan_;
    const float n = static_cast<float>(len);
    p.len = len;
    p.pos = 0;
    p.e0 = env_.value();
    env_.advance(len);
    p.e1 = env_.value();
    p.de = (p.e1 - p.e0) / n;
    p.gi0 = prev_input_gain_;
    p.gi1 = input_gain_;
    p.dgi = (p.gi1 - p.gi0) / n;
    p.moving = is_moving();
    p.d0 = line_.delay();
    p.g0 = line_.gain();
    p.freq = freq_;
    p.gain = loop_gain_;
    p.d1 = p.moving ? line_.clamp_delay(fs_ / freq_ + 1.0f) : p.d0;
    p.dd = p.moving ? (p.d1 - p.d0) / n : 0.0f;
    p.dg = p.moving ? (loop_gain_ - p.g0) / n : 0.0f;
}

bool Voice::is_moving() const
{
    return !(freq_ == line_freq_ && loop_gain_ == line_.gain());
}

void Voice::end_part(int n)
{
    Plan& p = plan_;
    p.pos += n;
    if (p.pos < p.len) {
        return;
    }
    p.len = 0;
    if (p.moving) {
        // Where set_line_freq(p.freq) puts it, without dividing again.
        line_.set_gain(p.gain);
        line_.set_delay(p.d1);
        line_freq_ = p.freq;
    }
    if (!gate_ && p.e1 == 0.0f) {
        active_ = false;
        midi_chn_ = -1;
        note_ = -1;
    }
    prev_input_gain_ = p.gi1;
}

void Voice::abandon_plan()
{
    Plan& p = plan_;
    if (p.len == 0) {
        return;
    }
    // A note starting within the plan: the line stays where the glide stands.
    const float at = static_cast<float>(p.pos);
    if (p.moving) {
        line_.set_gain(p.g0 + at * p.dg);
        line_.set_delay(p.d0 + at * p.dd);
        line_freq_ = fs_ / (line_.delay() - 1.0f);
    }
    prev_input_gain_ = p.gi0 + at * p.dgi;
    p.len = 0;
}

void Voice::process(float* out_pairs, const float* in_pairs, int n, int period_left)
{
    if (n <= 0) {
        return;
    }
    if (plan_.len == 0) {
        begin_plan(period_left);
    }
    with_held(held_gains(*this, *this), [&]<Held H>() {
        with_form(st_.loop.form, [&]<dsp::LoopForm Form>() {
            plan_.moving ? run_part<true, H, Form>(out_pairs, in_pairs, n) : run_part<false, H, Form>(out_pairs, in_pairs, n);
        });
    });
    end_part(n);
}

template <Voice::Held H, dsp::LoopForm Form>
void Voice::run_pair(Voice& a, Voice& b, float* out_pairs, const float* in_pairs, int n)
{
    if (a.plan_.moving) {
        if (b.plan_.moving) {
            run_pair_part<true, true, H, Form>(a, b, out_pairs, in_pairs, n);
        } else {
            run_pair_part<true, false, H, Form>(a, b, out_pairs, in_pairs, n);
        }
    } else if (b.plan_.moving) {
        run_pair_part<false, true, H, Form>(a, b, out_pairs, in_pairs, n);
    } else {
        run_pair_part<false, false, H, Form>(a, b, out_pairs, in_pairs, n);
    }
}

void Voice::process_pair(Voice& a, Voice& b, float* out_pairs, const float* in_pairs, int n, int period_left)
{
    if (n <= 0) {
        return;
    }
    if (a.plan_.len == 0) {
        a.begin_plan(period_left);
    }
    if (b.plan_.len == 0) {
        b.begin_plan(period_left);
    }
    // Both loops run in the larger of their forms.
    const dsp::LoopForm form = std::max(a.st_.loop.form, b.st_.loop.form);
    a.st_.loop.promote(form);
    b.st_.loop.promote(form);
    with_held(held_gains(a, b), [&]<Held H>() {
        with_form(form, [&]<dsp::LoopForm Form>() { run_pair<H, Form>(a, b, out_pairs, in_pairs, n); });
    });
    a.end_part(n);
    b.end_part(n);
}
