#include "frame/vst2_plugin.h"

#include "basic/c_text.h"
#include "basic/bounded_text.h"
#include "contract/dsp_interface.h"
#include "contract/gui_interface.h"
#include "contract/host_dsp_interface.h"
#include "contract/host_gui_interface.h"
#include "contract/midi_receiver_interface.h"
#include "dsp/control_values.h"
#include "midi/midi_dev_sel_dispatcher.h"
#include "midi/midi_mgr.h"
#include "frame/vst2_win_editor.h"
#include "frame/vst2_midi.h"
#include "param/normalized_param_interface.h"
#include "preset/program_slot.h"
#include "sys/clock.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>
#include <thread>

namespace fxbase {

namespace {

constexpr std::int32_t k_host_automation = ParamPriority::k_host_automation;
constexpr std::int32_t k_host_program = ParamPriority::k_host_program;

// An editor slot with nothing to deliver: a NaN value, which no posted change carries.
constexpr std::uint64_t k_no_gui_update = ~std::uint64_t{0};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free, "editor slots must be lock-free on the audio thread");

constexpr std::uint32_t k_audio_running = 1;
constexpr std::uint32_t k_reconfiguring = 2;

void build_pin_table(int nbr_groups, const PinGroup& (DspInterface::*group)(int) const, const DspInterface& dsp,
                     std::vector<std::array<int, 2>>& table, int& nbr_chn)
{
    nbr_chn = 0;
    for (int g = 0; g < nbr_groups; ++g) {
        const int chn_in_group = (dsp.*group)(g).get_nbr_chn();
        std::array<int, 2> entry{nbr_chn++, -1};
        if (chn_in_group == 2) {
            entry[1] = nbr_chn++;
        }
        table.push_back(entry);
    }
}

}  // namespace

Vst2Plugin::Vst2Plugin(audioMasterCallback host, std::unique_ptr<DspInterface>&& dsp,
                       std::unique_ptr<GuiInterface>&& gui, void* dsp_object, const BankManager& bank,
                       VstInt32 unique_id)
    : AudioEffectX(host, bank.get_nbr_prog(), dsp->get_nbr_param()),
      bank_(bank),
      priorities_(dsp->get_nbr_param()),
      dsp_(std::move(dsp)),
      gui_(std::move(gui)),
      dsp_object_(dsp_object),
      nbr_param_(dsp_->get_nbr_param()),
      live_dirty_(new std::atomic<std::uint8_t>[static_cast<std::size_t>(nbr_param_)]),
      gui_pending_(new std::atomic<std::uint64_t>[static_cast<std::size_t>(nbr_param_)])
{
    if (bank_.get_nbr_prog() <= 0) {
        throw std::runtime_error("fxbase::Vst2Plugin::Vst2Plugin() : Empty program bank.");
    }
    for (int k = 0; k < nbr_param_; ++k) {
        live_dirty_[k].store(0, std::memory_order_relaxed);
        gui_pending_[k].store(k_no_gui_update, std::memory_order_relaxed);
    }
    int nbr_in = 0;
    int nbr_out = 0;
    build_pin_table(dsp_->get_nbr_in_groups(), &DspInterface::use_in_group, *dsp_, in_pins_, nbr_in);
    build_pin_table(dsp_->get_nbr_out_groups(), &DspInterface::use_out_group, *dsp_, out_pins_, nbr_out);
    setNumInputs(nbr_in);
    setNumOutputs(nbr_out);
    setUniqueID(unique_id);
    canProcessReplacing(true);
    canMono(dsp_->get_info_num("can_mono") != 0.0);
    isSynth(dsp_->get_info_str("plugin_category") == "instrument");
    reorder_.init(*dsp_);
    // Hosts offer the plug-in's own editor only when there is one (effFlagsHasEditor).
    if (gui_ != nullptr) {
        setEditor(new Vst2WinEditor(this, *gui_));
    }
    if (dsp_object_ != nullptr) {
        // The MIDI manager sets parameters through this object and plays notes into the
        // DSP's receiver; the host's stream is the first device component.
        midi_mgr_ = std::make_unique<MidiMgr>();
        midi_mgr_->set_dsp(dsp_.get(), dynamic_cast<MidiReceiverInterface*>(dsp_.get()));
        midi_mgr_->set_plugin_cmd(this);
        vst_midi_comp_ = std::make_unique<Vst2MidiDevSelComp>();
        vst_midi_comp_->set_plugin(this);
        midi_dispatcher_ = std::make_unique<MidiDevSelDispatcher>(*midi_mgr_);
        midi_dispatcher_->register_comp(vst_midi_comp_.get());
    }
}

