#include "dsp/kestrel_dsp.h"

#include "dsp/denormal_guard.h"
#include "dsp/frame_pairs.h"
#include "contract/host_dsp_interface.h"
#include "midi/midi_mgr.h"
#include "preset/program_slot.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double k_default_tempo = 120.0;
constexpr int k_nrpn_kind = 99;

bool same_key(const char* key, const char* name)
{
    return key != nullptr && std::strcmp(key, name) == 0;
}

}  // namespace

KestrelDsp::KestrelDsp() : comb_(synth_)
{
    // Room for any program name, so that taking one on a host's program change (which
    // some hosts send from their audio thread) never allocates.
    program_name_.reserve(fxbase::ProgramSlot::k_name_field_size);
}

int KestrelDsp::init()
{
    get_time_base().set_unit_mode(fxbase::TimeBase::UNIT_BEATS);

    tempo_.init_param(k_default_tempo, 0, get_time_base());
    register_param(tempo_);
    tempo_.set_listener(&tempo_flag_);

    int ret = comb_.create_params(*this);
    if (ret == 0) {
        ret = disto_.create_params(*this);
    }
    if (ret == 0) {
        ret = filter_.create_params(*this);
    }
    if (ret != 0) {
        return ret;
    }
    if (host_dsp_ != nullptr) {
        tempo_.set_host_sync(host_dsp_->get_info_num("can_tempo") != 0.0);
        if (fxbase::MidiMgr* mgr = host_dsp_->get_midi_mgr(); mgr != nullptr) {
            if (mgr->get_dsp() == nullptr) {
                mgr->set_dsp(this, this);
            }
            // Options and the default map under the plug-in's name; the LFO items jump
            // their LFO's phase from the NRPN of the same number.
            mgr->set_options_name(get_info_str("plugin_name"));
            mgr->read_options();
            mgr->set_nbr_lfo(k_nbr_lfo);
            mgr->reset_map();
            for (int item = k_nbr_param; item < k_nbr_param + k_nbr_lfo; ++item) {
                mgr->bind(item, k_nrpn_kind, item);
            }
        }
    }
    init_settings(host_dsp_);
    set_sample_freq(fs_);
    return finish_registration();
}

void KestrelDsp::set_default_state()
{
    tempo_.set_real_and_notify(k_default_tempo);
    comb_.set_defaults();
    disto_.set_defaults();
    filter_.set_defaults();
}

void KestrelDsp::deinit()
{
    filter_.release();
    disto_.release();
    comb_.release();
}

void KestrelDsp::set_sample_freq(double fs)
{
    // A rate the engine cannot run at keeps the previous one.
    if (!(fs > 0.0) || !std::isfinite(fs)) {
        return;
    }
    fs_ = static_cast<float>(fs);
    synth_.set_sample_rate(fs_);
    comb_.set_sample_rate(fs_);
    filter_.set_sample_rate(fs_);
    disto_.set_sample_rate(fs_);
}

fxbase::NormalizedParamInterface* KestrelDsp::use_param(int index)
{
    return use_registered(index);
}

FullLfoParamBase& KestrelDsp::use_lfo(int k)
{
    if (k < CombStage::k_nbr_lfo) {
        return comb_.use_lfo(k);
    }
    if (k == CombStage::k_nbr_lfo) {
        return disto_.use_lfo();
    }
    return filter_.use_lfo(k - CombStage::k_nbr_lfo - 1);
}

void KestrelDsp::set_lfo_phase(int item, float value)
{
    const int k = item - k_nbr_param;
    if (k < 0 || k >= k_nbr_lfo) {
        return;
    }
    if (value == 1.0f) {
        value = 0.0f;
    }
    // Outside data: keep the phase request inside one period.
    if (!(value >= 0.0f && value < 1.0f)) {
        value = 0.0f;
    }
    use_lfo(k).set_phase(value);
}

double KestrelDsp::get_info_num(const char* key) const
{
    if (same_key(key, "can_mono")) {
        return 1.0;
    }
    if (same_key(key, "plugin_version")) {
        return 1.0;
    }
    return 0.0;
}

std::string KestrelDsp::get_info_str(const char* key) const
{
    if (same_key(key, "plugin_name")) {
        return "Kestrel";
    }
    if (same_key(key, "plugin_category")) {
        return "effect";
    }
    if (same_key(key, "manufacturer")) {
        return "Tessarine";
    }
    return std::string();
}

void KestrelDsp::refresh_after_reset()
{
    reset_pending_.store(1, std::memory_order_release);
    if (host_dsp_ != nullptr) {
        tempo_.set_host_sync(host_dsp_->get_info_num("can_tempo") != 0.0);
    }
}

