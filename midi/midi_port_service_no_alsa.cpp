#include "midi/midi_port_service.h"

// A Linux build without the ALSA sequencer: the system offers no MIDI ports. Every query
// answers as on a machine without ports, so the device lists are empty and the host's
// MIDI stream is the only MIDI the plug-in has.

namespace fxbase {

namespace {

class NoMidiPortService final : public MidiPortServiceInterface {
public:
    int get_input_count() override { return 0; }
    bool get_input_name(int /*port*/, std::string& /*name*/) override { return false; }
    int get_output_count() override { return 0; }
    bool get_output_name(int /*port*/, std::string& /*name*/) override { return false; }

    int open_input(int /*port*/, MidiPortListenerInterface& /*listener*/, Handle& handle) override
    {
        handle = nullptr;
        return -1;
    }
    int close_input(Handle /*handle*/) override { return -1; }
    int open_output(int /*port*/, Handle& handle) override
    {
        handle = nullptr;
        return -1;
    }
    int close_output(Handle /*handle*/) override { return -1; }
    bool send_short(Handle /*handle*/, std::uint32_t /*packed*/) override { return false; }
};

}  // namespace

std::unique_ptr<MidiPortServiceInterface> make_system_midi_port_service()
{
    return std::make_unique<NoMidiPortService>();
}

}  // namespace fxbase
