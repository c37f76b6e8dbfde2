#pragma once
// MIDI channel events delivered to a receiver (the DSP, the MIDI manager, the MIDI
// output devices). Every operation of the base does nothing and answers 0, so a
// receiver overrides only what it uses. Pitches, velocities, pressures and bends are
// floats: pitch in semitones, velocity and pressure as the MIDI value × 1/64.

namespace fxbase {

class MidiReceiverInterface {
public:
    virtual ~MidiReceiverInterface() = default;

    // Sample offset within the current audio block of the events that follow.
    virtual int set_time_stamp(long offset) { return 0; }
    virtual int note_on(int chn, int note, float pitch, float glide_time, float velocity,
                        unsigned char flag)
    {
        return 0;
    }
    virtual int note_off(int chn, int note, float velocity) { return 0; }
    virtual int note_pressure(int chn, int note, float level) { return 0; }
    // Channel-wide pitch offset in semitones.
    virtual int pitch_bend(int chn, float semitones) { return 0; }
    virtual int program_change(int chn, int program) { return 0; }
    virtual int rpn_change(int chn, int number, int value) { return 0; }
    virtual int nrpn_change(int chn, int number, int value) { return 0; }
    // Every decoded channel message, after its specific operation: kind = status >> 4.
    virtual int channel_message(int chn, int kind, int data1, int data2) { return 0; }
    virtual int channel_pressure(int chn, float level) { return 0; }
    virtual int controller_change(int chn, int controller, int value) { return 0; }
    virtual int system_message(const unsigned char* data, int size) { return 0; }
    virtual int all_notes_off(int chn) { return 0; }
};

}  // namespace fxbase
