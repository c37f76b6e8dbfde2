#pragma once
// The host side of one VST 2.0 plug-in instance: the host callback with the answers a
// DAW gives, a running transport, and the dispatcher calls a host makes, wrapped. Used
// by kestrel-render and by the host-level tests; platform-free.

#include "frame/vst2_abi.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace host {

// What the host answers; tests change it to play other hosts.
struct HostBehaviour {
    VstIntPtr version = 2400;  // audioMasterVersion
    bool time_info = true;  // answer audioMasterGetTime with a record
    VstInt32 automatable_params = 0;  // audioMasterGetNumAutomatableParameters (0: no limit)
    VstInt32 parameter_quantization = 0;  // audioMasterGetParameterQuantization
};

class Vst2Host {
public:
    explicit Vst2Host(HostBehaviour behaviour = {});
    // Suspends and closes the instance when one is open.
    ~Vst2Host();
    Vst2Host(const Vst2Host&) = delete;
    Vst2Host& operator=(const Vst2Host&) = delete;

    // Makes one instance through the library's entry. Answers 0; -1 when the entry
    // answered null; -2 when the record is not an effect (wrong magic). `directory` is
    // what audioMasterGetDirectory answers.
    int open(VstPluginEntryProc entry, const std::string& directory = {});
    // effMainsChanged 0 if resumed, then effClose. The record is gone afterwards.
    void close();

    AEffect* effect() const { return effect_; }
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f);

    // ---- set-up, in the order a host does it: rate and block size while suspended, then resume.
    void set_sample_rate(double rate);
    void set_block_size(VstInt32 frames);
    void resume();
    void suspend();
    bool is_resumed() const { return resumed_; }
    // The transport's tempo in beats per minute (120 until set).
    void set_tempo(double bpm) { tempo_ = bpm; }
    double sample_rate() const { return sample_rate_; }
    VstInt32 block_size() const { return block_size_; }

    // ---- the plug-in's answers
    VstInt32 num_programs() const { return effect_ != nullptr ? effect_->numPrograms : 0; }
    VstInt32 num_params() const { return effect_ != nullptr ? effect_->numParams : 0; }
    VstInt32 num_inputs() const { return effect_ != nullptr ? effect_->numInputs : 0; }
    VstInt32 num_outputs() const { return effect_ != nullptr ? effect_->numOutputs : 0; }
    VstInt32 unique_id() const { return effect_ != nullptr ? effect_->uniqueID : 0; }
    VstInt32 plugin_version() const { return effect_ != nullptr ? effect_->version : 0; }
    std::string effect_name();
    std::string vendor_string();
    std::string product_string();
    // The program's name through effGetProgramNameIndexed, or by selecting it when the
    // plug-in does not answer that (the current program is restored).
    std::string program_name(VstInt32 program);
    VstInt32 current_program();
    void set_program(VstInt32 program);
    // Renames the current program (effSetProgramName; at most 24 characters are sent).
    void set_program_name(const std::string& name);
    std::string param_name(VstInt32 index);
    std::string param_label(VstInt32 index);
    std::string param_display(VstInt32 index);
    float get_param(VstInt32 index);
    void set_param(VstInt32 index, float value);
    // Sets the parameter from a typed text (effString2Parameter). Answers whether the
    // plug-in took it.
    bool set_param_text(VstInt32 index, const std::string& text);
    // The index of the parameter named `name` (compared without regard to case, spaces
    // and punctuation), or -1.
    VstInt32 find_param(const std::string& name);
    // The program given by its number or its name (as find_param compares), or -1.
    VstInt32 find_program(const std::string& number_or_name);
    // The bank (program = false) or current program chunk; empty when the plug-in has none.
    std::vector<std::uint8_t> get_chunk(bool program = false);
    // Answers what the plug-in answers (non-zero: taken).
    VstIntPtr set_chunk(const std::vector<std::uint8_t>& data, bool program = false);

    // ---- audio
    // Runs one block (frames <= block size) through processReplacing, or through the
    // accumulating process into cleared outputs when the plug-in has only that. The
    // pointer arrays hold num_inputs() and num_outputs() channels. Advances the transport.
    void process(float** inputs, float** outputs, VstInt32 frames);

    // Queues a MIDI message for the next block at `offset` frames into it (up to 256 per
    // block, or as many as reserve_midi made room for; more are dropped), and hands the
    // queue to the plug-in (effProcessEvents).
    void queue_midi(VstInt32 offset, unsigned char status, unsigned char data1, unsigned char data2);
    void send_midi();
    // Makes room for `count` messages per block, before rendering (queueing then does not
    // allocate).
    void reserve_midi(std::size_t count);

    // ---- what the plug-in told the host (for tests)
    const std::vector<std::pair<VstInt32, float>>& automations() const { return automations_; }
    int display_updates() const { return display_updates_; }
    int want_midi_calls() const { return want_midi_; }
    HostBehaviour& behaviour() { return behaviour_; }

private:
    static VstIntPtr KESTREL_VST_CALL callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                               void* ptr, float opt);
    VstIntPtr answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
    VstTimeInfo* time_info();
    std::string text_call(VstInt32 opcode, VstInt32 index);

    HostBehaviour behaviour_;
    AEffect* effect_ = nullptr;
    std::string directory_;
    double sample_rate_ = 44100.0;
    VstInt32 block_size_ = 512;
    bool resumed_ = false;
    double tempo_ = 120.0;
    double sample_pos_ = 0.0;
    bool transport_changed_ = true;
    VstTimeInfo time_{};
    static constexpr std::size_t k_max_midi = 256;  // room made at construction
    std::vector<VstMidiEvent> midi_events_ = std::vector<VstMidiEvent>(k_max_midi);
    std::vector<VstEvent*> midi_list_;  // the VstEvents record: count, reserved, pointers
    std::size_t midi_count_ = 0;
    std::vector<std::pair<VstInt32, float>> automations_;
    int display_updates_ = 0;
    int want_midi_ = 0;
};

}  // namespace host
