/*
 * Checks that the system MIDI port service, built without ALSA, behaves like a system with no
 * ports. Both port counts are zero, no name lookup succeeds, every open and close is refused, and
 * nothing is sent or delivered to a listener.
 */
#include "midi/midi_port_service.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Listener : public fxbase::MidiPortListenerInterface {
public:
    void on_short_message(int, int, int, std::uint32_t) override { ++calls; }
    int calls = 0;
};

TEST(NoAlsaMidiPorts, ActsAsASystemWithoutPorts)
{
    auto service = fxbase::make_system_midi_port_service();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->get_input_count(), 0);
    EXPECT_EQ(service->get_output_count(), 0);
    // The ports cover a negative index, the first index and the one after it; all are refused
    // alike.
    for (int port : {-1, 0, 1}) {
        std::string name = "unchanged";
        EXPECT_FALSE(service->get_input_name(port, name));
        EXPECT_FALSE(service->get_output_name(port, name));
        // A failed lookup leaves the caller's string untouched.
        EXPECT_EQ(name, "unchanged");

        Listener listener;
        int marker = 0;
        // The handle is preset to a non-null marker, so the test can see that a failed open clears
        // it to nullptr.
        fxbase::MidiPortServiceInterface::Handle handle = &marker;
        EXPECT_EQ(service->open_input(port, listener, handle), -1);
        EXPECT_EQ(handle, nullptr);
        handle = &marker;
        EXPECT_EQ(service->open_output(port, handle), -1);
        EXPECT_EQ(handle, nullptr);
        // No short message reached the listener, even though it was handed to open_input.
        EXPECT_EQ(listener.calls, 0);
    }
    EXPECT_EQ(service->close_input(nullptr), -1);
    EXPECT_EQ(service->close_output(nullptr), -1);
    EXPECT_FALSE(service->send_short(nullptr, 0x403C90u));
}

}  // namespace
