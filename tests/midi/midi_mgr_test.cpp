/*
 * Tests MidiMgr's controller map and its paths in both directions: incoming controller and (N)RPN
 * messages, decoded by MidiInCcMixin, are turned into parameter or LFO updates, and parameter
 * changes are echoed back out as MIDI packets. The fixture wires one manager to a logging DSP, a
 * logging plugin command, a bare input mix-in and a logging output. The tests then cover binding
 * rules, echo encoding, saving and loading the map as text, the auto-bind modes, repair of the
 * persistent options, and concurrent map changes.
 */
#include "midi/midi_mgr.h"

#include "basic/conf_key.h"
#include "basic/conf_key_factory.h"
#include "basic/persistent_option.h"
#include "midi/midi_auto_bind_mgr.h"
#include "midi/midi_key.h"
#include "midi_test_support.h"
#include "sys/persistent_key_list.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

namespace {

using fxbase::midi_key_cc;
using fxbase::midi_key_nrpn;
using fxbase::midi_key_rpn;
using test_support::fmt;
using Lines = std::vector<std::string>;

// SetUp orders the calls so the options root and the item counts are in place before read_options
// and reset_map build the default map.
class MidiMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mgr_.set_options_root(test_support::test_key_root());
        // The receiver is null here, so parameters reach cmd_ and LFO items reach dsp_, with no
        // event receiver involved.
        mgr_.set_dsp(&dsp_, nullptr);
        mgr_.set_plugin_cmd(&cmd_);
        mgr_.set_nbr_lfo(8);
        mgr_.read_options();
        mgr_.reset_map();
        input_.attach(&mgr_, &dsp_, nullptr);
        input_.reset_channels();
        output_.attach(&mgr_, &dsp_, nullptr);
        mgr_.set_output(&output_);
    }
    void TearDown() override { sys::PersistentKeyList::remove_tree(test_support::test_key_root()); }

    // Each triple is status, first data byte and second data byte, all sent at offset 0.
    void play(std::initializer_list<std::array<int, 3>> messages)
    {
        for (const auto& m : messages) {
            input_.handle_message(m[0], m[1], m[2], 0);
        }
    }
    std::unique_ptr<basic::ConfKeyMulti> read_root(const std::string& text)
    {
        basic::ConfKeyFactory factory;
        auto key = factory.create_from_text(text);
        EXPECT_EQ(factory.get_error(), 0);
        // The parsed key is released into a ConfKeyMulti owner. If the text is not a section, the
        // cast fails and null is returned.
        return std::unique_ptr<basic::ConfKeyMulti>(dynamic_cast<basic::ConfKeyMulti*>(key.release()));
    }

    test_support::ParamDsp dsp_{37};
    test_support::LogCmd cmd_;
    fxbase::MidiMgr mgr_;
    // The mix-in's own lookup path; the devices add only open and close.
    struct Input : fxbase::MidiInCcMixin {
        // Open and close always succeed, so only the message decoding inherited from the mix-in is
        // exercised.
        int open() override { return 0; }
        int close() override { return 0; }
    } input_;
    test_support::LogOutput output_;
};

TEST_F(MidiMgrTest, DefaultMapAnswersNrpnNForEveryItem)
{
    // The default map has 45 entries, as many as dsp_{37} plus set_nbr_lfo(8), and item i answers
    // NRPN i.
    EXPECT_EQ(mgr_.get_bindings().size(), 45u);
    for (int i = 0; i < 45; ++i) {
        EXPECT_EQ(mgr_.find_param(midi_key_nrpn(i)), i);
    }
    EXPECT_EQ(mgr_.find_param(midi_key_nrpn(45)), -1);
}

