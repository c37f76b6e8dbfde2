/*
 * Feeds raw status and data bytes through a test input channel set, one message at a time, and
 * checks two outputs: the receiver's text log of decoded notes, pressure, bend, program and
 * parameter-number messages, and the input's list of (key, value) events for controllers and data
 * entries. The fixture attaches the input to a MidiMgr that supplies the option root and the NRPN
 * numbering, with no DSP. Table cases reset the channels and clear the log before each run, so no
 * state carries between them. TearDown removes the option keys stored under the test root.
 */
#include "midi/midi_in_chn.h"
#include "midi/midi_key.h"
#include "midi/midi_mgr.h"
#include "midi_test_support.h"
#include "sys/persistent_key_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fxbase::midi_key_cc;
using fxbase::midi_key_nrpn;
using fxbase::midi_key_rpn;
using test_support::fmt;
using Events = std::vector<std::pair<std::int32_t, int>>;
using Lines = std::vector<std::string>;

struct Msg {
    int status, data1, data2;
};

class MidiDecoderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mgr_.set_options_root(test_support::test_key_root());
        input_.attach(&mgr_, nullptr, &receiver_);
        input_.reset_channels();
    }
    void TearDown() override { sys::PersistentKeyList::remove_tree(test_support::test_key_root()); }

    // detune is passed with each message of this call only; 50 shifts a note by half a semitone,
    // so note 60 is logged as 60.5.
    void play(const std::vector<Msg>& messages, int detune = 0)
    {
        for (const Msg& m : messages) {
            input_.handle_message(m.status, m.data1, m.data2, detune);
        }
    }

    fxbase::MidiMgr mgr_;  // only for the NRPN numbering
    test_support::LogReceiver receiver_;
    test_support::LogInput input_;
};

