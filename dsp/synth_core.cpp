/*
 * Runs the comb synthesizer's voices and their event timing. Note and pitch calls fill records
 * from a fixed pool and queue them by time stamp; process_voices dispatches each record once the
 * block position reaches its stamp, and splits the rendering there. Dispatch starts, releases or
 * rescales voices, taking free voices from the allocator in poly mode. Each setter passes its
 * value on to every voice, and only when the value has changed. The pool and the queue empty at
 * end_block, or early when the pool runs out.
 */
#include "dsp/synth_core.h"

#include "dsp/frame_pairs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {


// Cutoff and Q of the high-pass section; its coefficients are designed again at each
// set_sample_rate.
constexpr float k_hp_freq = 10.0f;  // Hz
constexpr double k_hp_q = 0.75;

// Whether chn can index groups_; dispatch drops any event that fails this.
bool valid_chn(int chn)
{
    return chn >= 0 && chn < SynthCore::k_nbr_chn_midi;
}

}  // namespace

// Creates the owned voices and puts each one in allocator slot v. The final set_sample_rate hands
// fs_ to every voice and designs the high-pass for it.
SynthCore::SynthCore()
{
    for (int v = 0; v < k_nbr_voices; ++v) {
        voices_[v] = new Voice(*this);
        alloc_.set_voice(v, voices_[v]);
    }
    alloc_.set_algo(&algo_);
    add_anti_denormal(silent_, k_max_block);
    hp_design_.set_type(BiquadTyped::kHighPass, k_hp_q);
    hp_design_.set_cutoff(k_hp_freq);
    set_sample_rate(fs_);
}

// Deletes the voices the constructor created.
SynthCore::~SynthCore()
{
    for (Voice* v : voices_) {
        delete v;
    }
}

// Hands out the next pool record, already queued at event_time_; the caller fills in the rest. The
// queue holds pointers into the pool, so the index may return to 0 only after dispatch_all has
// emptied the queue.
SynthEvent* SynthCore::take_event()
{
    if (pool_index_ >= k_pool_size) {
        // More events than records within one block: the queued ones take effect now.
        dispatch_all();
    }
    SynthEvent* ev = &pool_[static_cast<std::size_t>(pool_index_)];
    ++pool_index_;
    ev->time_stamp = event_time_;
    queue_.insert(ev, event_time_);
    return ev;
}

// Only records the event; the voice starts when dispatch reaches its stamp.
void SynthCore::note_on(int chn, int note, float pitch, float glide_time, float velocity, std::uint8_t flag)
{
    SynthEvent* ev = take_event();
    ev->type = SynthEvent::NOTE_ON;
    ev->chn = chn;
    ev->note = note;
    ev->value = pitch;
    ev->glide_time = glide_time;
    ev->velocity = velocity;
    ev->flag = flag;
}

// The velocity goes in value, which dispatch checks for being finite; NOTE_OFF does not otherwise
// read it.
void SynthCore::note_off(int chn, int note, float velocity)
{
    SynthEvent* ev = take_event();
    ev->type = SynthEvent::NOTE_OFF;
    ev->chn = chn;
    ev->note = note;
    ev->value = velocity;
}

// Dispatch squares the level, so 0.5 gives the voice an amplitude of 0.25.
void SynthCore::note_level(int chn, int note, float level)
{
    SynthEvent* ev = take_event();
    ev->type = SynthEvent::NOTE_LEVEL;
    ev->chn = chn;
    ev->note = note;
    ev->value = level;
}

void SynthCore::chn_pitch(int chn, float offset)
{
    SynthEvent* ev = take_event();
    ev->type = SynthEvent::CHN_PITCH;
    ev->chn = chn;
    ev->note = 0;
    ev->value = offset;
}

// Dispatches every queued event in stamp order, whatever the block position, and then restarts the
// pool.
void SynthCore::dispatch_all()
{
    while (!queue_.empty()) {
        const SynthEvent* ev = queue_.front();
        queue_.pop_front();
        dispatch(*ev);
    }
    queue_.clear();
    pool_index_ = 0;
}