TEST_F(MidiMgrTest, ControllerEventsSetParametersOrLfoPhases)
{
    // NRPN 12, data entry MSB 64 then LSB 0.
    play({{0xB0, 99, 0}, {0xB0, 98, 12}, {0xB0, 6, 64}, {0xB0, 38, 0}});
    // Parameter 5 is bound to controller 7. The bind takes the same three arguments as the echo
    // cases below, so here the second argument 7 is controller kind 7.
    mgr_.bind(5, 7, 0);
    // The message is on channel 3, and the controller map is still expected to apply to it.
    play({{0xB3, 7, 127}});
    // Controller 99 still holds 0 from the earlier messages, so only 98 is needed to select NRPN
    // 40.
    play({{0xB0, 98, 40}, {0xB0, 6, 127}, {0xB0, 38, 127}});  // LFO item 40
    play({{0xB0, 8, 1}});  // unbound
    // NRPN 12 is logged twice: once after the data MSB (64 × 128 = 8192) and again after the LSB
    // 0. Controller 7 at 127 gives 127 × 128 = 16256.
    EXPECT_EQ(cmd_.log, (Lines{fmt("set 12 %.6f 125", 8192 / 16383.0), fmt("set 12 %.6f 125", 8192 / 16383.0),
                               fmt("set 5 %.6f 125", 16256 / 16383.0)}));
    // LFO item 40 goes to the DSP as a phase: first 16256 / 16383 after MSB 127, then 1.0 after
    // LSB 127 (16383).
    EXPECT_EQ(dsp_.log, (Lines{fmt("lfo 40 %.6f", 16256 / 16383.0), "lfo 40 1.000000"}));
}

TEST_F(MidiMgrTest, BindingMovesKeysAndKeepsOneKeyPerParameter)
{
    mgr_.bind(3, 1, 0);
    EXPECT_EQ(mgr_.find_param(midi_key_cc(1)), 3);
    // Binding a controller removes the parameter's default NRPN key, so each parameter keeps a
    // single key.
    EXPECT_EQ(mgr_.find_param(midi_key_nrpn(3)), -1);
    mgr_.bind(4, 1, 0);  // the key moves
    EXPECT_EQ(mgr_.find_param(midi_key_cc(1)), 4);
    std::int32_t key = 0;
    // The key moved to parameter 4, so parameter 3 is left with no key at all.
    EXPECT_FALSE(mgr_.find_first_key(3, key));
    // cc_99 is nrpn_0 and cc_101 is rpn_0.
    mgr_.bind(6, 99, 0);
    EXPECT_EQ(mgr_.find_param(midi_key_nrpn(0)), 6);
    // Parameter 7 loses controller 101 when parameter 8 takes it.
    mgr_.bind(7, 101, 0);
    mgr_.bind(8, 101, 0);
    EXPECT_EQ(mgr_.find_param(midi_key_cc(101)), 8);
    EXPECT_EQ(midi_key_cc(101), midi_key_rpn(0));
    mgr_.unbind(8);
    // unbind removes the rpn_0 key from parameter 8, and nothing takes its place.
    EXPECT_EQ(mgr_.find_param(midi_key_rpn(0)), -1);
}