void KestrelDsp::set_tempo(float bpm)
{
    // Folding a tempo of 0, a negative or a non-finite one would never end.
    if (!(bpm > 0.0f) || !std::isfinite(bpm)) {
        return;
    }
    double t = bpm;
    while (t < 60.0) {
        t *= 2.0;
    }
    while (t > 240.0) {
        t *= 0.5;
    }
    get_time_base().set_tempo(t);
    tempo_.update();
}

int KestrelDsp::load_program(const fxbase::ProgramSlot& program)
{
    const int n = std::min(program.get_nbr_param(), get_nbr_registered());
    for (int k = 0; k < std::min(n, k_nbr_param); ++k) {
        fxbase::NormalizedParamInterface* param = use_registered(k);
        const float x = program.get_param(k);
        if (param != nullptr && x != param->get_norm_val()) {
            param->set_norm_and_notify(x);
        }
    }
    return 0;
}

int KestrelDsp::store_program(fxbase::ProgramSlot& program) const
{
    program.set_nbr_param(k_nbr_param);
    for (int k = 0; k < k_nbr_param; ++k) {
        const fxbase::NormalizedParamInterface* param = use_registered(k);
        program.set_param(k, param != nullptr ? param->get_norm_val() : 0.0f);
    }
    return 0;
}

void KestrelDsp::process_replacing(float** outputs, float** inputs, int nbr_frames)
{
    adding_ = false;
    process_block(outputs, inputs, nbr_frames);
}

void KestrelDsp::process_adding(float** outputs, float** inputs, int nbr_frames)
{
    adding_ = true;
    process_block(outputs, inputs, nbr_frames);
}

void KestrelDsp::process_block(float** outputs, float** inputs, int nbr_frames)
{
    const dsp::DenormalGuard denormal_guard;
    const int total = std::max(nbr_frames, 0);
    const bool have_pins = outputs != nullptr && inputs != nullptr && outputs[0] != nullptr &&
                           inputs[0] != nullptr;

    if (reset_pending_.exchange(0, std::memory_order_acq_rel) != 0) {
        if (tempo_flag_.test_and_clear()) {
            refresh_all();
        }
        synth_.reset();
        comb_.reset();
        disto_.reset();
        filter_.reset();
        grid_pos_ = 0;
    }

    bool right_in = true;
    bool right_out = true;
    if (host_dsp_ != nullptr) {
        right_in = host_dsp_->is_input_connected(0, 1);
        right_out = host_dsp_->is_output_connected(0, 1);
    }
    right_in = right_in && have_pins && inputs[1] != nullptr;
    right_out = right_out && have_pins && outputs[1] != nullptr;

    // The call runs in parts that end at the grid's sub-block boundaries or at its own
    // end; the control-rate values move at each sub-block start only.
    int p = 0;
    while (p < total) {
        const int at = grid_pos_;
        const int n = std::min(total - p, k_max_sub_block - at);
        if (at == 0) {
            if (tempo_flag_.test_and_clear()) {
                refresh_all();
            }
            comb_.update(k_max_sub_block);
            filter_.update(k_max_sub_block);
            disto_.update(k_max_sub_block);
        }
        if (have_pins) {
            const float* in_l = inputs[0] + p;
            const float* in_r = right_in ? inputs[1] + p : in_l;
            if (right_out) {
                dsp::interleave_finite(in_frames_, in_l, in_r, n);
                run_path(2, outputs[0] + p, outputs[1] + p, at, n);
            } else {
                // Mono: the average of two connected inputs, in both lanes.
                for (int i = 0; i < n; ++i) {
                    const float x = right_in ? (in_l[i] + in_r[i]) * 0.5f : in_l[i];
                    in_frames_[2 * i] = x;
                    in_frames_[2 * i + 1] = x;
                }
                dsp::zero_non_finite(in_frames_, n);
                run_path(1, outputs[0] + p, nullptr, at, n);
            }
        }
        grid_pos_ = (at + n) % k_max_sub_block;
        p += n;
    }

    synth_.end_block();
}

void KestrelDsp::run_path(int nbr_chn, float* out_l, float* out_r, int at, int n)
{
    filter_.set_nbr_chn(nbr_chn);
    synth_.process_voices(out_frames_, in_frames_, n, at);
    switch (filter_.get_type()) {
    case FilterStage::TYPE_BP:
        run_output_chain<FilterStage::TYPE_BP>(at, n);
        break;
    case FilterStage::TYPE_HP:
        run_output_chain<FilterStage::TYPE_HP>(at, n);
        break;
    case FilterStage::TYPE_PEAK:
        run_output_chain<FilterStage::TYPE_PEAK>(at, n);
        break;
    default:
        run_output_chain<FilterStage::TYPE_LP>(at, n);
        break;
    }
    // The input is finite, but a state may still run off (a finite input near the float
    // limit): the recursive states start from silence again rather than stay poisoned.
    if (dsp::deinterleave_finite(out_l, out_r, out_frames_, n, adding_)) {
        synth_.clear_states();
        filter_.clear_sections();
    }
}

