#include "dsp/comb_voice.h"

#include "dsp/frame_pairs.h"
#include "dsp/synth_core.h"

#include "dsp/simd.h"

#include <algorithm>
#include <cmath>

namespace {

using dsp::V2d;
using dsp::V4f;

// One frame (left, right) of an interleaved buffer in lanes 0 and 1, and back.
inline V4f load2(const float* frames, std::uint32_t index)
{
    return dsp::load_frame(frames + 2 * static_cast<std::size_t>(index));
}
inline void store2(float* frames, std::uint32_t index, V4f v)
{
    dsp::store_frame(frames + 2 * static_cast<std::size_t>(index), v);
}

constexpr float LIM_GAIN = 0.75f;
constexpr float LIM_THRESHOLD = 0.5625f;  // mean square, LIM_GAIN squared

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
    reso_filt_.set_sample_rate(fs);
    damp_filt_.set_sample_rate(fs);
    limiter_.set_sample_rate(fs);
    limiter_.set_gain(LIM_GAIN);
    limiter_.set_threshold(LIM_THRESHOLD);
    st_.limiter.load(limiter_);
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

void Voice::set_comb_freq(float base, float lfo_offset)
{
    base_freq_ = base;
    lfo_offset_ = lfo_offset;
    compute_freq();
}

void Voice::set_fdbk_amount(float mapped)
{
    fdbk_ = mapped;
    compute_loop_gain();
}

void Voice::set_polarity(bool negative)
{
    negative_ = negative;
    compute_freq();
}

void Voice::set_fdbk_filt_freq(float hz)
{
    fdbk_filt_ = std::clamp(hz, FDBK_FILT_MIN, FDBK_FILT_MAX);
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
    if (!(f >= LOWEST_FREQ)) {  // also catches NaN
        f = LOWEST_FREQ;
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

void Voice::design_damping()
{
    const float q = std::exp2(2.0f * reso_ * reso_);
    const float m2 = damp_ * damp_;
    const float t = 1.0f - m2 * m2;
    const float k = std::min(1.0f, std::sqrt(std::sqrt(2.0f / (1.0f + t * t)) / q));
    // A bell of gain k·q at the feedback filter frequency and k elsewhere, then a shelf
    // that passes the lows and leaves t of the highs.
    reso_filt_.set_prototype(k, k, k, 1.0, 1.0 / q, 1.0);
    damp_filt_.set_prototype(1.0, t, 1.0, 1.0);
}

void Voice::design_filters()
{
    reso_filt_.set_cutoff(fdbk_filt_);
    reso_filt_.design();
    damp_filt_.set_cutoff(fdbk_filt_);
    damp_filt_.design();
    st_.bell.load(reso_filt_);
    st_.shelf.load(damp_filt_);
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
        st_.bell.clear();
        st_.shelf.clear();
        st_.limiter.clear();
    }
}

void Voice::clear()
{
    plan_.len = 0;
    line_.clear();
    st_.bell.clear();
    st_.shelf.clear();
    st_.limiter.clear();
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
    env_.set_time(RELEASE_TIME);
    env_.set_target(0.0f);
}

// The comb loop of one voice (lanes 0 and 1) or of two voices side by side (lanes 0-1
// and 2-3): the resonant bell, the damping shelf and the RMS limiter after the delay
// read, then the input added. The bell, the shelf and the limiter's follower run in
// double precision, one register per voice.
template <bool Pair>
struct Voice::LoopKernel {
    dsp::BiquadLanes bell[2];
    dsp::OnePoleLanes shelf[2];
    dsp::LimiterLanes limiter[2];

    // y: the delay read (× loop gain), x: the input; answers the value written back.
    V4f step(V4f y, V4f x)
    {
        // Resonant bell, then the damping shelf.
        const V2d yo_a = shelf[0].step(bell[0].step(dsp::to_double(y)));
        V4f yo = dsp::to_float(yo_a);
        // RMS limiter. The gain 0.75 / sqrt(ms) is taken in float (one float rounding
        // from the double formula) and is exactly 1 up to the threshold, as
        // sqrt(0.5625) = 0.75.
        V4f level = dsp::to_float(dsp::abs(limiter[0].follow(yo_a)));
        if constexpr (Pair) {
            const V2d yo_b = shelf[1].step(bell[1].step(dsp::to_double(dsp::high_half(y))));
            yo = dsp::join(yo, dsp::to_float(yo_b));
            level = dsp::join(level, dsp::to_float(dsp::abs(limiter[1].follow(yo_b))));
        }
        return yo * dsp::LimiterLanes::scale(level, LIM_GAIN, LIM_THRESHOLD) + x;
    }
};

template <bool Pair>
void Voice::load_kernel(LoopKernel<Pair>& k, int v) const
{
    k.bell[v] = st_.bell;
    k.shelf[v] = st_.shelf;
    k.limiter[v] = st_.limiter;
}

template <bool Pair>
void Voice::store_kernel(const LoopKernel<Pair>& k, int v)
{
    st_.bell = k.bell[v];
    st_.shelf = k.shelf[v];
    st_.limiter = k.limiter[v];
}

// The delay line's side of the loop for one voice and one part of a sub-block: the
// line's reads and writes, at the still delay or, moving, with the delay and the gain
// gliding as the plan says (frame i of a part is frame i0 + i of the plan).
template <bool Moving>
class Voice::Taps {
public:
    Taps(Voice& v, int i0)
        : line_(v.line_)
        , index_(static_cast<float>(i0))
        , d0_(v.plan_.d0)
        , g0_(v.plan_.g0)
        , dd_(v.plan_.dd)
        , dg_(v.plan_.dg)
    {
    }

    // The next frame's read.
    V4f read()
    {
        if constexpr (Moving) {
            const float i = index_;
            index_ += 1.0f;
            return line_.read_at(d0_ + i * dd_, g0_ + i * dg_);
        } else {
            return line_.read();  // the loop gain is folded into the weights
        }
    }
    void write(V4f w) { line_.write(w); }

    // Both voices' glides side by side (lanes 0-1 of a, 2-3 of b), held in registers
    // over a loop: frame index, delay and gain at frame 0 and their steps.
    struct Glides {
        V4f i, d0, dd, g0, dg;
    };
    static Glides glides(const Taps& a, const Taps& b)
    {
        static_assert(Moving, "only moving delays glide");
        return {V4f{a.index_, a.index_, b.index_, b.index_}, V4f{a.d0_, a.d0_, b.d0_, b.d0_},
                V4f{a.dd_, a.dd_, b.dd_, b.dd_}, V4f{a.g0_, a.g0_, b.g0_, b.g0_}, V4f{a.dg_, a.dg_, b.dg_, b.dg_}};
    }
    // Both voices' next reads, when both delays move.
    static V4f read_both(Taps& a, Taps& b, Glides& g)
    {
        const V4f delays = g.d0 + g.i * g.dd;
        const V4f gains = g.g0 + g.i * g.dg;
        g.i += dsp::splat(1.0f);
        return dsp::FractionalDelayLine::Cursor::read_at(a.line_, b.line_, delays, gains);
    }

private:
    dsp::FractionalDelayLine::Cursor line_;
    float index_;  // frame of the plan (exact in float: at most 64)
    float d0_, g0_, dd_, dg_;
};

template <bool Moving>
void Voice::run_loop(const float* in_pair, int n)
{
    LoopKernel<false> k;
    load_kernel(k, 0);
    Taps<Moving> taps(*this, plan_.pos);
    for (int i = 0; i < n; ++i) {
        const V4f w = k.step(taps.read(), load2(in_pair, static_cast<std::uint32_t>(i)));
        taps.write(w);
        store2(out_pair_, static_cast<std::uint32_t>(i), w);
    }
    store_kernel(k, 0);
}

template <bool MovingA, bool MovingB>
void Voice::run_pair_loop(Voice& a, Voice& b, const float* in_a, const float* in_b, int n)
{
    LoopKernel<true> k;
    a.load_kernel(k, 0);
    b.load_kernel(k, 1);
    Taps<MovingA> taps_a(a, a.plan_.pos);
    Taps<MovingB> taps_b(b, b.plan_.pos);
    [[maybe_unused]] typename Taps<true>::Glides glides{};
    if constexpr (MovingA && MovingB) {
        glides = Taps<true>::glides(taps_a, taps_b);
    }
    for (int i = 0; i < n; ++i) {
        const auto f = static_cast<std::uint32_t>(i);
        V4f y;
        if constexpr (MovingA && MovingB) {
            y = Taps<true>::read_both(taps_a, taps_b, glides);
        } else {
            y = dsp::join(taps_a.read(), taps_b.read());
        }
        const V4f w = k.step(y, dsp::join(load2(in_a, f), load2(in_b, f)));
        const V4f w_b = dsp::high_half(w);
        taps_a.write(w);
        taps_b.write(w_b);
        store2(a.out_pair_, f, w);
        store2(b.out_pair_, f, w_b);
    }
    a.store_kernel(k, 0);
    b.store_kernel(k, 1);
}

void Voice::begin_plan(int len)
{
    if (pitch_.is_moving()) {
        pitch_.advance(len);
        compute_freq();
    }
    if (damping_dirty_) {
        damping_dirty_ = false;
        design_damping();
        freq_dirty_ = true;
    }
    if (freq_dirty_) {
        freq_dirty_ = false;
        design_filters();
    }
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
    p.dd = p.moving ? (line_.clamp_delay(fs_ / freq_ + 1.0f) - p.d0) / n : 0.0f;
    p.dg = p.moving ? (loop_gain_ - p.g0) / n : 0.0f;
}

const float* Voice::part_input(const float* in_pairs, int n)
{
    // The input scaled by the input gain ramp while the gate is open, else the silent
    // buffer.
    if (!gate_) {
        return core_.use_silent_pairs() + 2 * plan_.pos;
    }
    dsp::scale_ramp(in_pair_, in_pairs, n, plan_.gi0, plan_.dgi, plan_.pos);
    dsp::add_anti_denormal_pairs(in_pair_, n, plan_.pos, plan_.len);
    return in_pair_;
}

bool Voice::is_moving() const
{
    return !(freq_ == line_freq_ && loop_gain_ == line_.gain());
}

void Voice::end_part(float* out_pairs, int n)
{
    Plan& p = plan_;
    dsp::accumulate_ramp(out_pairs, out_pair_, n, amplitude_, p.e0, p.de, p.pos);
    p.pos += n;
    if (p.pos < p.len) {
        return;
    }
    p.len = 0;
    if (p.moving) {
        line_.set_gain(p.gain);
        set_line_freq(p.freq);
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
    const float* in = part_input(in_pairs, n);
    if (plan_.moving) {
        run_loop<true>(in, n);
    } else {
        run_loop<false>(in, n);
    }
    end_part(out_pairs, n);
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
    const float* in_a = a.part_input(in_pairs, n);
    const float* in_b = b.part_input(in_pairs, n);
    const bool moving_a = a.plan_.moving;
    const bool moving_b = b.plan_.moving;
    if (moving_a) {
        if (moving_b) {
            run_pair_loop<true, true>(a, b, in_a, in_b, n);
        } else {
            run_pair_loop<true, false>(a, b, in_a, in_b, n);
        }
    } else if (moving_b) {
        run_pair_loop<false, true>(a, b, in_a, in_b, n);
    } else {
        run_pair_loop<false, false>(a, b, in_a, in_b, n);
    }
    a.end_part(out_pairs, n);
    b.end_part(out_pairs, n);
}