// Kills voice index and restarts it on chn. The voice this group used last, if any, is passed as
// from. This voice then becomes the group's last voice for its next note.
void SynthCore::start_voice(int index, int chn, int note, float pitch, float glide, float velocity)
{
    Voice& v = *voices_[static_cast<std::size_t>(index)];
    SynthGroup& group = groups_[static_cast<std::size_t>(chn)];
    const Voice* from = group.last_voice_valid ? voices_[static_cast<std::size_t>(group.last_voice)] : nullptr;
    v.kill();
    v.start(chn, note, pitch, glide, velocity, from);
    group.last_voice = index;
    group.last_voice_valid = true;
}

void SynthCore::dispatch(const SynthEvent& ev)
{
    // Events from outside name any channel; only the sixteen MIDI channels exist, and
    // non-finite values would poison the voices.
    if (!valid_chn(ev.chn) || !std::isfinite(ev.value) || !std::isfinite(ev.glide_time) ||
        !std::isfinite(ev.velocity)) {
        return;
    }
    switch (ev.type) {
    case SynthEvent::NOTE_ON: {
        // A negative mode ignores note-ons.
        if (mode_ < 0) {
            return;
        }
        // Outside poly mode every note goes to voice 0 in group 0, so it restarts that one voice.
        int index = 0;
        int chn = 0;
        if (mode_ == MODE_MIDI_POLY) {
            index = alloc_.allocate();
            if (index < 0) {
                return;
            }
            chn = ev.chn;
        }
        // A negative glide time is raised to 0.
        start_voice(index, chn, ev.note, ev.value, std::max(ev.glide_time, 0.0f), ev.velocity);
        break;
    }
    // Only poly mode releases voices, and there it releases every open-gated voice that matches
    // the channel and note.
    case SynthEvent::NOTE_OFF:
        if (mode_ == MODE_MIDI_POLY) {
            for (Voice* v : voices_) {
                if (v->get_midi_chn() == ev.chn && v->get_note() == ev.note && v->is_gate_open()) {
                    v->release();
                }
            }
        }
        break;
    // Applies in every mode, to each voice that matches, with its gate open or closed.
    case SynthEvent::NOTE_LEVEL:
        for (Voice* v : voices_) {
            if (v->get_midi_chn() == ev.chn && v->get_note() == ev.note) {
                v->set_amplitude(ev.value * ev.value);
            }
        }
        break;
    // Stores the offset in the group, then has each voice on that channel recompute its frequency.
    case SynthEvent::CHN_PITCH:
        groups_[static_cast<std::size_t>(ev.chn)].pitch_offset = ev.value;
        for (Voice* v : voices_) {
            if (v->get_midi_chn() == ev.chn) {
                v->update_freq();
            }
        }
        break;
    default:
        break;
    }
}

// Kills the active voices. In any mode other than poly, the allocator narrows to one voice, and
// voice 0 starts at note 48 in group 0.
void SynthCore::set_mode(int mode)
{
    if (mode == mode_) {
        return;
    }
    mode_ = mode;
    for (Voice* v : voices_) {
        v->set_mode(mode);
        if (v->is_active()) {
            v->kill();
        }
    }
    if (mode == MODE_MIDI_POLY) {
        alloc_.set_nbr_active(k_nbr_voices);
    } else {
        alloc_.set_nbr_active(1);
        start_voice(0, 0, 48, 48.0f, 0.0f, 1.0f);
    }
}

void SynthCore::set_comb_freq(float base, float lfo_offset)
{
    if (base == base_freq_ && lfo_offset == lfo_offset_) {
        return;
    }
    base_freq_ = base;
    lfo_offset_ = lfo_offset;
    for (Voice* v : voices_) {
        v->set_comb_freq(base, lfo_offset);
    }
}

void SynthCore::set_fdbk_amount(float amount)
{
    if (amount == fdbk_amount_) {
        return;
    }
    fdbk_amount_ = amount;
    // Maps the amount through sin(π/2·amount): 0.5 gives about 0.707, and 1 gives 1.
    const float mapped = static_cast<float>(std::sin(std::numbers::pi / 2.0 * amount));
    for (Voice* v : voices_) {
        v->set_fdbk_amount(mapped);
    }
}

