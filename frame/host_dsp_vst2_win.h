#pragma once
// The DSP's bridge to the host: tempo, host questions and pin connections, answered
// through the plug-in object.

#include "contract/host_dsp_interface.h"

namespace fxbase {

class Vst2WinPlugin;

class HostDspVst2Win : public HostDspInterface {
public:
    // The plug-in object (not owned); null until set, and then every answer is neutral.
    void set_plugin(Vst2WinPlugin* plugin) { plugin_ = plugin; }

    // "can_tempo": 1.0 when the host gives a time record with a valid tempo.
    // "param_quantization": 1/q for a host quantization q above 1, else 0.0.
    double get_info_num(const char* key) override;
    void get_tempo(HostTempo& info) override;
    bool is_input_connected(int group, int chn) override;
    bool is_output_connected(int group, int chn) override;
    MidiMgr* get_midi_mgr() override;
    ParamReorder* get_param_reorder() override;

private:
    Vst2WinPlugin* plugin_ = nullptr;
};

}  // namespace fxbase
