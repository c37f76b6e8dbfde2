/*
 * Implements the system-port MIDI devices on top of a MidiPortServiceInterface, and the component
 * that offers them. For input, the service's thread hands each message to on_short_message, which
 * queues it in a lock-free FIFO, and the audio thread drains and decodes the queue in begin_block.
 * For output, send packs four bytes into one word and guards the call with the sending_ flag,
 * which close waits on after it withdraws the handle. The component lists only ports whose names
 * it can read, maps list positions to system port numbers, and owns the last input and output it
 * created until they are released.
 */
#include "midi/mci_midi.h"

#include "contract/midi_receiver_interface.h"

#include <thread>

namespace fxbase {

// ---------------------------------------------------------------------------
// MciMidiIn

MciMidiIn::MciMidiIn(MidiPortServiceInterface& service, int port, int capacity)
    : service_(&service), port_(port), fifo_(capacity)
{
}

MciMidiIn::~MciMidiIn() { close(); }

int MciMidiIn::open()
{
    // Opening again first closes the current handle; if the service refuses to close it, the open
    // fails and the old handle stays.
    if (handle_ != nullptr && close() != 0) {
        return -1;
    }
    // The handle is kept only when the port really opened.
    MidiPortServiceInterface::Handle handle = nullptr;
    // This object is passed as the listener for the port's messages.
    if (service_->open_input(port_, *this, handle) != 0) {
        return -1;
    }
    handle_ = handle;
    return 0;
}

int MciMidiIn::close()
{
    // A null handle means not open, so a second close returns 0; a failed close keeps the handle
    // so that close can be retried.
    if (handle_ != nullptr) {
        if (service_->close_input(handle_) != 0) {
            return -1;
        }
        handle_ = nullptr;
    }
    return 0;
}

void MciMidiIn::on_short_message(int status, int data1, int data2, std::uint32_t time_ms)
{
    // Each value is masked to 0..255; for example, a status of -112 becomes 0x90.
    fifo_.push(Event{status & 0xFF, data1 & 0xFF, data2 & 0xFF, time_ms});
}

void MciMidiIn::begin_block()
{
    // The receiver is fetched once per block and may be null, for example in tests; the messages
    // are still decoded then.
    MidiReceiverInterface* receiver = get_receiver();
    Event e;
    while (fifo_.pop(e)) {
        if (receiver != nullptr) {
            // Every queued message is stamped at offset 0 of the block; the queued time_ms is not
            // passed on.
            receiver->set_time_stamp(0);
        }
        handle_message(e.status, e.data1, e.data2, 0);
    }
}

// ---------------------------------------------------------------------------
// MciMidiOut

MciMidiOut::~MciMidiOut() { close(); }

int MciMidiOut::open()
{
    // Opening a port that is already open succeeds without calling the service, unlike the input,
    // which closes and reopens.
    if (handle_.load(std::memory_order_acquire) != nullptr) {
        return 0;
    }
    MidiPortServiceInterface::Handle handle = nullptr;
    if (service_->open_output(port_, handle) != 0) {
        return -1;
    }
    handle_.store(handle, std::memory_order_release);
    return 0;
}

int MciMidiOut::close()
{
    // The exchange hides the handle from new sends before the wait; a second close sees null and
    // returns 0.
    MidiPortServiceInterface::Handle handle = handle_.exchange(nullptr, std::memory_order_seq_cst);
    if (handle == nullptr) {
        return 0;
    }
    // A send that took the handle before it was withdrawn finishes first.
    while (sending_.load(std::memory_order_seq_cst)) {
        std::this_thread::yield();
    }
    // On failure the handle is published again, so sends resume and close can be retried.
    if (service_->close_output(handle) != 0) {
        handle_.store(handle, std::memory_order_release);  // still open
        return -1;
    }
    return 0;
}

int MciMidiOut::send(int byte0, int byte1, int byte2, int byte3)
{
    // sending_ is also the flag that close waits on.
    if (sending_.exchange(true, std::memory_order_seq_cst)) {
        return 0;  // another thread is sending: dropped, never waited for
    }
    int sent = 0;
    // With no handle (closed), nothing is sent and 0 is returned.
    if (MidiPortServiceInterface::Handle handle = handle_.load(std::memory_order_seq_cst); handle != nullptr) {
        // Byte0 is the lowest byte; for example, 0xB0, 7, 100, 0 packs to 0x006407B0.
        const std::uint32_t packed = (static_cast<std::uint32_t>(byte0) & 0xFF)
                                     | ((static_cast<std::uint32_t>(byte1) & 0xFF) << 8)
                                     | ((static_cast<std::uint32_t>(byte2) & 0xFF) << 16)
                                     | ((static_cast<std::uint32_t>(byte3) & 0xFF) << 24);
        sent = service_->send_short(handle, packed) ? 1 : 0;
    }
    // The flag is cleared only after send_short has returned, so close's wait covers the whole
    // call.
    sending_.store(false, std::memory_order_seq_cst);
    return sent;
}

// ---------------------------------------------------------------------------
// MciMidiDevSelComp

MciMidiDevSelComp::MciMidiDevSelComp(std::unique_ptr<MidiPortServiceInterface> service)
    : service_(std::move(service))
{
}

// The devices close their ports before the service goes away.
MciMidiDevSelComp::~MciMidiDevSelComp()
{
    in_.reset();
    out_.reset();
}

void MciMidiDevSelComp::enum_inputs(std::vector<std::string>& names)
{
    // The position-to-port table is rebuilt, while names is only appended to; a null service
    // yields no entries.
    in_ports_.clear();
    const int count = service_ ? service_->get_input_count() : 0;
    for (int port = 0; port < count; ++port) {
        std::string name;
        // For example, with ports 0, 1 and 2 where port 1's name fails, two names are added and
        // in_ports_ becomes {0, 2}, so entry 1 opens system port 2.
        if (service_->get_input_name(port, name)) {
            names.push_back(name);
            in_ports_.push_back(port);
        }
    }
}

void MciMidiDevSelComp::enum_outputs(std::vector<std::string>& names)
{
    out_ports_.clear();
    const int count = service_ ? service_->get_output_count() : 0;
    for (int port = 0; port < count; ++port) {
        std::string name;
        if (service_->get_output_name(port, name)) {
            names.push_back(name);
            out_ports_.push_back(port);
        }
    }
}

MidiInInterface* MciMidiDevSelComp::create_input(int port)
{
    // port is an entry position from the last enum_inputs; before any enumeration, every position
    // is refused.
    if (!service_ || port < 0 || port >= static_cast<int>(in_ports_.size())) {
        return nullptr;
    }
    // A device still held in in_ is destroyed by this assignment, and its destructor closes it.
    in_ = std::make_unique<MciMidiIn>(*service_, in_ports_[static_cast<std::size_t>(port)]);
    return in_.get();
}

MidiOutInterface* MciMidiDevSelComp::create_output(int port)
{
    if (!service_ || port < 0 || port >= static_cast<int>(out_ports_.size())) {
        return nullptr;
    }
    // Same mapping as for inputs, through out_ports_.
    out_ = std::make_unique<MciMidiOut>(*service_, out_ports_[static_cast<std::size_t>(port)]);
    return out_.get();
}

}  // namespace fxbase
