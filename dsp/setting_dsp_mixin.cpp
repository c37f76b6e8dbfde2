/*
 * Builds the DSP's setting manager from its information keys, then registers the host bridge's
 * MIDI manager and parameter order map as its clients, each only when present.
 */
#include "dsp/setting_dsp_mixin.h"

#include "contract/host_dsp_interface.h"
#include "midi/midi_mgr.h"
#include "param/param_reorder.h"

namespace fxbase {

void SettingDspMixin::init_settings(HostDspInterface* host_dsp)
{
    setting_mgr_ = std::make_unique<SettingMgr>(get_info_str("plugin_name"), get_info_num("plugin_version"),
                                                get_info_str("manufacturer"));
    // With a null host bridge the manager gets no clients at all.
    if (host_dsp != nullptr) {
        if (MidiMgr* midi = host_dsp->get_midi_mgr(); midi != nullptr) {
            setting_mgr_->add_client(midi);
        }
        if (ParamReorder* reorder = host_dsp->get_param_reorder(); reorder != nullptr) {
            setting_mgr_->add_client(reorder);
        }
    }
}

}  // namespace fxbase