TEST_F(MidiMgrTest, EchoSendsTheFirstKeyOfTheParameter)
{
    // kind is the controller or (N)RPN selector used by bind, and numbering is the order passed to
    // set_nrpn_numbering.
    struct Case {
        int kind, number;
        float value;
        int numbering;
        Lines packets;
    };
    // NRPN 300 splits into MSB 2 and LSB 44, since 2 × 128 + 44 = 300. Numbering 1 sends the MSB
    // on 99 (or 101) first, numbering 0 puts it on 98 (or 100), and value 1.0 becomes 16383, which
    // is 127 and 127.
    const std::vector<Case> cases = {
        {1, 0, 0.5f, 1, {"B0 1 64 0", "B0 33 0 0"}},  // 8191.5 rounds up to 8192
        {40, 0, 0.5f, 1, {"B0 40 64 0"}},
        {40, 0, 1.0f, 1, {"B0 40 127 0"}},
        {99, 300, 1.0f, 1, {"B0 99 2 0", "B0 98 44 0", "B0 6 127 0", "B0 38 127 0"}},
        {99, 300, 1.0f, 0, {"B0 98 2 0", "B0 99 44 0", "B0 6 127 0", "B0 38 127 0"}},
        {101, 2, 0.0f, 1, {"B0 101 0 0", "B0 100 2 0", "B0 6 0 0", "B0 38 0 0"}},
        {101, 2, 0.0f, 0, {"B0 100 0 0", "B0 101 2 0", "B0 6 0 0", "B0 38 0 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt("kind %d number %d numbering %d", c.kind, c.number, c.numbering));
        mgr_.set_nrpn_numbering(c.numbering);
        mgr_.bind(2, c.kind, c.number);
        output_.packets.clear();
        EXPECT_EQ(mgr_.send_param(0, 2, c.value), 0);
        EXPECT_EQ(output_.packets, c.packets);
    }
    mgr_.unbind(2);
    // With no key bound, the echo returns -2, a value separate from the -1 used for send failures.
    EXPECT_EQ(mgr_.send_param(0, 2, 0.5f), -2);

    // A refused packet fails the echo and stops the pair.
    mgr_.bind(2, 1, 0);
    output_.packets.clear();
    // room 0 makes the output refuse every packet, so even the first half of the pair is not
    // recorded.
    output_.room = 0;
    EXPECT_EQ(mgr_.send_param(0, 2, 0.5f), -1);
    EXPECT_TRUE(output_.packets.empty());
    // room is set back to -1 before the output is detached, so the last failure can only come from
    // the missing output.
    output_.room = -1;
    mgr_.set_output(nullptr);
    EXPECT_EQ(mgr_.send_param(0, 2, 0.5f), -1);

    // Program change: bank bytes first.
    output_.packets.clear();
    // program_change on the output itself sends bank select 0 and 32 ahead of the program number.
    EXPECT_EQ(output_.program_change(0, 5), 1);
    EXPECT_EQ(output_.packets, (Lines{"B0 0 0 0", "B0 32 0 0", "C0 5 0 0"}));
}

TEST_F(MidiMgrTest, ControlMapSaveAndLoad)
{
    mgr_.bind(5, 7, 0);
    basic::ConfKeyMulti root("Kestrel_config_section");
    ASSERT_EQ(mgr_.save_settings(root), 0);
    const std::string text = root.write_to_string();
    // The saved text nests the map under "midi" and writes a comment line before the map.
    EXPECT_NE(text.find("   // Bind param with cc_, rpn_ or nrpn_ as prefix + CC/(N)RPN #.\n      control_map =\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("id_5 = cc_7\t// Param 5\n"), std::string::npos);
    EXPECT_NE(text.find("id_40 = nrpn_40\n"), std::string::npos);  // LFO items carry no comment
    EXPECT_NE(text.find("id_12 = nrpn_12\t// Param 12\n"), std::string::npos);

    // A second manager with the same item counts must rebuild exactly the same bindings from the
    // saved text.
    fxbase::MidiMgr other;
    other.set_options_root(test_support::test_key_root());
    other.set_dsp(&dsp_, nullptr);
    other.set_nbr_lfo(8);
    auto back = read_root(text);
    ASSERT_TRUE(back);
    ASSERT_EQ(other.load_settings(*back), 0);
    EXPECT_EQ(other.get_bindings(), mgr_.get_bindings());

    // Lines that bind, lines that are skipped, and bindings the file does not mention.
    auto edit = read_root("Kestrel_config_section =\n{\n midi =\n {\n  control_map =\n  {\n"
                          "   id_3 = cc_1\n   id_4 = abc\n   ID_6 = NRPN_20\n   id_7 = cc_99\n   id_8 = cc_128\n"
                          "   id_9 = rpn_-1\n   id_x = cc_2\n   id_10 = \"cc_3 \"\n   id_45 = cc_4\n   id_11 = { cc_5 }\n"
                          "   id_12 = Rpn_16383\n  }\n }\n}\n");
    ASSERT_TRUE(edit);
    ASSERT_EQ(mgr_.load_settings(*edit), 0);
    EXPECT_EQ(mgr_.find_param(midi_key_cc(1)), 3);
    // id_3 takes cc_1, which removes parameter 3's default nrpn_3.
    EXPECT_EQ(mgr_.find_param(midi_key_nrpn(3)), -1);
    EXPECT_EQ(mgr_.find_param(midi_key_nrpn(4)), 4);
    EXPECT_EQ(mgr_.find_param(midi_key_nrpn(20)), 6);
    EXPECT_EQ(mgr_.find_param(midi_key_nrpn(0)), 7);  // cc_99 is nrpn_0: moved from parameter 0
    EXPECT_EQ(mgr_.find_param(midi_key_rpn(16383)), 12);
    // Items 8 to 11 had only skipped lines, so each keeps its default NRPN key.
    for (int p : {8, 9, 10, 11}) {
        EXPECT_EQ(mgr_.find_param(midi_key_nrpn(p)), p) << p;
    }
    EXPECT_EQ(mgr_.find_param(midi_key_cc(4)), -1);
    EXPECT_EQ(mgr_.find_param(midi_key_cc(5)), -1);
    // cc_7 is not mentioned in the file, so parameter 5 keeps the binding made before the load.
    EXPECT_EQ(mgr_.find_param(midi_key_cc(7)), 5);

    // No "midi", or no "control_map": nothing changes.
    const auto before = mgr_.get_bindings();
    // Each text lacks a deeper level: the "midi" section or the "control_map" inside it. Loading
    // must return 0 and change nothing.
    for (const char* t : {"Kestrel_config_section = { }\n", "Kestrel_config_section =\n{\n midi = { }\n}\n",
                          "Kestrel_config_section =\n{\n midi =\n {\n  control_map = { }\n }\n}\n"}) {
        basic::ConfKeyFactory factory;
        auto key = factory.create_from_text(t);
        // A fallback with the same name, used when the parsed key is not a section.
        basic::ConfKeyMulti empty(key->get_name());
        auto* multi = dynamic_cast<basic::ConfKeyMulti*>(key.get());
        EXPECT_EQ(mgr_.load_settings(multi != nullptr ? *multi : empty), 0);
        EXPECT_EQ(mgr_.get_bindings(), before) << t;
    }
}

TEST_F(MidiMgrTest, AutoBindOnceIgnoresNrpnAndEnds)
{
    // Mode 0 is one-shot: the first controller that binds ends auto-bind, as this test expects.
    mgr_.set_autobind_mode(0);
    fxbase::MidiAutoBindMgr autobind(mgr_);
    autobind.attach({9, 10});
    autobind.set_active(true);
    // Touching the first attached parameter (9) arms it as the bind target.
    autobind.use_listener(0)->on_touch();
    EXPECT_EQ(mgr_.get_armed(), 9);

    play({{0xB0, 99, 0}, {0xB0, 98, 13}, {0xB0, 6, 1}});  // an NRPN binds nothing
    // NRPN traffic still sets parameter 13 through the default map, but it does not bind the armed
    // target.
    EXPECT_EQ(mgr_.get_armed(), 9);
    EXPECT_TRUE(autobind.poll());
    play({{0xB0, 20, 64}});
    EXPECT_EQ(mgr_.get_armed(), -1);
    // The NRPN data MSB 1 gives 1 × 128 = 128. Controller 20 at 64 gives 8192, and it goes to the
    // newly bound parameter 9.
    EXPECT_EQ(cmd_.log, (Lines{fmt("set 13 %.6f 125", 128 / 16383.0), fmt("set 9 %.6f 125", 8192 / 16383.0)}));
    int param = -1;
    std::int32_t key = 0;
    // take_last_bound reports the bind just made, and the editor side uses it to fold the bind
    // into the map.
    ASSERT_TRUE(mgr_.take_last_bound(param, key));
    EXPECT_EQ(param, 9);
    EXPECT_EQ(key, midi_key_cc(20));
    EXPECT_FALSE(autobind.poll());  // auto-bind has ended
    EXPECT_EQ(mgr_.find_param(midi_key_cc(20)), 9);
    // As with a manual bind, parameter 9 loses its default NRPN key.
    EXPECT_EQ(mgr_.find_param(midi_key_nrpn(9)), -1);
    play({{0xB0, 21, 64}});  // not armed any more
    EXPECT_EQ(mgr_.find_param(midi_key_cc(21)), -1);
}

TEST_F(MidiMgrTest, AutoBindKeepsRebindingInMode1)
{
    // The mode is not set here, so mode 1 is what read_options loaded from the emptied option
    // tree.
    fxbase::MidiAutoBindMgr autobind(mgr_);
    autobind.set_active(true);
    autobind.select_target(9);
    // Controller 20 binds to 9 and sets it to 8192. Controller 21 then rebinds it and sets it to
    // 0.
    play({{0xB0, 20, 64}});
    play({{0xB0, 21, 0}});  // every controller moved rebinds the target
    EXPECT_EQ(mgr_.get_armed(), 9);
    // Before the editor folds the binds into the map, lookups already follow them.
    mgr_.disarm();
    play({{0xB0, 20, 127}});  // moved on to 21: 20 drives nothing now
    play({{0xB0, 21, 127}});
    // Only controller 21, at 127, produces the third line (16256). Controller 20 produces none.
    EXPECT_EQ(cmd_.log, (Lines{fmt("set 9 %.6f 125", 8192 / 16383.0), "set 9 0.000000 125",
                               fmt("set 9 %.6f 125", 16256 / 16383.0)}));
    // poll folds the binds into the map. Only the latest controller remains, and the target stays
    // armed until auto-bind is turned off.
    EXPECT_TRUE(autobind.poll());
    EXPECT_EQ(mgr_.find_param(midi_key_cc(21)), 9);
    EXPECT_EQ(mgr_.find_param(midi_key_cc(20)), -1);
    autobind.set_active(false);
    EXPECT_EQ(mgr_.get_armed(), -1);
    EXPECT_EQ(autobind.target_param(), dsp_.use_param(9));
}

TEST_F(MidiMgrTest, PersistentOptionsAreReadAndRepaired)
{
    const std::string root = test_support::test_key_root();
    // 7 is outside the accepted modes. The manager is expected to read it as 1 and write "1" back.
    ASSERT_EQ(basic::write_persistent_text(root, "Autobind Mode", "7"), 0);
    // NRPN Compatibility is read from a subkey of the options root.
    ASSERT_EQ(basic::write_persistent_text(root + "/Kestrel", "NRPN Compatibility", "0"), 0);
    mgr_.read_options();
    EXPECT_EQ(mgr_.get_autobind_mode(), 1);
    EXPECT_EQ(mgr_.get_nrpn_numbering(), 0);
    std::string value;
    sys::PersistentKeyList(root, false).read("Autobind Mode", value);
    EXPECT_EQ(value, "1");
    mgr_.set_autobind_mode(0);
    sys::PersistentKeyList(root, false).read("Autobind Mode", value);
    // set_autobind_mode writes the new value to the persistent key at once.
    EXPECT_EQ(value, "0");
}

// The audio thread looks up and auto-binds while the editor rebinds and reloads: no lock,
// no freed map read (run under ThreadSanitizer and ASan).
TEST_F(MidiMgrTest, MapChangesWhileTheAudioThreadLooksUp)
{
    // The audio thread runs blocks and lookups across both NRPN items and all controllers. The
    // editor side binds, resets, arms and disarms, and then calls apply_pending, so every map
    // change meets concurrent readers.
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        int n = 0;
        while (!stop.load()) {
            mgr_.begin_block();
            int param = -1;
            float value = 0.0f;
            mgr_.lookup(midi_key_nrpn(n % 45), 100, param, value);
            mgr_.lookup(midi_key_cc(n % 128), 100, param, value);
            mgr_.end_block();
            ++n;
        }
    });
    for (int i = 0; i < 2000; ++i) {
        // Bindings cycle over the 37 DSP parameters and controllers 0 to 119, so keys keep moving
        // between parameters.
        mgr_.bind(i % 37, i % 120, 0);
        if (i % 100 == 0) {
            mgr_.reset_map();
            mgr_.arm(i % 37);
        }
        if (i % 100 == 50) {
            mgr_.disarm();
        }
        mgr_.apply_pending();
    }
    stop.store(true);
    audio.join();
    // A final apply_pending after the join folds in whatever the audio thread left pending before
    // the map is checked.
    mgr_.apply_pending();
    // Whatever happened, each parameter has at most one key.
    std::vector<int> seen(64, 0);
    // Every bound parameter must be non-negative. The count vector of 64 is larger than the 45
    // items.
    for (const auto& [key, param] : mgr_.get_bindings()) {
        ASSERT_GE(param, 0);
        ++seen[static_cast<std::size_t>(param)];
    }
    for (int count : seen) {
        EXPECT_LE(count, 1);
    }
}

}  // namespace
