#pragma once
// What the DSP object may ask of the host. The host adapter supplies the bridge; the
// DSP never talks to the host directly.

namespace fxbase {

class MidiMgr;
class ParamReorder;

// Tempo exchanged by HostDspInterface::get_tempo. The caller clears both flags, sets
// `wanted`, and uses `tempo` only when `failed` is false and `wanted` is still set.
struct HostTempo {
    double tempo = 0.0;   // beats per minute
    bool failed = false;  // the host gave no time information at all
    bool wanted = false;  // set by the caller; cleared when the host has no valid tempo
};

class HostDspInterface {
public:
    virtual ~HostDspInterface() = default;

    // Numeric questions about the host by key ("can_tempo", "param_quantization");
    // an unknown key answers 0.0. Any thread but the audio thread.
    virtual double get_info_num(const char* key) = 0;

    // Fills `info` (see HostTempo). Audio thread, once per block.
    virtual void get_tempo(HostTempo& info) = 0;

    // Whether the host feeds (reads) channel `chn` of input (output) pin group `group`.
    // Audio thread, once per block; must not block.
    virtual bool is_input_connected(int group, int chn) = 0;
    virtual bool is_output_connected(int group, int chn) = 0;

    // The plug-in's MIDI manager and parameter order map; either may be null.
    virtual MidiMgr* get_midi_mgr() = 0;
    virtual ParamReorder* get_param_reorder() = 0;
};

}  // namespace fxbase
