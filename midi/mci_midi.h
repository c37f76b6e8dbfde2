#pragma once
// The system's MIDI ports as devices (through a MidiPortServiceInterface) and the
// component that offers them.

#include "basic/lock_free_ring_fifo.h"
#include "midi/midi_dev_sel_comp_interface.h"
#include "midi/midi_in_chn.h"
#include "midi/midi_out.h"
#include "midi/midi_port_service.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace fxbase {

// Input from a system port. The service's thread only queues messages (one producer);
// the audio thread decodes them all at the start of each block (one consumer).
class MciMidiIn : public MidiInCcMixin, public MidiPortListenerInterface {
public:
    static constexpr int k_fifo_capacity = 4000;

    struct Event {
        std::int32_t status = 0;
        std::int32_t data1 = 0;
        std::int32_t data2 = 0;
        std::uint32_t time_ms = 0;
    };

    // `service` (not owned) outlives the device. Allocates the queue.
    MciMidiIn(MidiPortServiceInterface& service, int port, int capacity = k_fifo_capacity);
    // Closes the port first.
    ~MciMidiIn() override;

    int open() override;
    int close() override;
    // Audio thread: every waiting message, each after set_time_stamp(0).
    void begin_block() override;
    // The service's thread: queued, or dropped when the queue is full.
    void on_short_message(int status, int data1, int data2, std::uint32_t time_ms) override;

    int get_port() const { return port_; }

private:
    MidiPortServiceInterface* service_;
    int port_;
    MidiPortServiceInterface::Handle handle_ = nullptr;
    basic::LockFreeRingFifo<Event> fifo_;
};

// Output to a system port. send runs on the thread that echoes (normally the editor's,
// the audio thread when the host changes programs there); one packet goes to the port
// at a time, and a packet that meets another thread's send in progress is dropped rather
// than waited for. close (user-interface thread) unpublishes the port and lets a send in
// progress finish before the port is closed.
class MciMidiOut : public MidiOut4BPacketMixin {
public:
    MciMidiOut(MidiPortServiceInterface& service, int port) : service_(&service), port_(port) {}
    ~MciMidiOut() override;

    int open() override;
    int close() override;
    int send(int byte0, int byte1, int byte2, int byte3) override;

private:
    MidiPortServiceInterface* service_;
    int port_;
    std::atomic<MidiPortServiceInterface::Handle> handle_{nullptr};
    std::atomic<bool> sending_{false};
};

// The system ports: one entry per port whose name the service can tell.
class MciMidiDevSelComp : public MidiDevSelCompInterface {
public:
    // Uses the platform's service unless one is given (tests).
    explicit MciMidiDevSelComp(std::unique_ptr<MidiPortServiceInterface> service = make_system_midi_port_service());
    ~MciMidiDevSelComp() override;

    void enum_inputs(std::vector<std::string>& names) override;
    void enum_outputs(std::vector<std::string>& names) override;
    MidiInInterface* create_input(int port) override;
    MidiOutInterface* create_output(int port) override;
    std::unique_ptr<MidiInInterface> release_input() override { return std::move(in_); }
    std::unique_ptr<MidiOutInterface> release_output() override { return std::move(out_); }

    MidiPortServiceInterface& use_service() { return *service_; }

private:
    std::unique_ptr<MidiPortServiceInterface> service_;
    std::vector<int> in_ports_;   // entry -> system port (ports whose name failed are skipped)
    std::vector<int> out_ports_;
    std::unique_ptr<MciMidiIn> in_;
    std::unique_ptr<MciMidiOut> out_;
};

}  // namespace fxbase