void Vst2Plugin::adopt_bridges(std::unique_ptr<HostDspInterface> host_dsp, std::unique_ptr<HostGuiInterface> host_gui)
{
    host_dsp_ = std::move(host_dsp);
    host_gui_ = std::move(host_gui);
}

Vst2Plugin::~Vst2Plugin()
{
    // The editor object points at the product editor: it goes first, its window closed.
    if (AEffEditor* editor = getEditor(); editor != nullptr) {
        editor->close();
    }
    setEditor(nullptr);
    if (dsp_ != nullptr) {
        dsp_->deinit();
    }
    if (gui_ != nullptr) {
        gui_->deinit();
    }
    if (midi_dispatcher_ != nullptr) {
        midi_dispatcher_->close_all();
    }
    midi_dispatcher_.reset();
    vst_midi_comp_.reset();
    midi_mgr_.reset();
    dsp_.reset();
    gui_.reset();
}

NormalizedParamInterface* Vst2Plugin::use_host_param(VstInt32 host_index)
{
    if (host_index < 0 || host_index >= dsp_->get_nbr_param()) {
        return nullptr;
    }
    return dsp_->use_param(reorder_.to_internal(host_index));
}

// ---------------------------------------------------------------------------
// Programs and chunks. User-interface thread.

void Vst2Plugin::sync_current_program()
{
    if (cur_program_ < 0 || cur_program_ >= bank_.get_nbr_prog()) {
        return;
    }
    // The DSP's value, not a copy of what was written: a write that races with a program
    // change then ends up in the bank exactly when it ends up in the sound.
    ProgramSlot& slot = bank_.use_prog(cur_program_);
    for (int k = 0; k < nbr_param_; ++k) {
        if (live_dirty_[k].exchange(0, std::memory_order_acquire) != 0) {
            const NormalizedParamInterface* param = dsp_->use_param(k);
            if (param == nullptr) {
                continue;
            }
            if (k >= slot.get_nbr_param()) {
                slot.set_nbr_param(nbr_param_);
            }
            slot.set_param(k, param->get_norm_val());
        }
    }
}

const BankManager& Vst2Plugin::use_bank()
{
    sync_current_program();
    return bank_;
}

void Vst2Plugin::setProgram(VstInt32 program)
{
    if (program < 0 || program >= bank_.get_nbr_prog()) {
        return;
    }
    // The program left behind keeps the edits made to it.
    sync_current_program();
    cur_program_ = program;
    apply_program(bank_.use_prog(program), k_host_program, true, false);
    // The sound is now this program: the editor shows its name and stores it with a preset.
    dsp_->set_program_name(bank_.use_prog(program).get_name());
}

void Vst2Plugin::reapply_current_program()
{
    for (int k = 0; k < nbr_param_; ++k) {
        live_dirty_[k].store(0, std::memory_order_relaxed);
    }
    apply_program(bank_.use_prog(cur_program_), k_host_program, true, false);
    dsp_->set_program_name(bank_.use_prog(cur_program_).get_name());
}

void Vst2Plugin::setProgramName(const char* name)
{
    bank_.use_prog(cur_program_).set_name(name);
    dsp_->set_program_name(name);
}

void Vst2Plugin::getProgramName(char* name, std::size_t size)
{
    copy_text(name, size, bank_.use_prog(cur_program_).get_name().c_str());
}

bool Vst2Plugin::getProgramNameIndexed(VstInt32 /*category*/, VstInt32 index, char* text, std::size_t size)
{
    if (index < 0 || index >= bank_.get_nbr_prog()) {
        return false;
    }
    copy_text(text, size, bank_.use_prog(index).get_name().c_str());
    return true;
}

bool Vst2Plugin::copyProgram(VstInt32 destination)
{
    if (destination < 0 || destination >= bank_.get_nbr_prog()) {
        return false;
    }
    sync_current_program();
    if (destination != cur_program_) {
        bank_.use_prog(destination).copy_from(bank_.use_prog(cur_program_));
    }
    return true;
}

VstInt32 Vst2Plugin::getChunk(void** data, bool is_preset)
{
    sync_current_program();
    const basic::SerializableInterface& source =
        is_preset ? static_cast<const basic::SerializableInterface&>(bank_.use_prog(cur_program_)) : bank_;
    const std::size_t size = source.get_size();
    if (size > static_cast<std::size_t>(INT32_MAX)) {
        return 0;
    }
    chunk_.resize(size);
    if (size == 0 || source.write(chunk_.data()) != 0) {
        return 0;
    }
    *data = chunk_.data();
    return static_cast<VstInt32>(size);
}

