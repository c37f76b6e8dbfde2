/*
 * Extends the VST 2.0 adapter with three additions. When the base built a MIDI dispatcher, a
 * system MIDI component is registered with it, and it is unregistered again before the base is
 * torn down. Each process call runs under round-to-nearest, and the host's rounding mode is
 * restored afterwards. The plug-in directory comes from the host, else from the module's own path.
 */
#include "frame/vst2_win_plugin.h"

#include "sys/module_dir.h"
#include "midi/mci_midi.h"
#include "midi/midi_dev_sel_dispatcher.h"

#include <cfenv>

namespace fxbase {

Vst2WinPlugin::Vst2WinPlugin(audioMasterCallback host, std::unique_ptr<DspInterface>&& dsp,
                             std::unique_ptr<GuiInterface>&& gui, void* dsp_object, const BankManager& bank,
                             VstInt32 unique_id)
    : Vst2Plugin(host, std::move(dsp), std::move(gui), dsp_object, bank, unique_id)
{
    // The dispatcher exists only when a DSP object was given; without one no component is made,
    // and the destructor's null check on the component skips the teardown.
    if (MidiDevSelDispatcher* dispatcher = get_midi_dispatcher(); dispatcher != nullptr) {
        mci_midi_comp_ = std::make_unique<MciMidiDevSelComp>();
        dispatcher->register_comp(mci_midi_comp_.get());
    }
}

Vst2WinPlugin::~Vst2WinPlugin()
{
    if (MidiDevSelDispatcher* dispatcher = get_midi_dispatcher(); dispatcher != nullptr && mci_midi_comp_) {
        // Devices are closed while the component is still registered, so no open port is left to a
        // component that is about to go.
        dispatcher->close_all();
        dispatcher->unregister_comp(mci_midi_comp_.get());
    }
    // Released here, so the component is gone before the base destructor tears down the dispatcher
    // it was registered with.
    mci_midi_comp_.reset();
}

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
        // fegetround gives a negative value when the mode cannot be read; then there is nothing to
        // restore, and the mode is also left alone when it was already round-to-nearest.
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
    // A null answer means the host did not tell the directory.
    if (const char* dir = getDirectory()) {
        return dir;
    }
    return sys::get_module_dir();
}

}  // namespace fxbase
