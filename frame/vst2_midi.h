#pragma once
// The host's MIDI stream as devices: the events the host passes with the audio
// (Vst2MidiIn) and the events handed back to the host (Vst2MidiOut), and the component
// that offers them.

#include "basic/lock_free_ring_fifo.h"
#include "frame/vst2_abi.h"
#include "midi/midi_dev_sel_comp_interface.h"
#include "midi/midi_in_chn.h"
#include "midi/midi_out.h"

#include <atomic>
#include <cstdint>
#include <memory>

class AudioEffectX;

namespace fxbase {

// Holds the plug-in object through which the host is reached (not owned).
class Vst2Component {
public:
    void set_plugin(AudioEffectX* plugin) { plugin_ = plugin; }
    AudioEffectX* get_plugin() const { return plugin_; }

private:
    AudioEffectX* plugin_ = nullptr;
};

// Input from the host's events. process_events runs on the thread of effProcessEvents
// (the audio thread); open and close on the user-interface thread.
class Vst2MidiIn : public MidiInCcMixin, public Vst2Component {
public:
    int open() override;
    int close() override;
    bool is_open() const { return open_.load(std::memory_order_acquire); }
    // Decodes every MIDI event of the list, in order, each after set_time_stamp with its
    // sample offset (a negative offset counts as 0). Nothing while closed. No allocation.
    void process_events(const VstEvents* events);

private:
    std::atomic<bool> open_{false};
};

// Output to the host: packets become host MIDI events in one of two lists of 1024; at
// the start of the next block the filled list is handed to the host, which may read it
// until the block after. Packets sent on the audio thread go straight into the list;
// packets from other threads (the editor's echo) wait in a queue that the audio thread
// drains at the block start. The audio thread is the one that runs the MIDI manager's
// blocks; of two other threads sending at the same instant, one packet is dropped.
class Vst2MidiOut : public MidiOut4BPacketMixin, public Vst2Component {
public:
    static constexpr int k_list_size = 1024;
    static constexpr int k_queue_size = 2048;

    Vst2MidiOut();

    int open() override;
    int close() override;
    // 1 when taken; 0 when closed or when the list (or the queue) is full.
    int send(int byte0, int byte1, int byte2, int byte3) override;
    // Audio thread: queued packets into the list, the list to the host, the other list
    // emptied for this block.
    void begin_block() override;

    // The list being filled (for tests and diagnostics). Audio thread.
    int get_fill_count() const { return lists_[fill_]->numEvents; }

    // A host event list with room for k_list_size pointers (its head is VstEvents').
    struct EventList {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[k_list_size];
    };

private:
    bool append(std::uint32_t packet);

    std::unique_ptr<VstMidiEvent[]> events_[2];
    std::unique_ptr<EventList> lists_[2];
    int fill_ = 0;
    std::atomic<bool> open_{false};
    std::atomic<bool> producing_{false};  // one producer at a time on the queue
    basic::LockFreeRingFifo<std::uint32_t> queue_{k_queue_size};
};

// The host's stream: one input "VST MIDI In interface" and one output "VST MIDI Out
// interface".
class Vst2MidiDevSelComp : public MidiDevSelCompInterface, public Vst2Component {
public:
    static constexpr const char* k_input_name = "VST MIDI In interface";
    static constexpr const char* k_output_name = "VST MIDI Out interface";

    void enum_inputs(std::vector<std::string>& names) override { names.push_back(k_input_name); }
    void enum_outputs(std::vector<std::string>& names) override { names.push_back(k_output_name); }
    MidiInInterface* create_input(int port) override;
    MidiOutInterface* create_output(int port) override;
    std::unique_ptr<MidiInInterface> release_input() override;
    std::unique_ptr<MidiOutInterface> release_output() override;

    // The input created for the host's events, or null; for effProcessEvents (audio
    // thread). The object stays valid until the audio thread passed a block boundary
    // after it was released.
    Vst2MidiIn* get_input() const { return current_in_.load(std::memory_order_acquire); }

private:
    std::unique_ptr<Vst2MidiIn> in_;
    std::unique_ptr<Vst2MidiOut> out_;
    std::atomic<Vst2MidiIn*> current_in_{nullptr};
};

}  // namespace fxbase
