#pragma once
// The plug-in object as built by the entry: the VST 2.0 adapter plus the floating-point
// rounding mode around each process call and the plug-in directory taken from the
// library's own path when the host does not tell it.

#include "frame/vst2_plugin.h"

#include <memory>

namespace fxbase {

class MciMidiDevSelComp;

class Vst2WinPlugin : public Vst2Plugin {
public:
    // As Vst2Plugin; with a DSP object the system's MIDI ports join the device lists.
    Vst2WinPlugin(audioMasterCallback host, std::unique_ptr<DspInterface>&& dsp, std::unique_ptr<GuiInterface>&& gui,
                  void* dsp_object, const BankManager& bank, VstInt32 unique_id);
    // The system MIDI component goes first, its devices closed.
    ~Vst2WinPlugin() override;

    // Audio thread: round-to-nearest for the call, the host's mode restored afterwards.
    void process(float** inputs, float** outputs, VstInt32 sample_frames) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sample_frames) override;

    // The host's answer, else the directory of the plug-in library.
    std::string get_plugin_dir() override;

private:
    std::unique_ptr<MciMidiDevSelComp> mci_midi_comp_;
};

}  // namespace fxbase
