/*
 * Tests the device selection layer end to end: a dispatcher merges the host's VST2 MIDI component
 * and a system-port component into one numbered list, opens and closes the chosen devices, saves
 * and loads the choice by name, and connects them to a MidiMgr. FakePortService is the system
 * backend: its failure flags and its recorded listener, port and packets let each test steer and
 * inspect the system side. host_callback is the VST host, and it records every event list the
 * plugin hands over through the global g_host. The fixture owns all of these, and every test
 * starts from the lists built in SetUp.
 */
#include "basic/conf_key.h"
#include "basic/conf_key_factory.h"
#include "frame/audio_effect_x.h"
#include "midi/mci_midi.h"
#include "midi/midi_dev_sel_dispatcher.h"
#include "midi/midi_mgr.h"
#include "frame/vst2_midi.h"
#include "midi_test_support.h"
#include "sys/persistent_key_list.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

using fxbase::MciMidiDevSelComp;
using fxbase::MidiDevSelDispatcher;
using fxbase::Vst2MidiDevSelComp;
using test_support::fmt;
using Lines = std::vector<std::string>;

// A port service with named ports whose opens and closes can be made to fail.
class FakePortService : public fxbase::MidiPortServiceInterface {
public:
    int get_input_count() override { return static_cast<int>(inputs.size()); }
    int get_output_count() override { return static_cast<int>(outputs.size()); }
    bool get_input_name(int port, std::string& name) override { return name_of(inputs, port, name); }
    bool get_output_name(int port, std::string& name) override { return name_of(outputs, port, name); }
    // On success it stores the listener so tests can inject messages as if a system port had sent
    // them, and it returns &listener only as some non-null handle. On failure it leaves listener
    // and opened_port as they were.
    int open_input(int port, fxbase::MidiPortListenerInterface& l, Handle& handle) override
    {
        if (fail_open) {
            return -1;
        }
        listener = &l;
        opened_port = port;
        handle = &listener;
        return 0;
    }
    int close_input(Handle) override
    {
        if (fail_close) {
            return -1;
        }
        listener = nullptr;
        return 0;
    }
    // opened_port and the handle are set before fail_open is checked, so a failed open still
    // records the port it tried.
    int open_output(int port, Handle& handle) override
    {
        opened_port = port;
        handle = &sent;
        return fail_open ? -1 : 0;
    }
    int close_output(Handle) override { return fail_close ? -1 : 0; }
    bool send_short(Handle, std::uint32_t packed) override
    {
        sent.push_back(packed);
        return true;
    }

    std::vector<std::string> inputs, outputs;  // "" = a port whose name query fails
    // Set by open_input and cleared by a successful close_input, so a null here means no input is
    // open. The test of the default selection relies on this.
    fxbase::MidiPortListenerInterface* listener = nullptr;
    // Every packed short message sent to an open system output, in order. open_output also hands
    // out a pointer to this vector as the handle.
    std::vector<std::uint32_t> sent;
    int opened_port = -1;
    bool fail_open = false;
    bool fail_close = false;

private:
    // Rejects a negative port, one past the end and an empty name, and leaves name untouched in
    // each case. This is how a port whose name query fails is simulated.
    static bool name_of(const std::vector<std::string>& names, int port, std::string& name)
    {
        if (port < 0 || port >= static_cast<int>(names.size()) || names[static_cast<std::size_t>(port)].empty()) {
            return false;
        }
        name = names[static_cast<std::size_t>(port)];
        return true;
    }
};

// What the host received through audioMasterProcessEvents.
struct HostLog {
    // One entry per audioMasterProcessEvents call, each holding one formatted line per event.
    std::vector<std::vector<std::string>> lists;
};
// host_callback is a plain function with no user pointer, so it reaches the fixture's log through
// this global. SetUp sets it and TearDown clears it.
HostLog* g_host = nullptr;

// Answers 1 only for audioMasterProcessEvents when a log is attached. Every other opcode, and any
// call after TearDown, gets 0.
VstIntPtr KESTREL_VST_CALL host_callback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float)
{
    if (opcode == audioMasterProcessEvents && g_host != nullptr && ptr != nullptr) {
        const auto* events = static_cast<const VstEvents*>(ptr);
        std::vector<std::string> list;
        for (VstInt32 i = 0; i < events->numEvents; ++i) {
            const auto* e = reinterpret_cast<const VstMidiEvent*>(events->events[i]);
            // Formats type, byteSize, status in hex, then both data bytes. Example: a controller
            // with number 1 and value 5 on channel 0 is logged as "1 32 B0 1 5".
            list.push_back(fmt("%d %d %02X %d %d", e->type, e->byteSize, static_cast<unsigned char>(e->midiData[0]),
                               e->midiData[1], e->midiData[2]));
        }
        g_host->lists.push_back(list);
        return 1;
    }
    return 0;
}

