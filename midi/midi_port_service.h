#pragma once
// The system's MIDI ports behind one small interface: WinMM on Windows, the ALSA
// sequencer elsewhere, and fakes in tests.

#include <cstdint>
#include <memory>
#include <string>

namespace fxbase {

// Receives the short messages of an open input port, on the service's own thread.
class MidiPortListenerInterface {
public:
    virtual ~MidiPortListenerInterface() = default;
    // One channel message (status 0x80..0xEF) with its data bytes and the port's time
    // stamp in milliseconds. Must not block.
    virtual void on_short_message(int status, int data1, int data2, std::uint32_t time_ms) = 0;
};

// User-interface thread, except send_short (the thread that echoes). Handles are opaque
// and belong to the service; a port that is not closed is closed with the service.
class MidiPortServiceInterface {
public:
    using Handle = void*;

    virtual ~MidiPortServiceInterface() = default;

    // Port counts and names; 0 ports when the system offers none or no MIDI service.
    // A name query fails (false) for a port that cannot be asked.
    virtual int get_input_count() = 0;
    virtual bool get_input_name(int port, std::string& name) = 0;
    virtual int get_output_count() = 0;
    virtual bool get_output_name(int port, std::string& name) = 0;

    // Opens and starts input `port`; `listener` gets its messages until close_input
    // returns. 0 and a handle, or -1.
    virtual int open_input(int port, MidiPortListenerInterface& listener, Handle& handle) = 0;
    // 0, or -1 (the port is then still open).
    virtual int close_input(Handle handle) = 0;
    virtual int open_output(int port, Handle& handle) = 0;
    virtual int close_output(Handle handle) = 0;
    // Sends status + (data1 << 8) + (data2 << 16) + (byte3 << 24); true when accepted.
    virtual bool send_short(Handle handle, std::uint32_t packed) = 0;
};

// The platform's service (WinMM, ALSA sequencer).
std::unique_ptr<MidiPortServiceInterface> make_system_midi_port_service();

}  // namespace fxbase
