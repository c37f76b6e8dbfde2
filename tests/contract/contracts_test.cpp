/*
 * Checks small pieces of the plugin contract: the channel names of a pin group and the MIDI
 * receiver base that does nothing. It also checks the registry, which calls refresh objects in the
 * order they were added and answers out-of-range lookups with null.
 */
#include "contract/dsp_interface.h"
#include "contract/host_dsp_interface.h"
#include "contract/midi_receiver_interface.h"
#include "contract/plugin_internal.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

TEST(PinGroup, ChannelsAndNames)
{
    const fxbase::PinGroup stereo("Input", "Left input", "Right input");
    EXPECT_EQ(stereo.get_name(), "Input");
    EXPECT_EQ(stereo.get_nbr_chn(), 2);
    EXPECT_EQ(stereo.get_chn_name(1), "Right input");
    // Indices past the last channel and negative ones both give an empty name rather than failing.
    EXPECT_EQ(stereo.get_chn_name(2), "");
    EXPECT_EQ(stereo.get_chn_name(-1), "");

    const fxbase::PinGroup mono("Mono", "Centre");
    EXPECT_EQ(mono.get_nbr_chn(), 1);
    EXPECT_EQ(mono.get_chn_name(0), "Centre");
    EXPECT_EQ(mono.get_chn_name(1), "");
}

TEST(MidiReceiverInterface, BaseIgnoresEverything)
{
    fxbase::MidiReceiverInterface rcv;
    // The base answers 0 to every message, even a negative time stamp.
    EXPECT_EQ(rcv.set_time_stamp(-5), 0);
    EXPECT_EQ(rcv.note_on(0, 60, 60.0f, 0.0f, 1.0f, 1), 0);
    EXPECT_EQ(rcv.note_off(0, 60, 0.0f), 0);
    EXPECT_EQ(rcv.pitch_bend(3, 2.0f), 0);
    EXPECT_EQ(rcv.channel_message(0, 9, 60, 100), 0);
}

class Recorder : public fxbase::RefreshInterface {
public:
    // The log is held by reference, so it must outlive the recorder.
    Recorder(std::vector<int>& log, int id) : log_(log), id_(id) {}
    void refresh() override { log_.push_back(id_); }

private:
    std::vector<int>& log_;
    int id_;
};

TEST(PluginInternal, RefreshInListOrderAndBoundedLookups)
{
    fxbase::PluginInternal reg;
    std::vector<int> log;
    Recorder a(log, 1);
    Recorder b(log, 2);
    reg.add_refresh(b);
    reg.add_refresh(a);
    reg.refresh_all();
    // b was added first, so it refreshes first, regardless of the ids.
    EXPECT_EQ(log, (std::vector<int>{2, 1}));
    EXPECT_EQ(reg.get_nbr_refresh(), 2);
    // Two refresh objects take indices 0 and 1; index 2 is out of range and gives null.
    EXPECT_EQ(reg.use_refresh(2), nullptr);
    EXPECT_EQ(reg.use_registered(0), nullptr);
    EXPECT_EQ(reg.use_registered(-1), nullptr);
    // Nothing registered: finishing reports the failure.
    EXPECT_EQ(reg.finish_registration(), -1);
}

}  // namespace
