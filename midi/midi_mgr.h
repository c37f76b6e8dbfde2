#pragma once
// The plug-in's MIDI hub: the controller map (controllers, RPNs and NRPNs bound to
// parameters), lookups with auto-bind, the echo of parameter changes to the MIDI output,
// the open devices, the "midi" settings and the two persistent MIDI options.

#include "basic/lock_free_ring_fifo.h"
#include "basic/setting_client_interface.h"
#include "contract/midi_receiver_interface.h"
#include "midi/block_retire_list.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fxbase {

class DspInterface;
class MidiDevSelectorInterface;
class MidiInInterface;
class MidiOutInterface;
class PluginCmdInterface;

// Threads: setup, the map operations, arming, settings and device changes run on the
// user-interface thread; lookup, on_controller_event, begin_block and end_block on the
// audio thread; send_param and the receiver operations on the thread that changed a
// parameter (user-interface or audio thread). The map is an immutable object published
// through an atomic pointer; a replaced map or device is freed only after the audio
// thread passed a block boundary. Binds made by auto-bind on the audio thread are queued
// and folded into the map on the user-interface thread (apply_pending), and take effect
// for lookups at once.
class MidiMgr : public MidiReceiverInterface, public basic::SettingClientInterface {
public:
    static constexpr const char* k_options_root = "Tessarine";
    static constexpr const char* k_autobind_value = "Autobind Mode";
    static constexpr const char* k_nrpn_value = "NRPN Compatibility";
    static constexpr int k_max_param_index = 65535;

    MidiMgr();
    ~MidiMgr() override;
    MidiMgr(const MidiMgr&) = delete;
    MidiMgr& operator=(const MidiMgr&) = delete;

    // ---- setup (user-interface thread, before audio runs); nothing is owned
    // The DSP (parameter count, names, LFO phases) and its MIDI receiver (notes).
    void set_dsp(DspInterface* dsp, MidiReceiverInterface* receiver);
    DspInterface* get_dsp() const { return dsp_; }
    MidiReceiverInterface* get_dsp_receiver() const { return dsp_receiver_; }
    // Where controller events set parameters (priority 125).
    void set_plugin_cmd(PluginCmdInterface* cmd) { cmd_ = cmd; }
    // Saves and loads the device choice inside "midi".
    void set_dev_selector(MidiDevSelectorInterface* selector) { selector_ = selector; }
    // The device choice, for the editor's device menus; null when none is set.
    MidiDevSelectorInterface* get_dev_selector() const { return selector_; }
    // LFO phase items 37 .. 37 + n - 1 in the default map.
    void set_nbr_lfo(int nbr_lfo) { nbr_lfo_ = nbr_lfo < 0 ? 0 : nbr_lfo; }

    // ---- persistent options (user-interface thread; the getters on any thread)
    // "Autobind Mode" lives in the per-user key "Tessarine" (the root), "NRPN
    // Compatibility" below "Tessarine/<name>". Tests use a root of their own.
    void set_options_name(const std::string& name) { options_name_ = name; }
    void set_options_root(const std::string& root) { options_root_ = root; }
    // Reads both options, keeping (and storing) the current value for a missing or
    // invalid one.
    void read_options();
    int get_nrpn_numbering() const { return nrpn_numbering_.load(std::memory_order_relaxed); }
    void set_nrpn_numbering(int numbering);  // 1 standard, 0 old; stored at once
    int get_autobind_mode() const { return autobind_mode_.load(std::memory_order_relaxed); }
    void set_autobind_mode(int mode);  // 0 bind once, 1 keep binding; stored at once

    // ---- the map (user-interface thread)
    // NRPN i for each parameter i and each LFO item.
    void reset_map();
    // Removes the parameter's keys, then binds key (kind << 16) + number (number only for
    // kinds 99 and 101) to it, moving the key away from any other parameter.
    void bind(int param, int kind, int number);
    void unbind(int param);
    // Folds the binds auto-bind made on the audio thread into the map and frees retired
    // objects. Called by every operation of this thread; call it from a timer too.
    void apply_pending();
    // The parameter bound to `key`, or -1; the first key (in key order) of `param`.
    int find_param(std::int32_t key) const;
    bool find_first_key(int param, std::int32_t& key) const;
    // The bindings in key order.
    std::vector<std::pair<std::int32_t, int>> get_bindings() const;

    // ---- controller events (audio thread)
    // Auto-bind step, then the map: `param` -1 and `value` -1 when unbound; else value14
    // / 16383.
    void lookup(std::int32_t key, int value14, int& param, float& value);
    // Sets the bound parameter through the plug-in (priority 125) or jumps an LFO phase.
    void on_controller_event(std::int32_t key, int value14);

