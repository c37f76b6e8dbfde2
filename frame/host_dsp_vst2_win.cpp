/*
 * Answers the DSP's host questions through the plug-in object: tempo from the host's time record,
 * quantization, pin connections mapped from group and channel, and the plug-in's MIDI manager and
 * parameter reorder. With no plug-in set, each answer is neutral.
 */
#include "frame/host_dsp_vst2_win.h"

#include "frame/vst2_win_plugin.h"

#include <cstring>

namespace fxbase {

double HostDspVst2Win::get_info_num(const char* key)
{
    if (plugin_ == nullptr || key == nullptr) {
        return 0.0;
    }
    if (std::strcmp(key, "can_tempo") == 0) {
        const VstTimeInfo* time = plugin_->getTimeInfo(kVstTempoValid);
        return time != nullptr && (time->flags & kVstTempoValid) != 0 ? 1.0 : 0.0;
    }
    if (std::strcmp(key, "param_quantization") == 0) {
        const VstInt32 q = plugin_->getParameterQuantization();
        // A quantization of 128 gives 1/128, while any q of 1 or below gives 0.0.
        return q > 1 ? 1.0 / q : 0.0;
    }
    return 0.0;
}

// Audio thread.
void HostDspVst2Win::get_tempo(HostTempo& info)
{
    // The tempo flag is requested only when wanted, and a null record marks the whole query
    // failed.
    const VstTimeInfo* time = plugin_ != nullptr ? plugin_->getTimeInfo(info.wanted ? kVstTempoValid : 0) : nullptr;
    if (time == nullptr) {
        info.failed = true;
        return;
    }
    info.failed = false;
    if (info.wanted) {
        if ((time->flags & kVstTempoValid) != 0) {
            info.tempo = time->tempo;
        } else {
            // Clearing wanted tells the caller that tempo was left unchanged.
            info.wanted = false;
        }
    }
}

bool HostDspVst2Win::is_input_connected(int group, int chn)
{
    const int channel = plugin_ != nullptr ? plugin_->get_input_channel(group, chn) : -1;
    // The short-circuit keeps plugin_ from being used when null, since that path yields -1.
    return channel >= 0 && plugin_->isInputConnected(channel);
}

bool HostDspVst2Win::is_output_connected(int group, int chn)
{
    const int channel = plugin_ != nullptr ? plugin_->get_output_channel(group, chn) : -1;
    return channel >= 0 && plugin_->isOutputConnected(channel);
}

MidiMgr* HostDspVst2Win::get_midi_mgr()
{
    return plugin_ != nullptr ? plugin_->get_midi_mgr() : nullptr;
}

ParamReorder* HostDspVst2Win::get_param_reorder()
{
    return plugin_ != nullptr ? &plugin_->use_reorder() : nullptr;
}

}  // namespace fxbase