// The host's bytes are checked against the size it gives, and a bank must keep the
// current program: anything else is refused before the bank changes.
VstInt32 Vst2Plugin::setChunk(void* data, VstInt32 size, bool is_preset)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    const auto length = static_cast<std::size_t>(size);
    if (is_preset) {
        ProgramSlot program;
        if (program.read(bytes, length) != 0) {
            return 0;
        }
        bank_.use_prog(cur_program_) = program;
    } else {
        BankManager bank;
        if (bank.read(bytes, length) != 0 || cur_program_ >= bank.get_nbr_prog()) {
            return 0;
        }
        bank_.swap(bank);
        effect_.numPrograms = bank_.get_nbr_prog();
    }
    reapply_current_program();
    return 1;
}

// ---------------------------------------------------------------------------
// Parameters

void Vst2Plugin::setParameter(VstInt32 index, float value)
{
    if (index >= 0 && index < dsp_->get_nbr_param()) {
        // The host's write holds the parameter until the hold time has passed.
        set_param_from(reorder_.to_internal(index), value, k_host_automation);
    }
}

float Vst2Plugin::getParameter(VstInt32 index)
{
    const NormalizedParamInterface* param = use_host_param(index);
    return param != nullptr ? param->get_norm_val() : 0.0f;
}

void Vst2Plugin::getParameterLabel(VstInt32 index, char* label, std::size_t size)
{
    if (const NormalizedParamInterface* param = use_host_param(index)) {
        param->get_unit(label, static_cast<int>(size));
    }
}

void Vst2Plugin::getParameterDisplay(VstInt32 index, char* text, std::size_t size)
{
    if (const NormalizedParamInterface* param = use_host_param(index)) {
        param->conv_real_to_text(text, static_cast<int>(size), param->get_real_val());
    }
}

void Vst2Plugin::getParameterName(VstInt32 index, char* text, std::size_t size)
{
    if (const NormalizedParamInterface* param = use_host_param(index)) {
        param->get_name(text, static_cast<int>(size));
    }
}

bool Vst2Plugin::canParameterBeAutomated(VstInt32 index)
{
    const NormalizedParamInterface* param = use_host_param(index);
    return param == nullptr || param->get_automation_level() <= get_automation_threshold();
}

bool Vst2Plugin::string2parameter(VstInt32 index, const char* text)
{
    if (text == nullptr) {
        return true;  // texts are understood
    }
    NormalizedParamInterface* param = use_host_param(index);
    if (param == nullptr) {
        return false;
    }
    bool ok = false;
    const double real = param->conv_text_to_real(text, ok);
    if (!ok) {
        return false;
    }
    const float norm = param->conv_real_to_norm(real);
    if (!std::isfinite(norm)) {
        return false;
    }
    setParameter(index, norm);
    return true;
}

bool Vst2Plugin::getParameterProperties(VstInt32 index, VstParameterProperties* properties)
{
    const NormalizedParamInterface* param = use_host_param(index);
    if (param == nullptr) {
        return false;
    }
    std::memset(properties, 0, sizeof(*properties));
    char name[sizeof(properties->label)] = {};
    param->get_name(name, static_cast<int>(sizeof(name)));
    copy_text(properties->label, name);
    copy_text(properties->shortLabel, name);
    if (param->is_discrete()) {
        const int a = dsp::round_half_up(param->conv_norm_to_real(0.0f));
        const int b = dsp::round_half_up(param->conv_norm_to_real(1.0f));
        if (std::abs(b - a) == 1) {
            properties->flags = kVstParameterIsSwitch;
        } else {
            properties->minInteger = std::min(a, b);
            properties->maxInteger = std::max(a, b);
            properties->flags = kVstParameterUsesIntegerMinMax;
        }
    } else {
        properties->flags = kVstParameterCanRamp;
    }
    return true;
}

// ---------------------------------------------------------------------------
// The command interface. Any thread unless noted; no locks.

bool Vst2Plugin::can_set_param(int index, std::int32_t priority)
{
    return priorities_.can_set(index, sys::get_time_s(), priority);
}

bool Vst2Plugin::claim_param(int index, std::int32_t priority)
{
    return priorities_.claim(index, sys::get_time_s(), priority);
}

