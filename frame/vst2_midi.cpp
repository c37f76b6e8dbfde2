/*
 * Exposes the host's MIDI events as one input and one output device. Vst2MidiIn stamps each host
 * MIDI event with its sample offset and decodes it through handle_message. Vst2MidiOut packs four
 * bytes into a 32-bit packet. On the audio thread it appends the packet to the list being filled;
 * from other threads it queues the packet with one producer at a time. At begin_block the queue is
 * drained, the filled list goes to the host and the two lists swap roles. Vst2MidiDevSelComp
 * builds either device only for port 0 and publishes the input through an atomic pointer.
 */
#include "frame/vst2_midi.h"

#include "frame/audio_effect_x.h"
#include "contract/midi_receiver_interface.h"
#include "midi/midi_mgr.h"

#include <cstddef>
#include <cstring>

namespace fxbase {

// ---------------------------------------------------------------------------
// Vst2MidiIn

int Vst2MidiIn::open()
{
    // Release pairs with the acquire in is_open, which process_events reads on the audio thread.
    open_.store(true, std::memory_order_release);
    return 0;
}

int Vst2MidiIn::close()
{
    open_.store(false, std::memory_order_release);
    return 0;
}

void Vst2MidiIn::process_events(const VstEvents* events)
{
    if (!is_open()) {
        return;
    }
    MidiReceiverInterface* receiver = get_receiver();
    for_each_midi_event(events, [&](const VstMidiEvent& e) {
        if (receiver != nullptr) {
            // The receiver gets the offset before the message, so the note lands at that frame; a
            // negative offset becomes frame 0.
            receiver->set_time_stamp(e.deltaFrames > 0 ? e.deltaFrames : 0);
        }
        handle_message(static_cast<unsigned char>(e.midiData[0]), static_cast<unsigned char>(e.midiData[1]),
                       static_cast<unsigned char>(e.midiData[2]), static_cast<signed char>(e.detune));
    });
}

// ---------------------------------------------------------------------------
// Vst2MidiOut

// The host reads the list as a VstEvents record.
static_assert(offsetof(Vst2MidiOut::EventList, numEvents) == offsetof(VstEvents, numEvents)
              && offsetof(Vst2MidiOut::EventList, events) == offsetof(VstEvents, events));

Vst2MidiOut::Vst2MidiOut()
{
    for (int l = 0; l < 2; ++l) {
        // Each event's type and size are set once here and the list pointers never change, so
        // append on the audio thread only rewrites data and never allocates.
        events_[l] = std::make_unique<VstMidiEvent[]>(k_list_size);
        lists_[l] = std::make_unique<EventList>();
        lists_[l]->numEvents = 0;
        lists_[l]->reserved = 0;
        for (int i = 0; i < k_list_size; ++i) {
            VstMidiEvent& e = events_[l][static_cast<std::size_t>(i)];
            std::memset(&e, 0, sizeof(e));
            e.type = kVstMidiType;
            e.byteSize = static_cast<VstInt32>(sizeof(VstMidiEvent));
            lists_[l]->events[i] = reinterpret_cast<VstEvent*>(&e);
        }
    }
}

int Vst2MidiOut::open()
{
    open_.store(true, std::memory_order_release);
    return 0;
}

int Vst2MidiOut::close()
{
    open_.store(false, std::memory_order_release);
    return 0;
}

bool Vst2MidiOut::append(std::uint32_t packet)
{
    // fill_ is touched only on the audio thread, so it needs no atomic.
    EventList& list = *lists_[fill_];
    if (list.numEvents >= k_list_size) {
        return false;
    }
    VstMidiEvent& e = events_[fill_][static_cast<std::size_t>(list.numEvents)];
    e.deltaFrames = 0;
    for (int b = 0; b < 4; ++b) {
        // Byte 0 sits in the low bits; for example, packet 0x00403C90 gives midiData 0x90, 0x3C,
        // 0x40, 0x00.
        e.midiData[b] = static_cast<char>((packet >> (8 * b)) & 0xFF);
    }
    ++list.numEvents;
    return true;
}

int Vst2MidiOut::send(int byte0, int byte1, int byte2, int byte3)
{
    if (!open_.load(std::memory_order_acquire)) {
        return 0;
    }
    const std::uint32_t packet = (static_cast<std::uint32_t>(byte0) & 0xFF)
                                 | ((static_cast<std::uint32_t>(byte1) & 0xFF) << 8)
                                 | ((static_cast<std::uint32_t>(byte2) & 0xFF) << 16)
                                 | ((static_cast<std::uint32_t>(byte3) & 0xFF) << 24);
    // On the audio thread the packet skips the queue; a full list returns 0.
    if (const MidiMgr* mgr = get_midi_mgr(); mgr != nullptr && mgr->is_audio_thread()) {
        return append(packet) ? 1 : 0;
    }
    // The exchange works as a try-lock: a second concurrent sender gets 0 at once instead of
    // waiting.
    if (producing_.exchange(true, std::memory_order_acquire)) {
        return 0;
    }
    const bool queued = queue_.push(packet);
    producing_.store(false, std::memory_order_release);
    return queued ? 1 : 0;
}

void Vst2MidiOut::begin_block()
{
    std::uint32_t packet = 0;
    while (queue_.pop(packet)) {
        append(packet);  // beyond the list's room: dropped
    }
    // While closed or empty nothing is sent and fill_ does not flip.
    if (!open_.load(std::memory_order_acquire) || lists_[fill_]->numEvents == 0) {
        return;
    }
    if (AudioEffectX* plugin = get_plugin(); plugin != nullptr) {
        plugin->sendVstEventsToHost(reinterpret_cast<VstEvents*>(lists_[fill_].get()));
    }
    // The list just sent stays untouched while the host reads it; the other list, sent one block
    // earlier, is reset for this block.
    fill_ ^= 1;
    lists_[fill_]->numEvents = 0;
}

// ---------------------------------------------------------------------------
// Vst2MidiDevSelComp

MidiInInterface* Vst2MidiDevSelComp::create_input(int port)
{
    // Any other port returns null and leaves the existing devices as they are.
    if (port != 0) {
        return nullptr;
    }
    in_ = std::make_unique<Vst2MidiIn>();
    in_->set_plugin(get_plugin());
    // Published only after set_plugin, so get_input on the audio thread sees a finished object.
    current_in_.store(in_.get(), std::memory_order_release);
    return in_.get();
}

MidiOutInterface* Vst2MidiDevSelComp::create_output(int port)
{
    if (port != 0) {
        return nullptr;
    }
    out_ = std::make_unique<Vst2MidiOut>();
    out_->set_plugin(get_plugin());
    return out_.get();
}

std::unique_ptr<MidiInInterface> Vst2MidiDevSelComp::release_input()
{
    // Cleared before ownership leaves, so later effProcessEvents calls stop reaching this input.
    current_in_.store(nullptr, std::memory_order_release);
    return std::move(in_);
}

std::unique_ptr<MidiOutInterface> Vst2MidiDevSelComp::release_output() { return std::move(out_); }

}  // namespace fxbase