void SynthCore::set_polarity(bool negative)
{
    if (negative == negative_) {
        return;
    }
    negative_ = negative;
    for (Voice* v : voices_) {
        v->set_polarity(negative);
    }
}

void SynthCore::set_fdbk_filt_freq(float hz)
{
    if (hz == fdbk_filt_) {
        return;
    }
    fdbk_filt_ = hz;
    for (Voice* v : voices_) {
        v->set_fdbk_filt_freq(hz);
    }
}

void SynthCore::set_reso(float r)
{
    if (r == reso_) {
        return;
    }
    reso_ = r;
    for (Voice* v : voices_) {
        v->set_reso(r);
    }
}

void SynthCore::set_damping(float m)
{
    if (m == damp_) {
        return;
    }
    damp_ = m;
    for (Voice* v : voices_) {
        v->set_damping(m);
    }
}

// This setter has no unchanged check; it always redesigns the high-pass and loads it into hp_.
void SynthCore::set_sample_rate(float fs)
{
    fs_ = fs;
    for (Voice* v : voices_) {
        v->set_sample_rate(fs);
    }
    hp_design_.set_sample_rate(fs);
    hp_design_.design();
    hp_.load(hp_design_);
}

// Forgets each group's last voice, so the first note after a reset passes no from voice.
void SynthCore::reset()
{
    // Events already queued belong to the block that follows the reset: they stay queued
    // and take effect at their stamps (dispatching them here, before the voices are
    // killed, would lose every note sent with the first block after a resume).
    block_pos_ = 0;
    for (Voice* v : voices_) {
        v->kill();
    }
    clear_states();
    for (SynthGroup& group : groups_) {
        group.last_voice_valid = false;
    }
    // Classic and MIDI mono keep their single voice running, just as set_mode starts it.
    if (mode_ == MODE_CLASSIC || mode_ == MODE_MIDI_MONO) {
        start_voice(0, 0, 48, 48.0f, 0.0f, 1.0f);
    }
}

void SynthCore::clear_states()
{
    for (Voice* v : voices_) {
        v->clear();
    }
    hp_.clear();
}

// Events stamped past the frames already rendered take effect now. Stamps of the next block count
// from position 0 again.
void SynthCore::end_block()
{
    dispatch_all();
    block_pos_ = 0;
}

int SynthCore::get_nbr_active_voices() const
{
    int n = 0;
    for (const Voice* v : voices_) {
        n += v->is_active() ? 1 : 0;
    }
    return n;
}

// Zeroes n stereo frames of out_pairs, then renders in segments that end at the next queued stamp.
// For example, with n = 64, block_pos_ 0 and one event stamped 20, frames 0..19 render, the event
// is dispatched, and frames 20..63 follow.
void SynthCore::process_voices(float* out_pairs, const float* in_pairs, int n, int at)
{
    std::memset(out_pairs, 0, static_cast<std::size_t>(n) * 2 * sizeof(float));
    int p = 0;
    while (p < n) {
        int len = n - p;
        while (!queue_.empty() && queue_.front_stamp() <= block_pos_) {
            const SynthEvent* ev = queue_.front();
            queue_.pop_front();
            dispatch(*ev);
        }
        // Every stamp still queued lies after block_pos_, so len is at least 1 and the loop always
        // advances.
        if (!queue_.empty()) {
            len = std::min(len, static_cast<int>(queue_.front_stamp() - block_pos_));
        }
        // Frames left before at + p reaches k_max_block.
        const int period_left = k_max_block - (at + p);
        // Active voices two at a time, side by side in one loop.
        Voice* waiting = nullptr;
        for (Voice* v : voices_) {
            if (!v->is_active()) {
                continue;
            }
            if (waiting == nullptr) {
                waiting = v;
            } else {
                Voice::process_pair(*waiting, *v, out_pairs + 2 * p, in_pairs + 2 * p, len, period_left);
                waiting = nullptr;
            }
        }
        // With an odd number of active voices, the one left over runs alone.
        if (waiting != nullptr) {
            waiting->process(out_pairs + 2 * p, in_pairs + 2 * p, len, period_left);
        }
        block_pos_ += len;
        p += len;
    }
    dsp::add_anti_denormal_pairs(out_pairs, n, at, k_max_block);
}
