#pragma once
// Output devices: receiver calls (the MIDI manager's echo) become 4-byte MIDI packets.

#include "contract/midi_receiver_interface.h"
#include "midi/midi_dev_interface.h"

namespace fxbase {

// An output device; its receiver side takes what the MIDI manager forwards.
class MidiOutInterface : public MidiDevInterface, public MidiReceiverInterface {
public:
    // Sends one packet (status, data 1, data 2, 0). 1 when accepted, 0 when dropped or
    // refused. Any thread that may send (see the device).
    virtual int send(int byte0, int byte1, int byte2, int byte3) = 0;
};

// Turns the receiver calls into packets; each call answers 1 only when every packet was
// accepted (a later packet is not sent once one failed). Notes, pressure and bend are
// not echoed (answer 0).
class MidiOut4BPacketMixin : public MidiOutInterface {
public:
    int program_change(int chn, int program) override;
    int rpn_change(int chn, int number, int value) override;
    int nrpn_change(int chn, int number, int value) override;
    int channel_message(int chn, int kind, int data1, int data2) override;
    int channel_pressure(int chn, float level) override;
    int controller_change(int chn, int controller, int value) override;
    int system_message(const unsigned char* data, int size) override;

private:
    int send_cc(int chn, int controller, int value) { return send(0xB0 + (chn & 15), controller & 127, value & 127, 0); }
    int send_param_pair(int chn, int msb_cc, int lsb_cc, int number, int value);
};

}  // namespace fxbase
