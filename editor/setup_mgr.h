#pragma once
// The setup menu behind the editor's setup button: About, the product's web pages,
// setting files and their autoload, the mouse mode, and the MIDI options (auto-bind,
// devices, the old NRPN numbering). The tree is rebuilt at each opening, so its texts and
// ticks show the settings of that moment. Editor's window thread only.

#include "editor/setup_menu_listeners.h"
#include "skinui/event_listener.h"
#include "skinui/menu.h"
#include "sys/file_selector.h"

#include <memory>
#include <string>

class AboutBox;
class WebSiteJump;

namespace basic {
class SettingMgrInterface;
}

namespace fxbase {

class GuiInterface;
class MidiAutoBindMgr;
class MidiDevSelectorInterface;
class MidiMgr;
class SettingAutoload;

// What the menu acts on; none is owned and any may be null (its entries then show their
// neutral state and do nothing).
struct SetupServices {
    basic::SettingMgrInterface* settings = nullptr;  // setting files
    SettingAutoload* autoload = nullptr;             // latest file, autoload switch
    MidiMgr* midi = nullptr;                         // NRPN numbering, auto-bind
    MidiDevSelectorInterface* devices = nullptr;     // MIDI device choice
    const AboutBox* about = nullptr;
    const WebSiteJump* web = nullptr;
    // The maker's name as the menu's texts show it, and the per-user key that holds the
    // mouse mode.
    std::string maker = "Tessarine";
    std::string options_root = "Tessarine";

    // The setting manager, autoload, MIDI manager and device choice that the editor's
    // DSP and host bridge lead to.
    static SetupServices from_editor(const GuiInterface& editor);
};

class SetupMgr;

// On the setup button: a click opens the menu.
class SetupCtrlListener : public skinui::DefaultEventListener {
public:
    explicit SetupCtrlListener(SetupMgr& mgr) : mgr_(mgr) {}
    int on_click(skinui::ControlInterface& ctrl) override;

private:
    SetupMgr& mgr_;
};

class SetupMgr {
public:
    static constexpr const char* k_mouse_value = "MouseCompatibility";
    static constexpr const char* k_settings_extension = "cfg.txt";

    // `web_entries`: the web page entries are shown; `nrpn_entry`: the old NRPN entry is.
    // Reads the stored mouse mode and hands it to the knobs.
    SetupMgr(bool web_entries, bool nrpn_entry, SetupServices services);
    ~SetupMgr();
    SetupMgr(const SetupMgr&) = delete;
    SetupMgr& operator=(const SetupMgr&) = delete;

    // Rebuilds the tree and asks the window (through `ctrl`, the setup button) to show
    // it. 0, or -1 when the window refused.
    int open(skinui::ControlInterface& ctrl);
    // Clears the root and appends the shown entries with fresh texts and ticks.
    void rebuild();

    // The listener to attach to the setup button.
    SetupCtrlListener& use_ctrl_listener() { return ctrl_listener_; }
    skinui::MenuList& use_root() { return root_; }
    const SetupServices& services() const { return services_; }
    sys::FileSelector& use_file_selector() { return selector_; }
    // The auto-bind manager the parameter controls report their touches to; null
    // without a MIDI manager.
    MidiAutoBindMgr* use_autobind() { return autobind_.get(); }
    // Where the setting-file dialogs start: `dir` and the platform's separator.
    void set_settings_dir(const std::string& dir);

    // The mouse mode: read from the per-user store (a missing or invalid value is 0 and
    // is stored as 0) and handed to the knobs; write stores it and hands it over.
    int read_mouse_mode();
    void write_mouse_mode(int mode);

private:
    SetupServices services_;
    bool web_entries_;
    bool nrpn_entry_;
    std::unique_ptr<MidiAutoBindMgr> autobind_;
    sys::FileSelector selector_;

    SetupMLAbout about_listener_{*this};
    SetupMLWebSite product_listener_;
    SetupMLWebSite updates_listener_;
    SetupMLWebSite documentation_listener_;
    SetupMLWebSite presets_listener_;
    SetupMLLoadSettings load_listener_{*this};
    SetupMLSaveSettings save_listener_{*this};
    SetupMLAutoloadSettings autoload_listener_{*this};
    SetupMLCompatibleMouse mouse_listener_{*this};
    SetupMLMidiAutoBind autobind_listener_{*this};
    SetupMLMidiDevice input_listener_{*this, false};
    SetupMLMidiDevice output_listener_{*this, true};
    SetupMLMidiNrpnComp nrpn_listener_{*this};
    SetupCtrlListener ctrl_listener_{*this};

    skinui::MenuList root_;
    skinui::MenuItem about_;
    skinui::MenuDelimiter web_title_;
    skinui::MenuItem product_;
    skinui::MenuItem updates_;
    skinui::MenuItem documentation_;
    skinui::MenuItem presets_;
    skinui::MenuDelimiter settings_title_{"Settings"};
    skinui::MenuItem load_;
    skinui::MenuItem save_;
    skinui::MenuItem autoload_;
    skinui::MenuItem mouse_;
    skinui::MenuDelimiter midi_title_{"MIDI"};
    skinui::MenuItem autobind_item_;
    skinui::MenuList input_{"Input device"};
    skinui::MenuList output_{"Output device"};
    skinui::MenuItem nrpn_;
};

}  // namespace fxbase