    // ---- auto-bind (arm/disarm: user-interface thread)
    void arm(int param);
    void disarm() { armed_.store(-1, std::memory_order_release); }
    int get_armed() const { return armed_.load(std::memory_order_acquire); }
    // True with the pair when a bind happened since the last clear.
    bool take_last_bound(int& param, std::int32_t& key) const;
    void clear_last_bound() { last_bound_.store(0, std::memory_order_release); }

    // ---- echo: the parameter's value to the first key bound to it, towards the output.
    // 0; -1 when a send failed (or no output is open); -2 when `param` has no key.
    int send_param(int chn, int param, float value);

    // ---- devices (set: user-interface thread; the audio thread picks them up)
    // Sequentially consistent with the block boundary: a retire that read the boundary
    // count before the audio thread moved it must also have published the new pointer
    // before the audio thread reads it (release/acquire alone lets the store pass the
    // count's load, and the old object would be freed while the audio thread uses it).
    MidiInInterface* get_input() const { return input_.load(std::memory_order_seq_cst); }
    MidiOutInterface* get_output() const { return output_.load(std::memory_order_seq_cst); }
    void set_input(MidiInInterface* input) { input_.store(input, std::memory_order_seq_cst); }
    void set_output(MidiOutInterface* output) { output_.store(output, std::memory_order_seq_cst); }
    // Keeps an unpublished object alive until the audio thread passed a block boundary.
    template <class T>
    void retire(std::unique_ptr<T> object)
    {
        retired_.retire(std::move(object));
    }
    // Audio thread, around each block: a block boundary, then the input and the output.
    void begin_block();
    void end_block();
    // True on the thread that ran the last begin_block (false before the first).
    bool is_audio_thread() const
    {
        return audio_thread_.load(std::memory_order_relaxed) == std::this_thread::get_id();
    }

    // ---- receiver: forwarded unchanged to the open output (0 without one)
    int set_time_stamp(long offset) override;
    int note_on(int chn, int note, float pitch, float glide_time, float velocity, unsigned char flag) override;
    int note_off(int chn, int note, float velocity) override;
    int note_pressure(int chn, int note, float level) override;
    int pitch_bend(int chn, float semitones) override;
    int program_change(int chn, int program) override;
    int rpn_change(int chn, int number, int value) override;
    int nrpn_change(int chn, int number, int value) override;
    int channel_message(int chn, int kind, int data1, int data2) override;
    int channel_pressure(int chn, float level) override;
    int controller_change(int chn, int controller, int value) override;
    int system_message(const unsigned char* data, int size) override;
    int all_notes_off(int chn) override;

    // ---- settings: "midi" with "control_map" and the device keys
    int save_settings(basic::ConfKeyMulti& root) override;
    // Reads every valid binding first and publishes them at once; invalid lines skipped.
    int load_settings(const basic::ConfKeyMulti& root) override;

private:
    using Map = std::vector<std::pair<std::int32_t, int>>;  // sorted by key, keys unique

    struct PendingBind {
        int param = -1;
        std::int32_t key = 0;
    };

    static std::uint64_t pack(int param, std::int32_t key)
    {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(param + 1)) << 32)
               | static_cast<std::uint32_t>(key);
    }
    static void unpack(std::uint64_t packed, int& param, std::int32_t& key)
    {
        param = static_cast<int>(static_cast<std::uint32_t>(packed >> 32)) - 1;
        key = static_cast<std::int32_t>(static_cast<std::uint32_t>(packed));
    }
    static void map_bind(Map& map, int param, std::int32_t key);
    static void map_unbind(Map& map, int param);
    static int map_find(const Map& map, std::int32_t key);
    void publish(std::unique_ptr<Map> map);
    const Map& current() const { return *map_.load(std::memory_order_seq_cst); }
    std::string nrpn_key_path() const { return options_root_ + "/" + options_name_; }

    DspInterface* dsp_ = nullptr;
    MidiReceiverInterface* dsp_receiver_ = nullptr;
    PluginCmdInterface* cmd_ = nullptr;
    MidiDevSelectorInterface* selector_ = nullptr;
    int nbr_lfo_ = 0;
    std::string options_root_ = k_options_root;
    std::string options_name_ = "Kestrel";

    std::atomic<const Map*> map_;
    std::atomic<int> nrpn_numbering_{1};
    std::atomic<int> autobind_mode_{1};
    std::atomic<int> armed_{-1};
    std::atomic<std::uint64_t> last_bound_{0};     // packed pair, 0 = none
    std::atomic<std::uint64_t> recent_bind_{0};    // the newest bind not yet in the map
    basic::LockFreeRingFifo<PendingBind> pending_{256};
    std::atomic<MidiInInterface*> input_{nullptr};
    std::atomic<MidiOutInterface*> output_{nullptr};
    std::atomic<std::thread::id> audio_thread_{};
    BlockRetireList retired_;
};

}  // namespace fxbase
