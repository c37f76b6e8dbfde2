/*
 * Exposes the ALSA sequencer through the port-service interface. Counting scans the other clients'
 * ports into a list, and the name and open calls index into that last scan, so a count must come
 * before opening. Each open creates a separate sequencer client with one port subscribed to the
 * chosen peer. Inputs decode events back into bytes on a reader thread that polls with a timeout;
 * outputs encode each short message into an event sent directly. A separate duplex client, opened
 * on the first scan and closed with the service, serves only the queries.
 */
#include "midi/midi_port_service.h"

#include "sys/clock.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <thread>
#include <vector>

// The ALSA sequencer: every readable (writable) MIDI port of another client is an input
// (output). Each open port gets a sequencer client of its own; an input has a reading
// thread that turns sequencer events back into short messages.

namespace fxbase {

namespace {

// One peer port found by scan, named as "client name:port name".
struct PortAddr {
    int client = 0;
    int port = 0;
    std::string name;
};

// One open input, owned through the handle from open_input until close_input deletes it; the
// reader thread uses seq, parser and listener, so they must outlive it.
struct AlsaIn {
    snd_seq_t* seq = nullptr;
    snd_midi_event_t* parser = nullptr;
    MidiPortListenerInterface* listener = nullptr;
    std::atomic<bool> stop{false};
    std::thread reader;