// Members are constructed in declaration order, so mgr_ exists before dispatcher_ takes a
// reference to it, and plugin_ is built with host_callback. Ownership of the port service moves
// into mci_, and service_ is a non-owning view into it.
class MidiDevicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_host = &host_;
        mgr_.set_options_root(test_support::test_key_root());
        mgr_.set_dsp(&dsp_, &receiver_);
        mgr_.set_plugin_cmd(&cmd_);
        // The binding map is reset so that tests which bind controllers start from the default
        // map.
        mgr_.reset_map();
        auto service = std::make_unique<FakePortService>();
        service_ = service.get();
        service_->inputs = {"Port A", "", "Port C"};
        service_->outputs = {"Synth X"};
        mci_ = std::make_unique<MciMidiDevSelComp>(std::move(service));
        vst_.set_plugin(&plugin_);
        // vst_ is registered before mci_, and the test of the merged list expects the host entries
        // first, ahead of the system ports.
        dispatcher_.register_comp(&vst_);
        dispatcher_.register_comp(mci_.get());
        // The lists are built only after both components are registered. The fake's ports are read
        // here, so names set later would not be seen.
        dispatcher_.build_lists();
    }
    void TearDown() override
    {
        // Devices are closed while g_host is still set, so anything the host receives during the
        // close is still logged. The persistent option tree is then removed so the next test
        // starts empty.
        dispatcher_.close_all();
        g_host = nullptr;
        sys::PersistentKeyList::remove_tree(test_support::test_key_root());
    }

    // Returns the text save_settings wrote for a fresh "midi" key and expects the call to return
    // 0.
    std::string saved_names()
    {
        basic::ConfKeyMulti midi("midi");
        EXPECT_EQ(dispatcher_.save_settings(midi), 0);
        std::string text = midi.write_to_string();
        return text;
    }
    int load(const std::string& body)
    {
        basic::ConfKeyFactory factory;
        // Wraps the body in a "midi" section and adds an unrelated "x = y" entry, so the loader
        // must also skip keys it does not know.
        auto key = factory.create_from_text("midi =\n{\n" + body + "\n x = y\n}\n");
        auto* midi = dynamic_cast<basic::ConfKeyMulti*>(key.get());
        EXPECT_NE(midi, nullptr) << body;
        // -999 stands for text that did not parse into a section. It is never a result
        // load_settings is expected to give.
        return midi != nullptr ? dispatcher_.load_settings(*midi) : -999;
    }

    HostLog host_;
    AudioEffectX plugin_{&host_callback, 1, 1};
    test_support::ParamDsp dsp_{4};
    test_support::LogReceiver receiver_;
    test_support::LogCmd cmd_;
    fxbase::MidiMgr mgr_;
    Vst2MidiDevSelComp vst_;
    FakePortService* service_ = nullptr;
    std::unique_ptr<MciMidiDevSelComp> mci_;
    MidiDevSelDispatcher dispatcher_{mgr_};
};

TEST_F(MidiDevicesTest, ListsAreMergedHostFirstAndTheDefaultIsTheHost)
{
    ASSERT_EQ(dispatcher_.input_count(), 3);  // the port without a name is left out
    EXPECT_EQ(dispatcher_.input_name(0), "VST MIDI In interface");
    EXPECT_EQ(dispatcher_.input_name(1), "Port A");
    EXPECT_EQ(dispatcher_.input_name(2), "Port C");
    // An index past the end gives an empty name rather than failing.
    EXPECT_EQ(dispatcher_.input_name(3), "");
    ASSERT_EQ(dispatcher_.output_count(), 2);
    EXPECT_EQ(dispatcher_.output_name(1), "Synth X");

    // With true, the host entries (index 0) are chosen for both directions, and the manager then
    // uses the host component's input.
    dispatcher_.select_default(true);
    EXPECT_EQ(dispatcher_.current_input(), 0);
    EXPECT_EQ(dispatcher_.current_output(), 0);
    EXPECT_EQ(mgr_.get_input(), vst_.get_input());
    ASSERT_NE(vst_.get_input(), nullptr);
    EXPECT_TRUE(vst_.get_input()->is_open());

    // The entry after a nameless port opens the right system port.
    EXPECT_EQ(dispatcher_.select_input(2), 0);
    // List index 2 maps to system port 2, not 2 − 1, because the nameless port 1 still counts
    // among the system ports.
    EXPECT_EQ(service_->opened_port, 2);
    // Choosing a system port closes the host input, so only one input is active.
    EXPECT_EQ(vst_.get_input(), nullptr);

    // With false nothing is chosen: current_input reports -1, the manager has no output, and the
    // system input is closed.
    dispatcher_.select_default(false);
    EXPECT_EQ(dispatcher_.current_input(), -1);
    EXPECT_EQ(mgr_.get_output(), nullptr);
    EXPECT_EQ(service_->listener, nullptr);  // closed
}

