/*
 * Turns raw MIDI channel messages into receiver calls and controller events.
 * MidiInChn::handle_message masks the bytes, picks one of sixteen MidiChannelState objects by the
 * status's low nibble, and lets that state decode notes, pressure, program and bend. Controller
 * messages go to the subclass's handle_controller. MidiInCcMixin maps controllers 98..101 to
 * RPN/NRPN number selection, 6 and 38 to data entry, and everything else to a plain controller
 * key. Each controller event then reaches the MIDI manager's map through on_controller. After
 * decoding, every message below 0xF0 is also reported raw through channel_message.
 */
#include "midi/midi_in_chn.h"

#include "contract/midi_receiver_interface.h"
#include "midi/midi_key.h"
#include "midi/midi_mgr.h"

namespace fxbase {

namespace {

// 7-bit values become floats around 1 at the midpoint: 64 gives 1.0, and 127 gives about 1.98.
constexpr float k_velocity_scale = 1.0f / 64.0f;

}  // namespace

// ---------------------------------------------------------------------------
// MidiChannelState

void MidiChannelState::reset(MidiReceiverInterface* receiver, int channel)
{
    receiver_ = receiver;
    channel_ = channel;
    notes_.reset();
    kind_ = ParamKind::rpn;
    rpn_number_ = 0;
    bank_ = 0;
    nrpn_number_ = 0;
    rpn0_data_ = k_rpn0_default;
    rpn12_data_ = k_rpn12_default;
    nrpn_data_.fill(0);
    // Recomputed from the word so that range and step stay consistent: 8448 decodes to 2
    // semitones, so one bend unit is 2/8192.
    bend_range_ = decode_semitones(rpn0_data_);
    bend_step_ = bend_range_ / 8192.0;
    tuning_ = 0.0;
}

void MidiChannelState::note_off(int note, int velocity)
{
    notes_.reset(static_cast<std::size_t>(note));
    if (receiver_ != nullptr) {
        receiver_->note_off(channel_, note, velocity * k_velocity_scale);
    }
}

void MidiChannelState::note_on(int note, int velocity, int detune_cents)
{
    // A note-on with velocity 0 counts as a note-off with release velocity 0.
    if (velocity == 0) {
        note_off(note, 0);
        return;
    }
    notes_.set(static_cast<std::size_t>(note));
    // For example, note 60 with 50 cents of detune and tuning 0 gives pitch 60.5.
    const double pitch = note + detune_cents * 0.01 + tuning_;
    if (receiver_ != nullptr) {
        receiver_->note_on(channel_, note, static_cast<float>(pitch), 0.0f, velocity * k_velocity_scale, 1);
    }
}

void MidiChannelState::poly_pressure(int note, int value)
{
    if (receiver_ != nullptr) {
        receiver_->note_pressure(channel_, note, value * k_velocity_scale);
    }
}

void MidiChannelState::program_change(int program)
{
    // The bank adds whole blocks of 128. For example, bank 1 and program 5 give 133.
    last_program_ = program + bank_ * 128;
    if (receiver_ != nullptr) {
        receiver_->program_change(channel_, last_program_);
    }
}

void MidiChannelState::channel_pressure(int value)
{
    if (receiver_ == nullptr) {
        return;
    }
    // Channel pressure goes to each held note separately, so nothing is sent when no note is held.
    for (int note = 0; note < 128; ++note) {
        if (notes_.test(static_cast<std::size_t>(note))) {
            receiver_->note_pressure(channel_, note, value * k_velocity_scale);
        }
    }
}

void MidiChannelState::pitch_bend(int lsb, int msb)
{
    // The 14-bit value is centred on msb 64. For example, msb 64 and lsb 0 give 0, msb 0 and lsb 0
    // give -8192 steps (-2 semitones at the default range), and msb 127 and lsb 127 give +8191
    // steps.
    bend_ = ((msb - 64) * 128 + lsb) * bend_step_;
    if (receiver_ != nullptr) {
        receiver_->pitch_bend(channel_, static_cast<float>(bend_));
    }
}

void MidiChannelState::select_number(ParamKind kind, bool msb, int value)
{
    kind_ = kind;
    if (kind == ParamKind::rpn) {
        rpn_number_ = set_half(rpn_number_, msb, value);
    } else {
        nrpn_number_ = set_half(nrpn_number_, msb, value);
    }
}

void MidiChannelState::data_entry(bool msb, int value, std::int32_t& key, int& value14)
{
    if (kind_ == ParamKind::nrpn) {
        int entry = 0;
        // NRPN numbers of 256 and above keep no data. They are still reported with value 0 and
        // their own key.
        if (nrpn_number_ < k_nbr_nrpn) {
            auto& slot = nrpn_data_[static_cast<std::size_t>(nrpn_number_)];
            slot = static_cast<std::uint16_t>(set_half(slot, msb, value));
            entry = slot;
        }
        if (receiver_ != nullptr) {
            receiver_->nrpn_change(channel_, nrpn_number_, entry);
        }
        key = midi_key_nrpn(nrpn_number_);
        value14 = entry;
        return;
    }

    const int number = rpn_number_;
    int reported = 0;
    switch (number) {
    case 0:
        rpn0_data_ = set_half(rpn0_data_, msb, value);
        bend_range_ = decode_semitones(rpn0_data_);
        bend_step_ = bend_range_ / 8192.0;
        reported = rpn0_data_;
        break;
    case 1:
        rpn12_data_ = set_half(rpn12_data_, msb, value);
        tuning_ = decode_semitones(rpn12_data_);
        reported = rpn12_data_;
        break;
    case 2:
        if (msb) {
            // Only the MSB counts here. It replaces the whole RPN 1 word and sets tuning to whole
            // semitones, for example MSB 66 gives +2.
            rpn12_data_ = (value & 127) << 7;
            tuning_ = (value & 127) - 64;
        }
        // Reports just the 7-bit MSB, not the 14-bit word.
        reported = rpn12_data_ >> 7;
        break;
    case k_rpn_null:
        // Data entry on the null number restores the defaults. The event still names the
        // null number (with 0), so that no binding of RPN 0 is driven by it.
        rpn_number_ = 0;
        rpn0_data_ = k_rpn0_default;
        rpn12_data_ = k_rpn12_default;
        tuning_ = 0.0;
        break;
    // Other RPN numbers store nothing and report 0.
    default:
        break;
    }
    if (receiver_ != nullptr) {
        receiver_->rpn_change(channel_, number, reported);
    }
    key = midi_key_rpn(number);
    value14 = reported;
}

// ---------------------------------------------------------------------------
// MidiInChn

void MidiInChn::reset_channels()
{
    for (int c = 0; c < 16; ++c) {
        // Each state gets the device's current receiver, so call this again after the receiver
        // changes.
        channels_[static_cast<std::size_t>(c)].reset(get_receiver(), c);
    }
}

void MidiInChn::handle_message(int status, int data1, int data2, int detune)
{
    // Masks the input to a byte. System messages (0xF0 and above) produce no call at all.
    status &= 0xFF;
    if (status >= 0xF0) {
        return;
    }
    data1 &= 127;
    data2 &= 127;
    const int chn = status & 15;
    MidiChannelState& state = use_channel(chn);
    // The high nibble picks the message. Nibbles 0..7, which come from data bytes used as status,
    // fall through to the raw report only.
    switch (status >> 4) {
    case 0x8:
        state.note_off(data1, data2);
        break;
    case 0x9:
        state.note_on(data1, data2, detune);
        break;
    case 0xA:
        state.poly_pressure(data1, data2);
        break;
    case 0xB:
        handle_controller(chn, data1, data2);
        break;
    case 0xC:
        state.program_change(data1);
        break;
    case 0xD:
        state.channel_pressure(data1);
        break;
    case 0xE:
        state.pitch_bend(data1, data2);
        break;
    default:
        break;  // not a status byte: reported below only
    }
    if (MidiReceiverInterface* receiver = get_receiver(); receiver != nullptr) {
        receiver->channel_message(chn, status >> 4, data1, data2);
    }
}

// ---------------------------------------------------------------------------
// MidiInCcMixin

void MidiInCcMixin::on_controller(std::int32_t key, int value14)
{
    if (MidiMgr* mgr = get_midi_mgr(); mgr != nullptr) {
        mgr->on_controller_event(key, value14);
    }
}

void MidiInCcMixin::handle_controller(int chn, int controller, int value)
{
    MidiChannelState& state = use_channel(chn);
    // Numbering 1 (standard) treats 99 and 101 as the MSB of the number. Numbering 0 swaps the
    // halves, so 98 and 100 become the MSB.
    const bool standard = get_nrpn_numbering() != 0;
    using Kind = MidiChannelState::ParamKind;
    switch (controller) {
    case 98:
        state.select_number(Kind::nrpn, !standard, value);
        return;
    case 99:
        state.select_number(Kind::nrpn, standard, value);
        return;
    case 100:
        state.select_number(Kind::rpn, !standard, value);
        return;
    case 101:
        state.select_number(Kind::rpn, standard, value);
        return;
    case 6:
    case 38: {
        std::int32_t key = 0;
        int value14 = 0;
        // Controller 6 writes the data MSB and 38 the LSB. data_entry supplies the RPN/NRPN key
        // and 14-bit value that go to the map instead of the raw controller.
        state.data_entry(controller == 6, value, key, value14);
        on_controller(key, value14);
        return;
    }
    default:
        // Plain controllers are scaled to 14 bits. For example, value 127 becomes 16256.
        on_controller(midi_key_cc(controller), value << 7);
        return;
    }
}

}  // namespace fxbase
