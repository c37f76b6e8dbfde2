/*
 * Maps the port-service interface straight onto WinMM: port numbers are WinMM device IDs, handles
 * are the WinMM handles, packed messages go to midiOutShortMsg unchanged, and input arrives
 * through a callback that WinMM runs on its own thread with the listener pointer as its instance
 * data.
 */
#include "midi/midi_port_service.h"

#include <windows.h>
#include <mmsystem.h>

namespace fxbase {

namespace {

// WinMM calls this on its own thread for each input message.
void CALLBACK midi_in_proc(HMIDIIN /*handle*/, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2)
{
    // Only short-message data is forwarded; every other notification, such as open and close, is
    // ignored.
    if (message != MIM_DATA || instance == 0) {
        return;
    }
    auto* listener = reinterpret_cast<MidiPortListenerInterface*>(instance);
    const auto packed = static_cast<std::uint32_t>(param1);
    // The packed word holds the status in its low byte and the two data bytes above it; param2 is
    // WinMM's time stamp in milliseconds since midiInStart.
    listener->on_short_message(static_cast<int>(packed & 0xFF), static_cast<int>((packed >> 8) & 0xFF),
                               static_cast<int>((packed >> 16) & 0xFF), static_cast<std::uint32_t>(param2));
}

// szPname may fill its whole array without a terminator, so the copy stops at the first NUL or at
// size.
std::string terminated_name(const char* text, std::size_t size)
{
    std::size_t len = 0;
    while (len < size && text[len] != '\0') {
        ++len;
    }
    return std::string(text, len);
}

class WinMmPortService : public MidiPortServiceInterface {
public:
    int get_input_count() override { return static_cast<int>(::midiInGetNumDevs()); }
    int get_output_count() override { return static_cast<int>(::midiOutGetNumDevs()); }

    bool get_input_name(int port, std::string& name) override
    {
        MIDIINCAPSA caps{};
        // Negative ports are refused before the cast; ports that are too high are left for WinMM
        // to reject.
        if (port < 0 || ::midiInGetDevCapsA(static_cast<UINT_PTR>(port), &caps, sizeof(caps)) != MMSYSERR_NOERROR) {
            return false;
        }
        name = terminated_name(caps.szPname, sizeof(caps.szPname));
        return true;
    }

    bool get_output_name(int port, std::string& name) override
    {
        MIDIOUTCAPSA caps{};
        if (port < 0 || ::midiOutGetDevCapsA(static_cast<UINT_PTR>(port), &caps, sizeof(caps)) != MMSYSERR_NOERROR) {
            return false;
        }
        name = terminated_name(caps.szPname, sizeof(caps.szPname));
        return true;
    }

    int open_input(int port, MidiPortListenerInterface& listener, Handle& handle) override
    {
        HMIDIIN h = nullptr;
        if (port < 0
            || ::midiInOpen(&h, static_cast<UINT>(port), reinterpret_cast<DWORD_PTR>(&midi_in_proc),
                            reinterpret_cast<DWORD_PTR>(&listener), CALLBACK_FUNCTION)
                   != MMSYSERR_NOERROR) {
            return -1;
        }
        // A port that opens but will not start is closed again, so a failure leaves nothing open.
        if (::midiInStart(h) != MMSYSERR_NOERROR) {
            ::midiInClose(h);
            return -1;
        }
        handle = h;
        return 0;
    }

    int close_input(Handle handle) override
    {
        // Stops and resets before closing, because reset returns any pending input buffers that
        // would otherwise make midiInClose fail.
        auto h = static_cast<HMIDIIN>(handle);
        ::midiInStop(h);
        ::midiInReset(h);
        return ::midiInClose(h) == MMSYSERR_NOERROR ? 0 : -1;
    }

    int open_output(int port, Handle& handle) override
    {
        HMIDIOUT h = nullptr;
        // No callback, so output completion is not watched.
        if (port < 0 || ::midiOutOpen(&h, static_cast<UINT>(port), 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
            return -1;
        }
        handle = h;
        return 0;
    }

    int close_output(Handle handle) override
    {
        return ::midiOutClose(static_cast<HMIDIOUT>(handle)) == MMSYSERR_NOERROR ? 0 : -1;
    }

    bool send_short(Handle handle, std::uint32_t packed) override
    {
        return ::midiOutShortMsg(static_cast<HMIDIOUT>(handle), packed) == MMSYSERR_NOERROR;
    }
};

}  // namespace

std::unique_ptr<MidiPortServiceInterface> make_system_midi_port_service()
{
    return std::make_unique<WinMmPortService>();
}

}  // namespace fxbase
