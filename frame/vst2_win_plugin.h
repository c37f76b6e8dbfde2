#pragma once
// The plug-in object as built by the entry: the VST 2.0 adapter plus the floating-point
// rounding mode around each process call and the plug-in directory taken from the
// library's own path when the host does not tell it.

#include "frame/vst2_plugin.h"

namespace fxbase {

class Vst2WinPlugin : public Vst2Plugin {
public:
    using Vst2Plugin::Vst2Plugin;

    // Audio thread: round-to-nearest for the call, the host's mode restored afterwards.
    void process(float** inputs, float** outputs, VstInt32 sample_frames) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sample_frames) override;

    // The host's answer, else the directory of the plug-in library.
    std::string get_plugin_dir() override;
};

}  // namespace fxbase
