#pragma once
// The VST 2.0 adapter: turns the host's dispatcher, parameter and process calls into
// calls on the plug-in's own objects (the DSP through DspInterface, the editor through
// GuiInterface, the host program bank, the parameter arbitration and order), and is the
// command interface through which those objects change parameters.
//
// Threads: process/processReplacing on the audio thread; setParameter/getParameter on
// any thread; the other dispatcher calls on the user-interface thread. The host program
// bank is touched by the user-interface thread only: parameter writes from other threads
// mark their parameter in a fixed array of atomic flags, and the DSP's values of the
// marked ones are folded into the current program when that thread next reads or
// replaces the bank. The editor is called on the user-interface thread only: changes
// from other threads wait in per-parameter atomic slots (and one for the host tempo)
// until deliver_gui_updates drains them. A new sample rate reaches the DSP at the next
// resume, never while a process call runs.

#include "frame/audio_effect_x.h"
#include "contract/dsp_interface.h"
#include "contract/gui_interface.h"
#include "contract/host_dsp_interface.h"
#include "contract/host_gui_interface.h"
#include "contract/plugin_cmd_interface.h"
#include "param/param_priority_list.h"
#include "param/param_reorder.h"
#include "preset/bank_manager.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fxbase {

class MidiDevSelDispatcher;
class MidiMgr;
class NormalizedParamInterface;
class Vst2MidiDevSelComp;

class Vst2Plugin : public AudioEffectX, public PluginCmdInterface {
public:
    static constexpr int k_no_threshold = 999999999;
    static constexpr const char* k_vendor = "Tessarine";

    // Takes ownership of `dsp` (not null) and `gui` (may be null; with one, the host is
    // offered the plug-in's editor, effFlagsHasEditor); when construction
    // throws, whatever was not taken yet stays with the caller. `dsp_object` non-null means
    // MIDI support is wanted. The bank (not empty) is copied: its program count is the host's.
    Vst2Plugin(audioMasterCallback host, std::unique_ptr<DspInterface>&& dsp, std::unique_ptr<GuiInterface>&& gui,
               void* dsp_object, const BankManager& bank, VstInt32 unique_id);
    // effEditIdle first delivers the pending editor updates, then reaches the editor.
    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;
    // deinit of DSP and editor, then the DSP and the editor are deleted.
    ~Vst2Plugin() override;

    // ---- host calls (see AudioEffect/AudioEffectX for threads)
    void setProgram(VstInt32 program) override;
    void setProgramName(const char* name) override;
    void getProgramName(char* name, std::size_t size) override;
    void getParameterLabel(VstInt32 index, char* label, std::size_t size) override;
    void getParameterDisplay(VstInt32 index, char* text, std::size_t size) override;
    void getParameterName(VstInt32 index, char* text, std::size_t size) override;
    void setSampleRate(float sample_rate) override;
    void suspend() override;
    void resume() override;
    VstInt32 getChunk(void** data, bool is_preset) override;
    VstInt32 setChunk(void* data, VstInt32 size, bool is_preset) override;
    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    void process(float** inputs, float** outputs, VstInt32 sample_frames) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sample_frames) override;
    VstInt32 processEvents(VstEvents* events) override;
    bool canParameterBeAutomated(VstInt32 index) override;
    bool string2parameter(VstInt32 index, const char* text) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text, std::size_t size) override;
    bool copyProgram(VstInt32 destination) override;
    bool getInputProperties(VstInt32 index, VstPinProperties* properties) override;
    bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override;
    VstPlugCategory getPlugCategory() override;
    bool getEffectName(char* name, std::size_t size) override;
    bool getVendorString(char* text, std::size_t size) override;
    bool getProductString(char* text, std::size_t size) override;
    VstInt32 getVendorVersion() override;
    VstInt32 canDo(const char* text) override;
    bool getParameterProperties(VstInt32 index, VstParameterProperties* properties) override;
    bool keysRequired() override { return true; }

    // ---- PluginCmdInterface (internal indices)
    bool can_set_param(int index, std::int32_t priority) override;
    bool claim_param(int index, std::int32_t priority) override;
    void release_param(int index, std::int32_t priority) override;
    bool set_param_from(int index, float value, std::int32_t priority) override;
    bool set_param_and_automate(int index, float value, std::int32_t priority) override;
    void apply_program(const ProgramSlot& program, std::int32_t priority, bool release, bool automate) override;

    // ---- the editor's side. User-interface thread (the editor's idle or timer).
    // Hands the parameter changes and the host tempo that arrived since the last call to
    // the editor: the newest value of each changed parameter with its source's priority.
    void deliver_gui_updates();

    // ---- for the entry, the bridges and tests
    // Keeps the bridges alive until the DSP and the editor are gone.
    void adopt_bridges(std::unique_ptr<HostDspInterface> host_dsp, std::unique_ptr<HostGuiInterface> host_gui);
    DspInterface& use_dsp() { return *dsp_; }
    GuiInterface* get_gui() const { return gui_.get(); }
    ParamReorder& use_reorder() { return reorder_; }
    // The MIDI objects, present when a DSP object was given; null otherwise.
    MidiMgr* get_midi_mgr() const { return midi_mgr_.get(); }
    MidiDevSelDispatcher* get_midi_dispatcher() const { return midi_dispatcher_.get(); }
    Vst2MidiDevSelComp* get_vst_midi_comp() const { return vst_midi_comp_.get(); }
    // The host program bank, with the pending parameter writes folded in. User-interface thread.
    const BankManager& use_bank();
    // The host channel of channel `chn` of input (output) pin group `group`, or -1.
    int get_input_channel(int group, int chn) const;
    int get_output_channel(int group, int chn) const;
    int get_automation_threshold() const { return automation_threshold_.load(std::memory_order_relaxed); }
    // The plug-in's directory (no trailing separator); may be empty.
    virtual std::string get_plugin_dir();

    // Below the plug-in's directory, where the editor's dialogs start.
    std::string settings_subdir;