TEST_F(MidiDevicesTest, SelectionIsSavedAndLoadedByName)
{
    dispatcher_.select_default(true);
    // Index -1 means no input, and the saved text below records that as "name = none".
    EXPECT_EQ(dispatcher_.select_input(-1), 0);
    EXPECT_EQ(mgr_.get_input(), nullptr);
    EXPECT_EQ(saved_names(), "midi =\n{\n   port_in =\n   {\n      name = none\n   }\n   port_out =\n   {\n"
                             "      name = \"VST MIDI Out interface\"\n   }\n}");

    struct Case {
        const char* body;
        int input, output;
    };
    // The cases run in order against one dispatcher, so each expectation includes the state the
    // previous case left behind. For example, the first case sets only the output and keeps the
    // input at -1 from the save step.
    const std::vector<Case> cases = {
        {"port_out = { name = \"synth x\" }", -1, 1},           // letter case does not matter
        {"port_in = { name = \"vst midi IN interface\" }", 0, 1},  // port_out missing: unchanged
        {"port_in = { other = 1 }", 0, 1},                      // no name: unchanged
        {"port_in = { name = none }\n port_out = { name = gone }", -1, -1},
        {"port_in = { name = \"Port C\" }", 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(load(c.body), 0);
        EXPECT_EQ(dispatcher_.current_input(), c.input);
        EXPECT_EQ(dispatcher_.current_output(), c.output);
    }
}

TEST_F(MidiDevicesTest, FailuresLeaveNoDeviceOrKeepTheOpenOne)
{
    // With every open failing, both directions are expected to return -1 and leave the manager
    // with no device.
    service_->fail_open = true;
    EXPECT_EQ(dispatcher_.select_input(1), -1);
    EXPECT_EQ(dispatcher_.current_input(), -1);
    EXPECT_EQ(mgr_.get_input(), nullptr);
    EXPECT_EQ(dispatcher_.select_output(1), -1);
    EXPECT_EQ(mgr_.get_output(), nullptr);

    service_->fail_open = false;
    ASSERT_EQ(dispatcher_.select_input(1), 0);
    service_->fail_close = true;
    EXPECT_EQ(dispatcher_.select_input(0), -1);  // the open port cannot be closed
    // After a close fails, the old selection stays current and stays attached to the manager.
    EXPECT_EQ(dispatcher_.current_input(), 1);
    EXPECT_NE(mgr_.get_input(), nullptr);
    service_->fail_close = false;
}

TEST_F(MidiDevicesTest, SystemInputQueuesUntilTheBlockStart)
{
    // Index 1 is "Port A", system port 0, and opening it gives the fake a listener to drive.
    ASSERT_EQ(dispatcher_.select_input(1), 0);
    ASSERT_NE(service_->listener, nullptr);
    for (int i = 0; i < 4000; ++i) {
        // Notes are sent on channel 0 with note i % 128 and velocity 1 + i % 100, so the delivered
        // lines below can be predicted.
        service_->listener->on_short_message(0x90, i % 128, 1 + i % 100, static_cast<std::uint32_t>(i));
    }
    // Nothing reaches the receiver from the listener directly; queued messages are drained only in
    // begin_block.
    EXPECT_TRUE(receiver_.log.empty());
    mgr_.begin_block();
    ASSERT_EQ(receiver_.log.size(), 2u * 3999u);  // one less than the capacity; the last dropped
    EXPECT_EQ(receiver_.log[0], "time 0");
    // Each delivered message gives a "time" line and an event line, hence 2 × 3999 lines. Velocity
    // 1 appears as 1 / 64 = 0.015625.
    EXPECT_EQ(receiver_.log[1], "on 0 0 0.0000 0.0 0.015625 1");
    // The last message kept is the one with i = 3998. Its velocity is 1 + 98 = 99, shown as 99 /
    // 64.
    EXPECT_EQ(receiver_.log.back(), fmt("on 0 %d %d.0000 0.0 %.6f 1", 3998 % 128, 3998 % 128, (1 + 3998 % 100) / 64.0));
    receiver_.log.clear();
    service_->listener->on_short_message(0xB0, 7, 127, 0);  // accepted again
    mgr_.begin_block();
    EXPECT_EQ(receiver_.log, (Lines{"time 0"}));  // a controller reaches the map, not the receiver
    // Binding parameter 3 to controller 7 makes the same message set a parameter through the
    // plugin command, with value 127 × 128 = 16256 out of 16383.
    mgr_.bind(3, 7, 0);
    service_->listener->on_short_message(0xB0, 7, 127, 0);
    mgr_.begin_block();
    EXPECT_EQ(cmd_.log.back(), fmt("set 3 %.6f 125", 16256 / 16383.0));
}

TEST_F(MidiDevicesTest, HostInputDecodesEventsWithTheirOffsets)
{
    dispatcher_.select_default(true);
    VstMidiEvent notes[3] = {};
    for (auto& e : notes) {
        e.type = kVstMidiType;
        e.byteSize = sizeof(VstMidiEvent);
    }
    // Event 0 has offset 7 and is a note-on on channel 1, note 60, velocity 64. Its detune of −25
    // cents gives pitch 59.75 and velocity 64 / 64 = 1.0.
    notes[0].deltaFrames = 7;
    notes[0].midiData[0] = static_cast<char>(0x91);
    notes[0].midiData[1] = 60;
    notes[0].midiData[2] = 64;
    notes[0].detune = -25;
    // Only the type of event 1 is changed to SysEx, so it is expected to produce no line at all.
    notes[1].type = kVstSysExType;
    // A negative offset is expected to be clamped to "time 0". The note-off status 0x81 is for
    // note 60 on channel 1.
    notes[2].deltaFrames = -3;
    notes[2].midiData[0] = static_cast<char>(0x81);
    notes[2].midiData[1] = 60;
    // A local list with the same head layout as VstEvents, but with room for three pointers
    // instead of the usual two.
    struct {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[3];
    } list = {3, 0, {reinterpret_cast<VstEvent*>(&notes[0]), reinterpret_cast<VstEvent*>(&notes[1]),
                     reinterpret_cast<VstEvent*>(&notes[2])}};
    fxbase::Vst2MidiIn* in = vst_.get_input();
    ASSERT_NE(in, nullptr);
    in->process_events(reinterpret_cast<VstEvents*>(&list));
    EXPECT_EQ(receiver_.log, (Lines{"time 7", "on 1 60 59.7500 0.0 1.000000 1", "time 0", "off 1 60 0.000000"}));
    receiver_.log.clear();
    in->close();
    // After close, events from the host are ignored even though the component still exists.
    in->process_events(reinterpret_cast<VstEvents*>(&list));
    EXPECT_TRUE(receiver_.log.empty());
}

TEST_F(MidiDevicesTest, HostOutputHandsOneListPerBlockAndDropsThe1025th)
{
    dispatcher_.select_default(true);
    // Messages sent before the first begin_block would not yet be known to come from the audio
    // thread. They are sent only after it.
    mgr_.begin_block();  // the audio thread is known from here on
    for (int i = 0; i < 1025; ++i) {
        // kind 11 produces controller messages, status 0xB0 on channel 0. The first 1024 are
        // accepted with result 1, and the 1025th is refused with result 0.
        EXPECT_EQ(mgr_.channel_message(0, 11, 1, i % 128), i < 1024 ? 1 : 0) << i;
    }
    mgr_.end_block();
    mgr_.begin_block();
    ASSERT_EQ(host_.lists.size(), 1u);
    // All 1024 accepted messages arrive as one list, handed over by the begin_block that follows
    // end_block.
    EXPECT_EQ(host_.lists[0].size(), 1024u);
    EXPECT_EQ(host_.lists[0][5], "1 32 B0 1 5");

    // The echo of another thread waits in the queue for the next block.
    std::thread editor([&] { EXPECT_EQ(mgr_.program_change(2, 5), 1); });
    // The program change comes from a thread other than the audio thread, so it is queued until
    // the next begin_block.
    editor.join();
    mgr_.begin_block();
    ASSERT_EQ(host_.lists.size(), 2u);
    // On channel 2 the program change is preceded by bank select MSB (controller 0) and LSB
    // (controller 32), both 0.
    EXPECT_EQ(host_.lists[1], (Lines{"1 32 B2 0 0", "1 32 B2 32 0", "1 32 C2 5 0"}));
    mgr_.begin_block();  // nothing sent: nothing handed over
    EXPECT_EQ(host_.lists.size(), 2u);

    // A system output gets the packets directly.
    ASSERT_EQ(dispatcher_.select_output(1), 0);
    // Packed low byte first: status 0xB3 (controller on channel 3), controller 7, value 100 =
    // 0x64, giving 0x6407B3.
    EXPECT_EQ(mgr_.channel_message(3, 11, 7, 100), 1);
    EXPECT_EQ(service_->sent, (std::vector<std::uint32_t>{0x6407B3u}));
}

// The editor switches devices while the audio thread runs blocks and host events (run
// under ThreadSanitizer and ASan).
TEST_F(MidiDevicesTest, DevicesChangeWhileTheAudioThreadRuns)
{
    // The audio loop below keeps running blocks, host events and one controller echo per block.
    // Meanwhile this thread switches devices, injects system input and drains pending changes, so
    // any unsynchronized handoff shows up under the sanitizers.
    dispatcher_.select_default(true);
    std::atomic<bool> stop{false};
    VstMidiEvent note = {};
    note.type = kVstMidiType;
    note.byteSize = sizeof(VstMidiEvent);
    note.midiData[0] = static_cast<char>(0xB0);
    note.midiData[1] = 7;
    note.midiData[2] = 1;
    struct {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[2];
    } list = {1, 0, {reinterpret_cast<VstEvent*>(&note), nullptr}};
    std::thread audio([&] {
        while (!stop.load()) {
            mgr_.begin_block();
            if (fxbase::Vst2MidiIn* in = vst_.get_input(); in != nullptr) {
                in->process_events(reinterpret_cast<VstEvents*>(&list));
            }
            mgr_.channel_message(0, 11, 1, 2);
            mgr_.end_block();
        }
    });
    for (int i = 0; i < 300; ++i) {
        // i % 4 − 1 walks the inputs through -1 (none), 0 (host), 1 and 2. i % 3 − 1 walks the
        // outputs through -1, 0 and 1. Every switch is expected to succeed.
        EXPECT_EQ(dispatcher_.select_input(i % 4 - 1), 0);
        EXPECT_EQ(dispatcher_.select_output(i % 3 - 1), 0);
        // listener is read only when a system input is open.
        if (service_->listener != nullptr) {
            service_->listener->on_short_message(0x90, 60, 100, 0);
        }
        mgr_.send_param(0, 1, 0.5f);
        mgr_.apply_pending();
    }
    stop.store(true);
    audio.join();
}

// Runs against the real system backend, whose port counts are unknown, so only edge queries with
// out-of-range indexes are checked.
TEST(SystemMidiPorts, AnEmptySystemAnswersCleanly)
{
    auto service = fxbase::make_system_midi_port_service();
    const int inputs = service->get_input_count();
    const int outputs = service->get_output_count();
    std::printf("system MIDI ports: %d inputs, %d outputs\n", inputs, outputs);
    EXPECT_GE(inputs, 0);
    EXPECT_GE(outputs, 0);
    std::string name = "unchanged";
    // Asking for index == count, or −1, must return false, and must not open a port.
    EXPECT_FALSE(service->get_input_name(inputs, name));
    EXPECT_FALSE(service->get_output_name(-1, name));
    fxbase::MidiPortServiceInterface::Handle handle = nullptr;
    EXPECT_EQ(service->open_output(outputs, handle), -1);

    fxbase::MidiMgr mgr;
    // No port service is passed here, so the component's own default is used. The test then
    // expects its input list to match the system count.
    MciMidiDevSelComp comp;
    MidiDevSelDispatcher dispatcher(mgr);
    dispatcher.register_comp(&comp);
    dispatcher.build_lists();
    EXPECT_EQ(dispatcher.input_count(), inputs);
    // An index past the list is treated as "none": it returns 0 and leaves no current input.
    EXPECT_EQ(dispatcher.select_input(inputs), 0);  // beyond the list: none
    EXPECT_EQ(dispatcher.current_input(), -1);
}

}  // namespace
