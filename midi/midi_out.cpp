/*
 * Turns receiver calls into channel packets handed to the device's send, using send_cc for
 * controllers; each method answers 1 or 0, and the && chains stop at the first packet that send
 * refuses.
 */
#include "midi/midi_out.h"

namespace fxbase {

// Controller 0 gets program >> 7 and controller 32 gets program >> 14, each cut to 7 bits by
// send_cc, before the program change with the low 7 bits; program 300 sends 2, 0, then 44.
int MidiOut4BPacketMixin::program_change(int chn, int program)
{
    return send_cc(chn, 0, program >> 7) > 0 && send_cc(chn, 32, program >> 14) > 0
                   && send(0xC0 + (chn & 15), program & 127, 0, 0) > 0
               ? 1
               : 0;
}

int MidiOut4BPacketMixin::send_param_pair(int chn, int msb_cc, int lsb_cc, int number, int value)
{
    // Number 1000 sends 7 (1000 >> 7) and 104 (1000 & 127) on the two number controllers, then the
    // value's high and low 7 bits on 6 and 38.
    return send_cc(chn, msb_cc, number >> 7) > 0 && send_cc(chn, lsb_cc, number) > 0
                   && send_cc(chn, 6, value >> 7) > 0 && send_cc(chn, 38, value) > 0
               ? 1
               : 0;
}

int MidiOut4BPacketMixin::rpn_change(int chn, int number, int value)
{
    // The old numbering swaps the two number controllers.
    return get_nrpn_numbering() != 0 ? send_param_pair(chn, 101, 100, number, value)
                                     : send_param_pair(chn, 100, 101, number, value);
}

int MidiOut4BPacketMixin::nrpn_change(int chn, int number, int value)
{
    return get_nrpn_numbering() != 0 ? send_param_pair(chn, 99, 98, number, value)
                                     : send_param_pair(chn, 98, 99, number, value);
}

int MidiOut4BPacketMixin::channel_message(int chn, int kind, int data1, int data2)
{
    // The low 4 bits of kind become the status's high nibble: kind 9 on channel 2 sends 0x92.
    return send(((kind & 15) << 4) + (chn & 15), data1 & 127, data2 & 127, 0) > 0 ? 1 : 0;
}

// Channel pressure as the MIDI value (level x 64, within 0..127).
int MidiOut4BPacketMixin::channel_pressure(int chn, float level)
{
    const float scaled = level * 64.0f + 0.5f;
    // Level 1.0 gives 64 (64.5 truncated), 2.5 gives 127, and any negative level gives 0.
    const int value = scaled >= 127.0f ? 127 : (scaled > 0.0f ? static_cast<int>(scaled) : 0);
    return send(0xD0 + (chn & 15), value, 0, 0) > 0 ? 1 : 0;
}

int MidiOut4BPacketMixin::controller_change(int chn, int controller, int value)
{
    return send_cc(chn, controller, value) > 0 ? 1 : 0;
}

// Sends nothing and answers 0 for any data.
int MidiOut4BPacketMixin::system_message(const unsigned char* /*data*/, int /*size*/) { return 0; }

}  // namespace fxbase