void Vst2Plugin::release_param(int index, std::int32_t priority)
{
    priorities_.release(index, priority);
}

bool Vst2Plugin::set_param_from(int index, float value, std::int32_t priority)
{
    // A value outside 0..1 from a careless host is brought back into range; a NaN is refused.
    if (index < 0 || index >= nbr_param_ || std::isnan(value)) {
        return false;
    }
    value = std::clamp(value, 0.0f, 1.0f);
    if (!claim_param(index, priority)) {
        return false;
    }
    // The DSP first, the flag after: whoever sees the flag also sees the value.
    if (NormalizedParamInterface* param = dsp_->use_param(index)) {
        param->set_norm_and_notify(value);
    }
    live_dirty_[index].store(1, std::memory_order_release);
    post_gui(index, value, priority);
    return true;
}

bool Vst2Plugin::set_param_and_automate(int index, float value, std::int32_t priority)
{
    if (!set_param_from(index, value, priority)) {
        return false;
    }
    value = std::clamp(value, 0.0f, 1.0f);  // as set_param_from took it
    if (midi_mgr_ != nullptr) {
        midi_mgr_->send_param(0, index, value);
    }
    automate_host(reorder_.to_host(index), value);
    updateDisplay();
    return true;
}

// User-interface thread.
void Vst2Plugin::apply_program(const ProgramSlot& program, std::int32_t priority, bool release, bool automate)
{
    ProgramSlot& current = bank_.use_prog(cur_program_);
    if (&program != &current) {
        current.copy_from(program);
    }
    const int n = std::min(current.get_nbr_param(), nbr_param_);
    // The flags are cleared before the DSP takes the program: a concurrent write flagged
    // after this point is folded in later from the DSP, whichever value the DSP kept; one
    // flagged before it (seen by the exchange) reached the DSP before the program did.
    for (int k = 0; k < n; ++k) {
        live_dirty_[k].exchange(0, std::memory_order_acq_rel);
    }
    dsp_->load_program(current);
    for (int k = 0; k < n; ++k) {
        if (!claim_param(k, priority)) {
            continue;
        }
        const float value = current.get_param(k);
        post_gui(k, value, priority);
        if (midi_mgr_ != nullptr) {
            midi_mgr_->send_param(0, k, value);
        }
        if (automate) {
            automate_host(reorder_.to_host(k), value);
        }
        if (release) {
            release_param(k, priority);
        }
    }
    deliver_gui_updates();
    updateDisplay();
}

// ---------------------------------------------------------------------------
// The editor's updates. post_gui on any thread; the rest on the user-interface thread.

void Vst2Plugin::post_gui(int index, float value, std::int32_t priority)
{
    if (gui_ == nullptr || std::isnan(value)) {
        return;
    }
    const std::uint64_t packed = (std::uint64_t{static_cast<std::uint32_t>(priority)} << 32)
                                 | std::bit_cast<std::uint32_t>(value);
    gui_pending_[index].store(packed, std::memory_order_release);
}

void Vst2Plugin::deliver_gui_updates()
{
    if (gui_ == nullptr) {
        return;
    }
    for (int k = 0; k < nbr_param_; ++k) {
        const std::uint64_t packed = gui_pending_[k].exchange(k_no_gui_update, std::memory_order_acquire);
        if (packed != k_no_gui_update) {
            const float value = std::bit_cast<float>(static_cast<std::uint32_t>(packed));
            gui_->param_changed(k, value, static_cast<std::int32_t>(static_cast<std::uint32_t>(packed >> 32)));
        }
    }
    if (const float bpm = gui_tempo_.exchange(0.0f, std::memory_order_acquire); bpm > 0.0f) {
        gui_->show_tempo(bpm);
    }
}

VstIntPtr Vst2Plugin::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    if (opcode == effEditIdle) {
        deliver_gui_updates();
    }
    return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
}

// ---------------------------------------------------------------------------
// Set-up calls. User-interface thread.

// A rate outside the DSP's range (0, negative, absurd, NaN from a careless host) would
// break its filters: NaN is ignored, anything else is held inside the range. Hosts may
// change the rate without suspending, even while audio runs: the DSP then takes it at
// the next resume.
void Vst2Plugin::setSampleRate(float sample_rate)
{
    if (std::isnan(sample_rate)) {
        return;
    }
    const double rate = std::min(std::max(static_cast<double>(sample_rate), dsp_->get_min_sample_freq()),
                                 dsp_->get_max_sample_freq());
    AudioEffectX::setSampleRate(static_cast<float>(rate));
    pending_rate_ = rate;
    if (!resumed_) {
        apply_pending_rate();
    }
}

