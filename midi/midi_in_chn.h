#pragma once
// Decoding of MIDI channel messages into receiver calls, one state per MIDI channel.

#include "midi/midi_dev_interface.h"

#include <array>
#include <bitset>
#include <cstdint>

namespace fxbase {

// The state of one MIDI channel: held notes, the selected RPN/NRPN and their data,
// bend and tuning. Belongs to one device; used on the thread that decodes.
class MidiChannelState {
public:
    static constexpr int k_nbr_nrpn = 256;  // NRPN numbers 0..255 keep data
    static constexpr int k_rpn_null = 16383;
    static constexpr int k_rpn0_default = 8448;   // MSB 66, LSB 0: 2 semitones
    static constexpr int k_rpn12_default = 8192;  // MSB 64, LSB 0: no detune

    enum class ParamKind { rpn = 0, nrpn = 1 };

    MidiChannelState() { reset(nullptr, 0); }

    void reset(MidiReceiverInterface* receiver, int channel);

    // Status nibbles 0x8..0xE other than 0xB: the channel's receiver calls.
    void note_off(int note, int velocity);
    void note_on(int note, int velocity, int detune_cents);
    void poly_pressure(int note, int value);
    void program_change(int program);
    void channel_pressure(int value);
    void pitch_bend(int lsb, int msb);

    // Controllers 98..101: replaces the MSB or LSB of the selected number.
    void select_number(ParamKind kind, bool msb, int value);
    // Controllers 6 (msb) and 38: stores the data of the selected number and calls
    // rpn_change or nrpn_change. Answers the controller key and 14-bit value to forward.
    void data_entry(bool msb, int value, std::int32_t& key, int& value14);

    // A 14-bit RPN word w read as (w >> 7) - 64 + (w & 127) x 0.01 semitones.
    static double decode_semitones(int word) { return (word >> 7) - 64 + (word & 127) * 0.01; }

    ParamKind get_kind() const { return kind_; }
    int get_rpn_number() const { return rpn_number_; }
    int get_nrpn_number() const { return nrpn_number_; }
    double get_bend_range() const { return bend_range_; }
    double get_tuning() const { return tuning_; }
    double get_bend() const { return bend_; }
    bool is_note_held(int note) const { return notes_.test(static_cast<std::size_t>(note & 127)); }

private:
    static int set_half(int word, bool msb, int value)
    {
        return msb ? ((value & 127) << 7) | (word & 127) : (word & ~127) | (value & 127);
    }

    MidiReceiverInterface* receiver_ = nullptr;
    int channel_ = 0;
    std::bitset<128> notes_;
    ParamKind kind_ = ParamKind::rpn;
    int bank_ = 0;
    int last_program_ = 0;
    int rpn_number_ = 0;
    int rpn0_data_ = k_rpn0_default;
    int rpn12_data_ = k_rpn12_default;
    int nrpn_number_ = 0;
    std::array<std::uint16_t, k_nbr_nrpn> nrpn_data_{};
    double bend_ = 0.0;
    double bend_range_ = 2.0;
    double bend_step_ = 2.0 / 8192.0;
    double tuning_ = 0.0;
};

// An input device that decodes raw channel messages on sixteen channel states.
class MidiInChn : public MidiInInterface {
public:
    // The sixteen states with the device's receiver and channels 0..15.
    void reset_channels() override;

    // Decodes one complete message; `detune` in cents (the host event's field, else 0).
    // Status 0xF0 and above is ignored; a first byte below 0x80 is only reported through
    // channel_message. Data bytes are taken modulo 128.
    void handle_message(int status, int data1, int data2, int detune);

    const MidiChannelState& get_channel(int chn) const { return channels_[static_cast<std::size_t>(chn & 15)]; }

protected:
    // Controller messages (status 0xBn).
    virtual void handle_controller(int chn, int controller, int value) = 0;
    MidiChannelState& use_channel(int chn) { return channels_[static_cast<std::size_t>(chn & 15)]; }

private:
    std::array<MidiChannelState, 16> channels_;
};

// Adds the controller logic: RPN/NRPN selection in both numberings, data entry and the
// controller events handed to on_controller.
class MidiInCcMixin : public MidiInChn {
public:
    // Looks the event up in the MIDI manager and sets the bound parameter (nothing
    // without a manager). Audio thread.
    void on_controller(std::int32_t key, int value14) override;

protected:
    void handle_controller(int chn, int controller, int value) override;
};

}  // namespace fxbase