// The voices' high-pass, the distortion and the output filter sections in one pass over
// the sub-block, two frames per step: the three recurrences overlap instead of each
// waiting out the others' latency. Each stage's arithmetic is its own (the same as its
// process), in the same order. The steps that take the output filter's anti-denormal
// offset, start the pipeline or end on an odd frame are few: they run apart from the
// plain steps, which then carry no checks.
template <int Type>
void KestrelDsp::run_output_chain(int at, int n)
{
    if (disto_.is_gain_steady()) {
        run_output_chain<Type, true>(at, n);
    } else {
        run_output_chain<Type, false>(at, n);
    }
}

template <int Type, bool SteadyGain>
void KestrelDsp::run_output_chain(int at, int n)
{
    if (n <= 0) {
        return;
    }
    float* const frames = out_frames_;
    dsp::BiquadLanes hp = synth_.begin_output_filter();
    DistoStage::Shaper shaper = disto_.begin(at);
    dsp::Svf4 sections = filter_.begin_sections();
    dsp::SvfPipeline<Type> pipe(sections);
    // The output filter's anti-denormal offset, added to its input at frames 0 and 32 of
    // the sub-block (-1: not in this part).
    const int start = (at == 0) ? 0 : -1;
    const int half = (k_max_sub_block / 2 >= at && k_max_sub_block / 2 < at + n) ? k_max_sub_block / 2 - at : -1;
    const dsp::V4f offset0{1e-20f * 5.0f, 1e-20f * 5.0f, 0.0f, 0.0f};
    const dsp::V4f offset_half{-(1e-20f * 3.0f), -(1e-20f * 3.0f), 0.0f, 0.0f};

    // Frames i and i + 1 (when there) through the high-pass and the shaper.
    const auto shape = [&](int i, bool pair) __attribute__((always_inline)) {
        const dsp::V4f a = hp.step(dsp::load_frame(frames + 2 * i));
        const dsp::V4f b = pair ? hp.step(dsp::load_frame(frames + 2 * i + 2)) : dsp::V4f{};
        return shaper.step2<SteadyGain>(dsp::join(a, b));
    };
    // Any step: frames i and i + 1 (when there) with their offsets.
    const auto step = [&](int i) __attribute__((always_inline)) {
        const bool pair = i + 1 < n;
        const dsp::V4f shaped = shape(i, pair);
        dsp::V4f x0 = shaped;
        dsp::V4f x1 = dsp::high_half(shaped);
        if (i == start) {
            x0 += offset0;
        }
        if (i == half) {
            x0 += offset_half;
        } else if (i + 1 == half) {
            x1 += offset_half;
        }
        if (i == 0) {
            pipe.first(x0);
        } else {
            dsp::store_frame(frames + 2 * i - 2, pipe.next(x0));
        }
        if (pair) {
            dsp::store_frame(frames + 2 * i, pipe.next(x1));
        }
    };
    // A plain step: frames i >= 2 and i + 1 < n, no offset; the outputs of frames i − 1
    // and i in one store.
    const auto plain = [&](int i) __attribute__((always_inline)) {
        const dsp::V4f shaped = shape(i, true);
        const dsp::V4f y0 = pipe.next(shaped);
        const dsp::V4f y1 = pipe.next(dsp::high_half(shaped));
        dsp::store4(frames + 2 * i - 2, dsp::join(y0, y1));
    };

    step(0);
    int i = 2;
    const auto plain_until = [&](int end) __attribute__((always_inline)) {
        for (; i + 2 <= end; i += 2) {
            plain(i);
        }
    };
    // The step that holds frame `half` (past the first).
    const int offset_step = half & ~1;
    if (offset_step >= 2) {
        plain_until(offset_step);
        step(i);
        i += 2;
    }
    plain_until(n);
    if (i < n) {
        step(i);  // the odd last frame
    }
    dsp::store_frame(frames + 2 * n - 2, pipe.last());
    synth_.end_output_filter(hp);
    filter_.finish(sections, frames, at, n);
}

int KestrelDsp::set_time_stamp(long offset)
{
    synth_.set_event_time(offset);
    return 0;
}

int KestrelDsp::note_on(int chn, int note, float pitch, float glide_time, float velocity, unsigned char flag)
{
    synth_.note_on(chn, note, pitch, glide_time, velocity, flag);
    return 0;
}

int KestrelDsp::note_off(int chn, int note, float velocity)
{
    synth_.note_off(chn, note, velocity);
    return 0;
}

int KestrelDsp::note_pressure(int chn, int note, float level)
{
    synth_.note_level(chn, note, level);
    return 0;
}

int KestrelDsp::pitch_bend(int chn, float semitones)
{
    synth_.chn_pitch(chn, semitones);
    return 0;
}