void Vst2Plugin::apply_pending_rate()
{
    if (pending_rate_ <= 0.0) {
        return;
    }
    // Close the gate; a process call already inside finishes first (only a host that
    // resumes during processing makes this wait, and then for one block at most).
    if ((audio_gate_.fetch_or(k_reconfiguring, std::memory_order_acq_rel) & k_audio_running) != 0) {
        while ((audio_gate_.load(std::memory_order_acquire) & k_audio_running) != 0) {
            std::this_thread::yield();
        }
    }
    dsp_->set_sample_freq(pending_rate_);
    dsp_->refresh_after_reset();
    pending_rate_ = 0.0;
    audio_gate_.fetch_and(~k_reconfiguring, std::memory_order_release);
}

void Vst2Plugin::suspend()
{
    resumed_ = false;
    std::vector<std::uint8_t>().swap(chunk_);
    dsp_->refresh_after_reset();
}

void Vst2Plugin::resume()
{
    chunk_.clear();
    update_automation_threshold();
    apply_pending_rate();
    resumed_ = true;
    dsp_->refresh_after_reset();
    if (dsp_object_ != nullptr) {
        wantEvents(1);
    }
}

// The threshold admits the lowest automation levels whose parameters fit in the count
// the host can automate.
void Vst2Plugin::update_automation_threshold()
{
    const VstInt32 n = getNumAutomatableParameters();
    if (n <= 0) {
        return;
    }
    std::map<int, int> per_level;
    for (int k = 0; k < dsp_->get_nbr_param(); ++k) {
        if (const NormalizedParamInterface* param = dsp_->use_param(k)) {
            ++per_level[param->get_automation_level()];
        }
    }
    int total = 0;
    bool found = false;
    int threshold = 0;
    for (const auto& [level, count] : per_level) {
        total += count;
        if (total > n) {
            break;
        }
        threshold = level;
        found = true;
    }
    if (found) {
        automation_threshold_.store(threshold, std::memory_order_relaxed);
    }
}

// ---------------------------------------------------------------------------
// Audio thread: no allocation, no lock, no exception.

bool Vst2Plugin::enter_audio()
{
    if ((audio_gate_.fetch_or(k_audio_running, std::memory_order_acq_rel) & k_reconfiguring) == 0) {
        return true;
    }
    audio_gate_.fetch_and(~k_audio_running, std::memory_order_release);
    return false;
}

void Vst2Plugin::leave_audio()
{
    audio_gate_.fetch_and(~k_audio_running, std::memory_order_release);
}

void Vst2Plugin::process_block(float** inputs, float** outputs, VstInt32 frames, bool adding)
{
    if (!enter_audio()) {
        // The DSP is being given a new rate: this block is silence (replacing) or adds nothing.
        if (!adding && outputs != nullptr && frames > 0) {
            for (VstInt32 c = 0; c < effect_.numOutputs; ++c) {
                if (outputs[c] != nullptr) {
                    std::fill_n(outputs[c], frames, 0.0f);
                }
            }
        }
        return;
    }
    if (HostDspInterface* host_dsp = dsp_->get_host_dsp()) {
        HostTempo tempo;
        tempo.wanted = true;
        host_dsp->get_tempo(tempo);
        const auto bpm = static_cast<float>(tempo.tempo);
        // A host that reports a tempo of 0 or less (or none at all) leaves the last one.
        if (!tempo.failed && tempo.wanted && bpm > 0.0f && std::isfinite(bpm) && bpm != last_tempo_) {
            dsp_->set_tempo(bpm);
            if (gui_ != nullptr) {
                gui_tempo_.store(bpm, std::memory_order_release);
            }
            last_tempo_ = bpm;
        }
    }
    // The system MIDI input drains into the DSP and the host gets last block's MIDI output.
    if (midi_mgr_ != nullptr) {
        midi_mgr_->begin_block();
    }
    if (adding) {
        dsp_->process_adding(outputs, inputs, frames);
    } else {
        dsp_->process_replacing(outputs, inputs, frames);
    }
    if (midi_mgr_ != nullptr) {
        midi_mgr_->end_block();
    }
    leave_audio();
}

void Vst2Plugin::process(float** inputs, float** outputs, VstInt32 sample_frames)
{
    process_block(inputs, outputs, sample_frames, true);
}