private:
    using PinTable = std::vector<std::array<int, 2>>;

    int get_nbr_param() const { return nbr_param_; }
    NormalizedParamInterface* use_host_param(VstInt32 host_index);
    void process_block(float** inputs, float** outputs, VstInt32 frames, bool adding);
    void update_automation_threshold();
    // Folds the parameter writes since the last program change into the current program.
    void sync_current_program();
    // Any thread: parameter `index` took `value` from `priority`, for the editor.
    void post_gui(int index, float value, std::int32_t priority);
    // User-interface thread: the rate set while audio ran, to the DSP (no process call
    // runs meanwhile).
    void apply_pending_rate();
    // Audio thread: false while the user-interface thread reconfigures the DSP; then the
    // block is skipped. leave_audio after every true.
    bool enter_audio();
    void leave_audio();
    // Applies the current program as a host program change does, dropping pending writes.
    void reapply_current_program();
    bool get_pin_properties(const PinTable& table, bool input, VstInt32 index, VstPinProperties* properties);

    BankManager bank_;
    ParamPriorityList priorities_;
    std::unique_ptr<HostDspInterface> host_dsp_;
    std::unique_ptr<HostGuiInterface> host_gui_;
    std::unique_ptr<DspInterface> dsp_;
    std::unique_ptr<GuiInterface> gui_;
    void* dsp_object_;
    int nbr_param_;
    // Per parameter: set (release) by set_param_from after it wrote the DSP's value, so
    // the DSP's value is newer than the bank's copy of the current program.
    std::unique_ptr<std::atomic<std::uint8_t>[]> live_dirty_;
    // Per parameter: the newest change not yet given to the editor (value bits and
    // priority in one word, so that the pair never tears), or k_no_gui_update.
    std::unique_ptr<std::atomic<std::uint64_t>[]> gui_pending_;
    std::atomic<float> gui_tempo_{0.0f};  // a host tempo not yet shown; 0: none
    std::atomic<int> automation_threshold_{k_no_threshold};
    float last_tempo_ = 0.0f;  // audio thread only
    // The process gate: k_audio_running while a process call runs, k_reconfiguring while the
    // user-interface thread hands the DSP a new rate.
    std::atomic<std::uint32_t> audio_gate_{0};
    double pending_rate_ = 0.0;  // user-interface thread; 0: none
    bool resumed_ = false;       // user-interface thread: between resume and suspend
    PinTable in_pins_;
    PinTable out_pins_;
    ParamReorder reorder_;
    std::vector<std::uint8_t> chunk_;
    // Torn down explicitly in the destructor: dispatcher, host component, manager.
    std::unique_ptr<MidiMgr> midi_mgr_;
    std::unique_ptr<Vst2MidiDevSelComp> vst_midi_comp_;
    std::unique_ptr<MidiDevSelDispatcher> midi_dispatcher_;
};

}  // namespace fxbase
