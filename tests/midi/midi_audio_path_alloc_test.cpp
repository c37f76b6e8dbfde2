// The MIDI work of the audio thread allocates nothing: draining the system input,
// decoding host events, looking controllers up (auto-bind included), sending to the host
// output and handing its list over.
#include "frame/audio_effect_x.h"
#include "midi/mci_midi.h"
#include "midi/midi_dev_sel_dispatcher.h"
#include "midi/midi_key.h"
#include "midi/midi_mgr.h"
#include "frame/vst2_midi.h"
#include "midi_test_support.h"
#include "sys/persistent_key_list.h"
#include "tests/support/counting_allocator.h"

#include <gtest/gtest.h>

namespace {

// Only counts calls, so its own work adds no allocations to the counted loop.
class QuietReceiver : public fxbase::MidiReceiverInterface {
public:
    int note_on(int, int, float, float, float, unsigned char) override { return ++calls; }
    int note_off(int, int, float) override { return ++calls; }
    int calls = 0;
};

class QuietCmd : public test_support::LogCmd {
public:
    // Always returns true after counting.
    bool set_param_from(int, float, std::int32_t) override { return ++calls > 0; }
    int calls = 0;
};

// A system port service with one input and no outputs; open_input keeps the listener, so the test
// can deliver messages as if they came from the system input.
class QuietPorts : public fxbase::MidiPortServiceInterface {
public:
    int get_input_count() override { return 1; }
    bool get_input_name(int, std::string& name) override
    {
        name = "Port";
        return true;
    }
    int get_output_count() override { return 0; }
    bool get_output_name(int, std::string&) override { return false; }
    int open_input(int, fxbase::MidiPortListenerInterface& l, Handle& handle) override
    {
        listener = &l;
        handle = this;
        return 0;
    }
    int close_input(Handle) override { return 0; }
    // No output can be opened, so nothing is sent to a system port.
    int open_output(int, Handle&) override { return -1; }
    int close_output(Handle) override { return 0; }
    bool send_short(Handle, std::uint32_t) override { return false; }
    fxbase::MidiPortListenerInterface* listener = nullptr;
};

// Answers 1 to audioMasterProcessEvents so sends to the host output succeed, and 0 to every other
// request.
VstIntPtr KESTREL_VST_CALL quiet_host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterProcessEvents ? 1 : 0;
}

TEST(MidiAudioPath, AllocatesNothing)
{
    test_support::ParamDsp dsp(37);
    QuietReceiver receiver;
    QuietCmd cmd;
    AudioEffectX plugin(&quiet_host, 1, 1);
    fxbase::MidiMgr mgr;
    mgr.set_options_root(test_support::test_key_root());
    mgr.set_dsp(&dsp, &receiver);
    mgr.set_plugin_cmd(&cmd);
    mgr.set_nbr_lfo(8);
    mgr.reset_map();
    fxbase::Vst2MidiDevSelComp host;
    host.set_plugin(&plugin);
    auto ports = std::make_unique<QuietPorts>();
    QuietPorts* system = ports.get();
    fxbase::MciMidiDevSelComp mci(std::move(ports));
    fxbase::MidiDevSelDispatcher dispatcher(mgr);
    dispatcher.register_comp(&host);
    dispatcher.register_comp(&mci);
    // The lists must be built before selecting; output 0 and input 1 refer to entries of those
    // lists.
    dispatcher.build_lists();
    ASSERT_EQ(dispatcher.select_output(0), 0);
    ASSERT_EQ(dispatcher.select_input(1), 0);  // the system port
    fxbase::Vst2MidiIn host_in;  // a host input beside it, as effProcessEvents would use
    host_in.attach(&mgr, &dsp, &receiver);
    host_in.reset_channels();
    host_in.open();
    mgr.begin_block();
    // Armed for parameter 4; the check after the loop expects controller 1, the last one moved, to
    // be bound to 4.
    mgr.arm(4);

    VstMidiEvent events[4] = {};
    // Note-on, controller 7, controller 99 and note-off, placed at delta frames 0, 10, 20 and 30.
    const unsigned char bytes[4][3] = {{0x90, 60, 100}, {0xB0, 7, 64}, {0xB0, 99, 0}, {0x80, 60, 0}};
    VstEvent* pointers[4];
    for (int i = 0; i < 4; ++i) {
        events[i].type = kVstMidiType;
        events[i].byteSize = sizeof(VstMidiEvent);
        events[i].deltaFrames = i * 10;
        for (int b = 0; b < 3; ++b) {
            events[i].midiData[b] = static_cast<char>(bytes[i][b]);
        }
        pointers[i] = reinterpret_cast<VstEvent*>(&events[i]);
    }
    // Has the layout of VstEvents with room for four pointers instead of the declared array.
    struct {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[4];
    } list = {4, 0, {pointers[0], pointers[1], pointers[2], pointers[3]}};

    // Counting starts only here, so the allocations made during setup are not counted.
    test_support::start_counting_allocations();
    for (int block = 0; block < 20; ++block) {
        system->listener->on_short_message(0x90, 64, 90, 0);
        system->listener->on_short_message(0xB0, 1, 10 + block, 0);
        // The same event list is decoded in each of the 20 blocks, beside two system messages per
        // block.
        host_in.process_events(reinterpret_cast<VstEvents*>(&list));
        mgr.begin_block();
        mgr.send_param(0, 12, 0.25f);  // echo on the audio thread
        mgr.end_block();
    }
    EXPECT_EQ(test_support::stop_counting_allocations(), 0);
    EXPECT_GT(receiver.calls, 40);
    EXPECT_GT(cmd.calls, 20);
    // Called after counting stops, since the pending binding is applied outside the audio path.
    mgr.apply_pending();
    EXPECT_EQ(mgr.find_param(fxbase::midi_key_cc(1)), 4);  // the last controller moved while armed
    // Removes the option keys that the manager stored under the test root.
    sys::PersistentKeyList::remove_tree(test_support::test_key_root());
}

}  // namespace