void Vst2Plugin::processReplacing(float** inputs, float** outputs, VstInt32 sample_frames)
{
    process_block(inputs, outputs, sample_frames, false);
}

VstInt32 Vst2Plugin::processEvents(VstEvents* events)
{
    // Events are decoded when the host's MIDI input is the open input; either way they
    // are taken.
    if (midi_mgr_ != nullptr && vst_midi_comp_ != nullptr) {
        if (Vst2MidiIn* in = vst_midi_comp_->get_input(); in != nullptr) {
            in->process_events(events);
        }
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Pins

int Vst2Plugin::get_input_channel(int group, int chn) const
{
    return group >= 0 && group < static_cast<int>(in_pins_.size()) && chn >= 0 && chn < 2 ? in_pins_[group][chn] : -1;
}

int Vst2Plugin::get_output_channel(int group, int chn) const
{
    return group >= 0 && group < static_cast<int>(out_pins_.size()) && chn >= 0 && chn < 2 ? out_pins_[group][chn]
                                                                                            : -1;
}

bool Vst2Plugin::get_pin_properties(const PinTable& table, bool input, VstInt32 index, VstPinProperties* properties)
{
    for (std::size_t g = 0; g < table.size(); ++g) {
        for (int c = 0; c < 2; ++c) {
            if (table[g][c] != index || index < 0) {
                continue;
            }
            const PinGroup& group = input ? dsp_->use_in_group(static_cast<int>(g))
                                          : dsp_->use_out_group(static_cast<int>(g));
            properties->flags = kVstPinIsActive | (group.get_nbr_chn() == 2 ? kVstPinIsStereo : 0);
            copy_text(properties->label, group.get_chn_name(c).c_str());
            return true;
        }
    }
    return false;
}

bool Vst2Plugin::getInputProperties(VstInt32 index, VstPinProperties* properties)
{
    return get_pin_properties(in_pins_, true, index, properties);
}

bool Vst2Plugin::getOutputProperties(VstInt32 index, VstPinProperties* properties)
{
    return get_pin_properties(out_pins_, false, index, properties);
}

// ---------------------------------------------------------------------------
// Identity

VstPlugCategory Vst2Plugin::getPlugCategory()
{
    const std::string category = dsp_->get_info_str("plugin_category");
    if (category.empty() || category == "effect" || category == "hybrid") {
        return kPlugCategEffect;
    }
    if (category == "instrument") {
        return kPlugCategSynth;
    }
    if (category == "analyser") {
        return kPlugCategAnalysis;
    }
    return kPlugCategUnknown;
}

bool Vst2Plugin::getEffectName(char* name, std::size_t size)
{
    copy_text(name, size, dsp_->get_info_str("plugin_name").c_str());
    return true;
}

bool Vst2Plugin::getVendorString(char* text, std::size_t size)
{
    copy_text(text, size, k_vendor);
    return true;
}

bool Vst2Plugin::getProductString(char* text, std::size_t size)
{
    const std::string product = std::string(k_vendor) + " " + dsp_->get_info_str("plugin_name") + " "
                                + basic::fixed_text(dsp_->get_info_num("plugin_version"), 2);
    copy_text(text, size, product.c_str());
    return true;
}

VstInt32 Vst2Plugin::getVendorVersion()
{
    // Version a.bc as the nibbles a, b, c. The version is rounded to hundredths once and
    // split in integers: splitting the fraction in floating point turns 1.2 into 1.19.
    const double v = dsp_->get_info_num("plugin_version");
    if (!(v >= 0.0 && v < 1.0e6)) {
        return 0;
    }
    const long hundredths = std::lround(v * 100.0);
    const long a = hundredths / 100;
    const long b = hundredths / 10 % 10;
    const long c = hundredths % 10;
    return static_cast<VstInt32>(a * 256 + b * 16 + c);
}

VstInt32 Vst2Plugin::canDo(const char* text)
{
    if (std::strcmp(text, "receiveVstTimeInfo") == 0) {
        return 1;
    }
    for (const char* midi : {"sendVstMidiEvent", "sendVstEvents", "receiveVstMidiEvent", "receiveVstEvents"}) {
        if (std::strcmp(text, midi) == 0) {
            return midi_mgr_ != nullptr ? 1 : -1;
        }
    }
    return 0;
}

std::string Vst2Plugin::get_plugin_dir()
{
    const char* dir = getDirectory();
    return dir != nullptr ? dir : "";
}

}  // namespace fxbase