TEST_F(MidiDecoderTest, NotesPressureProgramAndBend)
{
    struct Case {
        const char* what;
        std::vector<Msg> messages;
        Lines expected;
    };
    // The top bend 0x7F 0x7F is 16383, which is 8191 = 63 * 128 + 127 above the centre 8192; over
    // 8192 steps and the default 2-semitone range that is just under 2.
    const double full_bend = (63 * 128 + 127) * 2.0 / 8192.0;
    // Velocities and pressures appear as data / 64: 64 → 1.0, 1 → 0.015625, 127 → 1.984375, 32 →
    // 0.5. Channel pressure reaches only the notes held on its own channel, in ascending note
    // order.
    const std::vector<Case> cases = {
        {"note on and off", {{0x90, 60, 64}, {0x83, 61, 127}}, {"on 0 60 60.0000 0.0 1.000000 1", "off 3 61 1.984375"}},
        {"velocity 0 is a note off", {{0x92, 70, 0}}, {"off 2 70 0.000000"}},
        {"poly pressure", {{0xA1, 5, 32}}, {"pressure 1 5 0.500000"}},
        {"channel pressure per held note, ascending",
         {{0x90, 64, 1}, {0x90, 60, 1}, {0x91, 62, 1}, {0xD0, 32, 0}},
         {"on 0 64 64.0000 0.0 0.015625 1", "on 0 60 60.0000 0.0 0.015625 1", "on 1 62 62.0000 0.0 0.015625 1",
          "pressure 0 60 0.500000", "pressure 0 64 0.500000"}},
        {"channel pressure without held notes", {{0x90, 60, 1}, {0x80, 60, 0}, {0xD0, 32, 0}},
         {"on 0 60 60.0000 0.0 0.015625 1", "off 0 60 0.000000"}},
        {"bend centre", {{0xE0, 0x00, 0x40}}, {"bend 0 0.000000"}},
        {"bend top", {{0xE0, 0x7F, 0x7F}}, {fmt("bend 0 %.6f", full_bend)}},
        {"bend bottom", {{0xE5, 0, 0}}, {"bend 5 -2.000000"}},
        {"program", {{0xC4, 9, 0}}, {"program 4 9"}},
        {"system messages are ignored", {{0xF0, 1, 2}, {0xF8, 0, 0}, {0xFF, 0, 0}}, {}},
        {"data bytes are taken modulo 128", {{0x90, 60 + 128, 64 + 256}}, {"on 0 60 60.0000 0.0 1.000000 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        input_.reset_channels();
        receiver_.log.clear();
        play(c.messages);
        EXPECT_EQ(receiver_.log, c.expected);
        // Notes, pressure, bend and program changes never produce events; only controllers and
        // data entries do.
        EXPECT_TRUE(input_.events.empty());
    }
}

TEST_F(MidiDecoderTest, EveryChannelMessageIsAlsoReportedWhole)
{
    // Each channel message is also logged whole as channel, high status nibble and both data
    // bytes; the system message 0xF2 appears in neither form.
    receiver_.with_channel_messages = true;
    play({{0x93, 60, 0}, {0xB2, 7, 100}, {0xB0, 101, 0}, {0x45, 1, 2}, {0xF2, 1, 2}});
    EXPECT_EQ(receiver_.log, (Lines{"off 3 60 0.000000", "msg 3 9 60 0", "msg 2 B 7 100", "msg 0 B 101 0",
                                    "msg 5 4 1 2"}));  // a byte below 0x80 is reported only
}

TEST_F(MidiDecoderTest, DetuneAndTuningShiftThePitch)
{
    // The later two calls pass no detune, so their notes carry only the tuning set through RPNs.
    play({{0x90, 60, 64}}, 50);
    // RPN 1 (fine tuning) MSB 65, LSB 25: 1.25 semitones; RPN 2 (coarse) MSB 62: -2.
    play({{0xB0, 101, 0}, {0xB0, 100, 1}, {0xB0, 6, 65}, {0xB0, 38, 25}, {0x90, 61, 64}});
    // The data entry LSB 99 leaves the coarse value at 62, so "rpn 0 2 62" is logged twice.
    play({{0xB0, 100, 2}, {0xB0, 6, 62}, {0xB0, 38, 99}, {0x90, 62, 64}});
    EXPECT_EQ(receiver_.log, (Lines{"on 0 60 60.5000 0.0 1.000000 1", "rpn 0 1 8320", "rpn 0 1 8345",
                                    "on 0 61 62.2500 0.0 1.000000 1", "rpn 0 2 62", "rpn 0 2 62",
                                    "on 0 62 60.0000 0.0 1.000000 1"}));
    EXPECT_EQ(input_.events, (Events{{midi_key_rpn(1), 8320}, {midi_key_rpn(1), 8345}, {midi_key_rpn(2), 62},
                                     {midi_key_rpn(2), 62}}));
}

TEST_F(MidiDecoderTest, BendRangeFromRpn0)
{
    // The MSB entry 76 arrives as the event value 76 * 128 = 9728, and the bend that follows is
    // scaled by the new 12-semitone range.
    play({{0xB0, 101, 0}, {0xB0, 100, 0}, {0xB0, 6, 76}, {0xE0, 0x7F, 0x7F}});
    EXPECT_DOUBLE_EQ(input_.get_channel(0).get_bend_range(), 12.0);
    EXPECT_EQ(input_.events, (Events{{midi_key_rpn(0), 9728}}));
    EXPECT_EQ(receiver_.log, (Lines{"rpn 0 0 9728", fmt("bend 0 %.6f", (63 * 128 + 127) * 12.0 / 8192.0)}));
    // The LSB adds hundredths, not cents.
    play({{0xB0, 38, 50}});
    EXPECT_NEAR(input_.get_channel(0).get_bend_range(), 12.5, 1e-12);
    EXPECT_DOUBLE_EQ(input_.get_channel(1).get_bend_range(), 2.0);  // other channels keep theirs
}

TEST_F(MidiDecoderTest, NrpnNumberInBothNumberings)
{
    struct Case {
        int numbering;
        int number;
        int entry;  // after data entry MSB 1, LSB 2
    };
    // Under numbering 1 the NRPN number is 5 * 128 + 0 = 640; under numbering 0 it is 5, and the
    // entries are 1 * 128 = 128 and 1 * 128 + 2 = 130.
    for (const Case& c : {Case{1, 640, 0}, Case{0, 5, 130}}) {
        SCOPED_TRACE(c.numbering);
        mgr_.set_nrpn_numbering(c.numbering);
        input_.reset_channels();
        input_.events.clear();
        receiver_.log.clear();
        play({{0xB0, 99, 5}, {0xB0, 98, 0}, {0xB0, 6, 1}, {0xB0, 38, 2}});
        EXPECT_EQ(input_.get_channel(0).get_nrpn_number(), c.number);
        EXPECT_EQ(input_.events, (Events{{midi_key_nrpn(c.number), c.entry == 0 ? 0 : 128},
                                         {midi_key_nrpn(c.number), c.entry}}));
        EXPECT_EQ(receiver_.log.back(), fmt("nrpn 0 %d %d", c.number, c.entry));
    }
    // The old numbering also swaps the RPN number controllers.
    input_.reset_channels();
    play({{0xB0, 100, 0}, {0xB0, 101, 1}});
    EXPECT_EQ(input_.get_channel(0).get_rpn_number(), 1);
}

TEST_F(MidiDecoderTest, NullRpnRestoresTheDefaultsAndDrivesNoBinding)
{
    // Tune, widen the bend range, then select the null RPN and enter data.
    play({{0xB0, 101, 0}, {0xB0, 100, 2}, {0xB0, 6, 70}, {0xB0, 100, 0}, {0xB0, 6, 76}});
    play({{0xB0, 101, 127}, {0xB0, 100, 127}, {0xB0, 6, 0}});
    const auto& state = input_.get_channel(0);
    EXPECT_EQ(state.get_rpn_number(), 0);
    EXPECT_DOUBLE_EQ(state.get_tuning(), 0.0);
    EXPECT_DOUBLE_EQ(state.get_bend_range(), 12.0);  // kept until the next RPN 0 entry
    // The null RPN is reported with the key number 16383 = 127 * 128 + 127 and value 0.
    EXPECT_EQ(input_.events.back(), (std::pair<std::int32_t, int>{midi_key_rpn(16383), 0}));
    receiver_.log.clear();
    // The data entry MSB 66 is reported as 66 * 128 = 8448.
    play({{0x90, 60, 64}, {0xB0, 6, 66}});  // RPN 0 is selected again
    EXPECT_EQ(receiver_.log, (Lines{"on 0 60 60.0000 0.0 1.000000 1", "rpn 0 0 8448"}));
    EXPECT_DOUBLE_EQ(state.get_bend_range(), 2.0);
}

TEST_F(MidiDecoderTest, OnlyPlainControllersAndDataEntriesBecomeEvents)
{
    play({{0xB0, 7, 127}, {0xB0, 98, 3}, {0xB0, 99, 0}, {0xB0, 100, 0}, {0xB0, 101, 0}, {0xB1, 0, 1},
          {0xB1, 32, 5}, {0xB1, 38, 3}});
    // Controllers 98 to 101 only select a parameter number and give no event; a plain controller
    // is scaled as an MSB, so 127 → 16256 and 5 → 640.
    EXPECT_EQ(input_.events, (Events{{midi_key_cc(7), 16256}, {midi_key_cc(0), 128}, {midi_key_cc(32), 640},
                                     {midi_key_rpn(0), 8448 + 3}}));
    // An unknown RPN stores nothing and forwards 0.
    input_.events.clear();
    // The data entry for RPN 9 is still reported, under that RPN's key, but with the value 0.
    play({{0xB0, 101, 0}, {0xB0, 100, 9}, {0xB0, 6, 70}});
    EXPECT_EQ(input_.events, (Events{{midi_key_rpn(9), 0}}));
}

}  // namespace
