/*
 * Relays the editor's requests to the plug-in object: priority-based claims and settings of
 * parameters, edit gestures, programs, window resizing and the settings folder, plus fixed
 * interface texts. Calls that return a value answer neutrally (0.0, false, -1, null or empty)
 * while no plug-in is set.
 */
#include "frame/host_gui_vst2_win.h"

#include "frame/vst2_win_plugin.h"
#include "sys/path.h"

#include <cmath>
#include <cstring>

namespace fxbase {

double HostGuiVst2Win::get_info_num(const char* key)
{
    if (plugin_ != nullptr && key != nullptr && std::strcmp(key, "can_resize_window") == 0) {
        // Hosts answer this question unreliably; the editor is not resized through them.
        plugin_->canHostDo("sizeWindow");
    }
    // The host's answer is dropped, so this key yields 0.0 like unknown keys.
    return 0.0;
}

std::string HostGuiVst2Win::get_info_str(const char* key)
{
    if (key == nullptr) {
        return {};
    }
    if (std::strcmp(key, "interface_standard") == 0) {
        return "VST 2.0";
    }
    if (std::strcmp(key, "interface_info") == 0) {
        return "VST is a trademark of Steinberg Media AG.\nhttps://www.steinberg.net";
    }
    return {};
}

bool HostGuiVst2Win::can_set_param(int index, std::int32_t priority)
{
    return plugin_ != nullptr && plugin_->can_set_param(index, priority);
}

bool HostGuiVst2Win::claim_param(int index, std::int32_t priority)
{
    return plugin_ != nullptr && plugin_->claim_param(index, priority);
}

void HostGuiVst2Win::release_param(int index, std::int32_t priority)
{
    if (plugin_ != nullptr) {
        plugin_->release_param(index, priority);
    }
}

bool HostGuiVst2Win::set_param_and_automate(int index, float value, std::int32_t priority)
{
    return plugin_ != nullptr && plugin_->set_param_and_automate(index, value, priority);
}

void HostGuiVst2Win::begin_edit(int index)
{
    if (plugin_ != nullptr) {
        // The editor's index goes through the plug-in's reorder with to_host, so the host hears
        // the index it knows the parameter by.
        plugin_->beginEdit(plugin_->use_reorder().to_host(index));
    }
}

void HostGuiVst2Win::end_edit(int index)
{
    if (plugin_ != nullptr) {
        plugin_->endEdit(plugin_->use_reorder().to_host(index));
    }
}

void HostGuiVst2Win::apply_program(const ProgramSlot& program, std::int32_t priority)
{
    if (plugin_ != nullptr) {
        plugin_->apply_program(program, priority, false, true);
    }
}

int HostGuiVst2Win::resize_window(int width, int height)
{
    if (plugin_ == nullptr) {
        return -1;
    }
    // Since get_info_num answers 0.0 here, sizeWindow is never called, and any set plug-in yields
    // 0.
    if (std::fabs(get_info_num("can_resize_window")) >= 1e-9 && !plugin_->sizeWindow(width, height)) {
        return -1;
    }
    // The editor window follows once an editor adapter hosts it.
    return 0;
}

MidiMgr* HostGuiVst2Win::get_midi_mgr()
{
    return plugin_ != nullptr ? plugin_->get_midi_mgr() : nullptr;
}

std::string HostGuiVst2Win::get_setting_dir()
{
    if (plugin_ == nullptr) {
        return {};
    }
    std::string dir = plugin_->get_plugin_dir();
    // The subfolder is joined only to a non-empty plug-in folder, so with no folder the result
    // stays empty rather than a bare relative path.
    if (!dir.empty() && !plugin_->settings_subdir.empty()) {
        dir = sys::join_path(dir, plugin_->settings_subdir);
    }
    return dir;
}

}  // namespace fxbase