    // Waits on the client's poll descriptors, drains every pending event and checks stop between
    // polls; if the client has no input descriptors the thread returns at once and no messages
    // ever arrive.
    void run()
    {
        const int count = snd_seq_poll_descriptors_count(seq, POLLIN);
        if (count <= 0) {
            return;
        }
        std::vector<pollfd> fds(static_cast<std::size_t>(count));
        snd_seq_poll_descriptors(seq, fds.data(), static_cast<unsigned int>(count), POLLIN);
        while (!stop.load(std::memory_order_acquire)) {
            // A short timeout, so that close never waits long for this thread.
            if (::poll(fds.data(), fds.size(), 50) <= 0) {
                continue;
            }
            // Drains the non-blocking client until a read fails, as when no event is left.
            for (;;) {
                snd_seq_event_t* ev = nullptr;
                const int res = snd_seq_event_input(seq, &ev);
                if (res == -ENOSPC) {
                    continue;  // the kernel queue overran: events were lost, go on
                }
                if (res < 0 || ev == nullptr) {
                    break;
                }
                unsigned char bytes[16];
                const long len = snd_midi_event_decode(parser, bytes, sizeof(bytes), ev);
                // Only channel messages reach the listener; missing data bytes are passed as 0,
                // and the time is taken on arrival from sys::get_time_ms.
                if (len >= 1 && bytes[0] >= 0x80 && bytes[0] < 0xF0) {
                    listener->on_short_message(bytes[0], len > 1 ? bytes[1] : 0, len > 2 ? bytes[2] : 0,
                                               sys::get_time_ms());
                }
            }
        }
    }
};

// One open output; port is this client's own port, used as the source of each event.
struct AlsaOut {
    snd_seq_t* seq = nullptr;
    snd_midi_event_t* encoder = nullptr;
    int port = 0;
};

// Whether this machine has a sequencer device at all. Without one, opening the
// sequencer fails anyway, but the library would print its error to the host's
// standard error for every instance; its error handler is process-wide and belongs
// to the host, so we look first instead of replacing it.
bool sequencer_present()
{
    return ::access("/dev/snd/seq", F_OK) == 0;
}

// Opens a client with one port connected to `addr`; false on any failure.
bool open_client(int mode, int open_flags, unsigned int caps, const char* port_name, const PortAddr& addr,
                 bool input, snd_seq_t*& seq, int& port)
{
    if (!sequencer_present() || snd_seq_open(&seq, "default", mode, open_flags) < 0) {
        seq = nullptr;
        return false;
    }
    snd_seq_set_client_name(seq, "Kestrel");
    port = snd_seq_create_simple_port(seq, port_name, caps,
                                      SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    // An input subscribes our writable port to the peer's output, an output subscribes the peer to
    // our readable port; a failed port creation skips connecting and takes the failure branch.
    const int connected = port < 0 ? -1
                                    : (input ? snd_seq_connect_from(seq, port, addr.client, addr.port)
                                             : snd_seq_connect_to(seq, port, addr.client, addr.port));
    if (connected < 0) {
        snd_seq_close(seq);
        seq = nullptr;
        return false;
    }
    return true;
}

class AlsaPortService : public MidiPortServiceInterface {
public:
    ~AlsaPortService() override
    {
        if (query_ != nullptr) {
            snd_seq_close(query_);
        }
    }

    // Rescans on every call, so the list and its indices change when devices come or go.
    int get_input_count() override
    {
        scan(SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ, inputs_);
        return static_cast<int>(inputs_.size());
    }
    int get_output_count() override
    {
        scan(SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE, outputs_);
        return static_cast<int>(outputs_.size());
    }
    bool get_input_name(int port, std::string& name) override { return name_of(inputs_, port, name); }
    bool get_output_name(int port, std::string& name) override { return name_of(outputs_, port, name); }

    int open_input(int port, MidiPortListenerInterface& listener, Handle& handle) override
    {
        // Indices refer to the last get_input_count scan; before any scan the list is empty and
        // every index fails.
        if (port < 0 || port >= static_cast<int>(inputs_.size())) {
            return -1;
        }
        auto in = std::make_unique<AlsaIn>();
        int own_port = 0;
        if (!open_client(SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK, SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                         "Kestrel MIDI In", inputs_[static_cast<std::size_t>(port)], true, in->seq, own_port)) {
            return -1;
        }
        if (snd_midi_event_new(16, &in->parser) < 0) {
            snd_seq_close(in->seq);
            return -1;
        }
        snd_midi_event_no_status(in->parser, 1);  // every message whole, no running status
        in->listener = &listener;
        // The thread gets a raw pointer and release then hands the same object to the caller, so
        // close_input must stop the thread before the object is deleted.
        AlsaIn* raw = in.get();
        in->reader = std::thread([raw] { raw->run(); });
        handle = in.release();
        return 0;
    }

    int close_input(Handle handle) override
    {
        auto* in = static_cast<AlsaIn*>(handle);
        // The reader is stopped and joined, which can take up to one 50 ms poll timeout, before
        // the parser and client it reads are freed.
        in->stop.store(true, std::memory_order_release);
        if (in->reader.joinable()) {
            in->reader.join();
        }
        snd_midi_event_free(in->parser);
        const int res = snd_seq_close(in->seq);
        delete in;
        return res < 0 ? -1 : 0;
    }

    int open_output(int port, Handle& handle) override
    {
        if (port < 0 || port >= static_cast<int>(outputs_.size())) {
            return -1;
        }
        auto out = std::make_unique<AlsaOut>();
        if (!open_client(SND_SEQ_OPEN_OUTPUT, 0, SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ, "Kestrel MIDI Out",
                         outputs_[static_cast<std::size_t>(port)], false, out->seq, out->port)) {
            return -1;
        }
        if (snd_midi_event_new(16, &out->encoder) < 0) {
            snd_seq_close(out->seq);
            return -1;
        }
        handle = out.release();
        return 0;
    }

    int close_output(Handle handle) override
    {
        auto* out = static_cast<AlsaOut*>(handle);
        snd_midi_event_free(out->encoder);
        const int res = snd_seq_close(out->seq);
        delete out;
        return res < 0 ? -1 : 0;
    }

    bool send_short(Handle handle, std::uint32_t packed) override
    {
        auto* out = static_cast<AlsaOut*>(handle);
        unsigned char bytes[3] = {static_cast<unsigned char>(packed & 0xFF),
                                  static_cast<unsigned char>((packed >> 8) & 0x7F),
                                  static_cast<unsigned char>((packed >> 16) & 0x7F)};
        // Data bytes are already cut to 7 bits; a status outside the channel messages is refused.
        if (bytes[0] < 0x80 || bytes[0] >= 0xF0) {
            return false;
        }
        // 0xD3 & 0xE0 is 0xC0, so two bytes; 0x93 & 0xE0 is 0x80, so three.
        const long len = (bytes[0] & 0xE0) == 0xC0 ? 2 : 3;  // program and channel pressure carry one byte
        // Reset on each call so that no encoder state left by the previous message, such as
        // running status, affects this one.
        snd_midi_event_reset_encode(out->encoder);
        snd_seq_event_t ev;
        snd_seq_ev_clear(&ev);
        // The encoder must consume all len bytes and produce an event; otherwise nothing is sent.
        if (snd_midi_event_encode(out->encoder, bytes, len, &ev) != len || ev.type == SND_SEQ_EVENT_NONE) {
            return false;
        }
        snd_seq_ev_set_source(&ev, static_cast<unsigned char>(out->port));
        // Goes to the port's subscribers, which is the peer connected in open_client, at once
        // rather than through a queue.
        snd_seq_ev_set_subs(&ev);
        snd_seq_ev_set_direct(&ev);
        return snd_seq_event_output_direct(out->seq, &ev) >= 0;
    }

private:
    bool open_query()
    {
        // Tried only once: a failed open is remembered, so later scans report no ports without
        // retrying.
        if (!tried_) {
            tried_ = true;
            if (!sequencer_present() || snd_seq_open(&query_, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0) {
                query_ = nullptr;  // no sequencer on this machine: no ports
            }
        }
        return query_ != nullptr;
    }

    void scan(unsigned int caps, std::vector<PortAddr>& ports)
    {
        ports.clear();
        if (!open_query()) {
            return;
        }
        const int self = snd_seq_client_id(query_);
        snd_seq_client_info_t* client_info = nullptr;
        snd_seq_port_info_t* port_info = nullptr;
        snd_seq_client_info_alloca(&client_info);
        snd_seq_port_info_alloca(&port_info);
        snd_seq_client_info_set_client(client_info, -1);
        while (snd_seq_query_next_client(query_, client_info) >= 0) {
            const int client = snd_seq_client_info_get_client(client_info);
            // Our own query client and the system client are never listed.
            if (client == self || client == SND_SEQ_CLIENT_SYSTEM) {
                continue;
            }
            snd_seq_port_info_set_client(port_info, client);
            snd_seq_port_info_set_port(port_info, -1);
            while (snd_seq_query_next_port(query_, port_info) >= 0) {
                const unsigned int port_caps = snd_seq_port_info_get_capability(port_info);
                // A port needs every requested capability bit and must not be marked as not
                // exported.
                if ((port_caps & caps) != caps || (port_caps & SND_SEQ_PORT_CAP_NO_EXPORT) != 0) {
                    continue;
                }
                PortAddr addr;
                addr.client = client;
                addr.port = snd_seq_port_info_get_port(port_info);
                addr.name = std::string(snd_seq_client_info_get_name(client_info)) + ":"
                            + snd_seq_port_info_get_name(port_info);
                ports.push_back(std::move(addr));
            }
        }
    }

    static bool name_of(const std::vector<PortAddr>& ports, int port, std::string& name)
    {
        // Out-of-range indices, including any index before the first scan, answer false and leave
        // name unchanged.
        if (port < 0 || port >= static_cast<int>(ports.size())) {
            return false;
        }
        name = ports[static_cast<std::size_t>(port)].name;
        return true;
    }

    snd_seq_t* query_ = nullptr;
    bool tried_ = false;
    std::vector<PortAddr> inputs_;
    std::vector<PortAddr> outputs_;
};

}  // namespace

std::unique_ptr<MidiPortServiceInterface> make_system_midi_port_service()
{
    // The service opens no sequencer client until it is first asked to count ports.
    return std::make_unique<AlsaPortService>();
}

}  // namespace fxbase
