#include "frame/vst2_win_plugin.h"

#include "frame/module_dir.h"

#include <cfenv>

namespace fxbase {

namespace {

// Sets round-to-nearest for its lifetime. Hosts may run with another mode; the DSP's
// filters and conversions assume this one.
class RoundToNearest {
public:
    RoundToNearest() : saved_(std::fegetround())
    {
        if (saved_ != FE_TONEAREST) {
            std::fesetround(FE_TONEAREST);
        }
    }
    ~RoundToNearest()
    {
        if (saved_ != FE_TONEAREST && saved_ >= 0) {
            std::fesetround(saved_);
        }
    }
    RoundToNearest(const RoundToNearest&) = delete;
    RoundToNearest& operator=(const RoundToNearest&) = delete;

private:
    int saved_;
};

}  // namespace

void Vst2WinPlugin::process(float** inputs, float** outputs, VstInt32 sample_frames)
{
    const RoundToNearest rounding;
    Vst2Plugin::process(inputs, outputs, sample_frames);
}

void Vst2WinPlugin::processReplacing(float** inputs, float** outputs, VstInt32 sample_frames)
{
    const RoundToNearest rounding;
    Vst2Plugin::processReplacing(inputs, outputs, sample_frames);
}

std::string Vst2WinPlugin::get_plugin_dir()
{
    if (const char* dir = getDirectory()) {
        return dir;
    }
    return get_module_dir();
}

}  // namespace fxbase
