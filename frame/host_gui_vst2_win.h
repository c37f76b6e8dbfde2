#pragma once
// The editor's bridge to the host: host questions, the command interface, window resizing
// and the settings folder, answered through the plug-in object. User-interface thread.

#include "contract/host_gui_interface.h"

namespace fxbase {

class Vst2WinPlugin;

class HostGuiVst2Win : public HostGuiInterface {
public:
    // The plug-in object (not owned); null until set, and then every answer is neutral.
    void set_plugin(Vst2WinPlugin* plugin) { plugin_ = plugin; }

    // "can_resize_window": asks the host, but answers 0.0 (the editor keeps its size).
    double get_info_num(const char* key) override;
    // "interface_standard", "interface_info".
    std::string get_info_str(const char* key) override;
    bool can_set_param(int index, std::int32_t priority) override;
    bool claim_param(int index, std::int32_t priority) override;
    void release_param(int index, std::int32_t priority) override;
    bool set_param_and_automate(int index, float value, std::int32_t priority) override;
    // audioMasterBeginEdit / audioMasterEndEdit with the host index.
    void begin_edit(int index) override;
    void end_edit(int index) override;
    void apply_program(const ProgramSlot& program, std::int32_t priority) override;
    int resize_window(int width, int height) override;
    std::string get_setting_dir() override;
    MidiMgr* get_midi_mgr() override;

private:
    Vst2WinPlugin* plugin_ = nullptr;
};

}  // namespace fxbase
