/*
 * Builds and opens the setup menu. The constructor links each menu item to its listener and leaves
 * the web and NRPN items without listeners when those entries are hidden. It creates the auto-bind
 * manager only when a MIDI manager exists and sets the setting-file filter. Each click on the
 * setup button closes any shown menu, rebuilds the root list with fresh texts and ticks, and sends
 * a menu request up from the button. The mouse mode lives in the per-user store under options_root
 * and is pushed to the toolkit on every read and write.
 */
#include "editor/setup_mgr.h"

#include "basic/persistent_option.h"
#include "basic/setting_mgr.h"
#include "contract/dsp_interface.h"
#include "contract/gui_interface.h"
#include "contract/host_gui_interface.h"
#include "editor/file_command_boxes.h"
#include "editor/web_site_jump.h"
#include "midi/midi_auto_bind_mgr.h"
#include "midi/midi_mgr.h"
#include "skinui/control_interface.h"
#include "skinui/messages.h"
#include "skinui/toolkit_globals.h"

namespace fxbase {

SetupServices SetupServices::from_editor(const GuiInterface& editor)
{
    SetupServices s;
    if (DspInterface* dsp = editor.get_dsp(); dsp != nullptr) {
        s.settings = dsp->get_setting_mgr();
        // Autoload is reached only when the DSP's setting manager is the concrete SettingMgr; any
        // other implementation leaves autoload null.
        if (auto* mgr = dynamic_cast<SettingMgr*>(s.settings); mgr != nullptr) {
            s.autoload = &mgr->use_autoload();
        }
    }
    if (HostGuiInterface* host = editor.get_host_gui(); host != nullptr) {
        s.midi = host->get_midi_mgr();
        // The device choice comes from the MIDI manager, so it is null without one.
        if (s.midi != nullptr) {
            s.devices = s.midi->get_dev_selector();
        }
    }
    return s;
}

int SetupCtrlListener::on_click(skinui::ControlInterface& ctrl)
{
    mgr_.open(ctrl);
    return 0;
}

SetupMgr::SetupMgr(bool web_entries, bool nrpn_entry, SetupServices services)
    : services_(std::move(services)),
      web_entries_(web_entries),
      nrpn_entry_(nrpn_entry),
      product_listener_(*this, WebSiteJump::k_product_info),
      updates_listener_(*this, WebSiteJump::k_updates),
      documentation_listener_(*this, WebSiteJump::k_documentation),
      presets_listener_(*this, WebSiteJump::k_presets),
      about_("About..."),
      web_title_(services_.maker + " on the web"),
      product_("Product info..."),
      updates_("Updates..."),
      documentation_("Documentation..."),
      presets_("Presets..."),
      load_("Load..."),
      save_("Save..."),
      mouse_("Enhanced mouse mode"),
      nrpn_("Old erroneous nrpn behaviour")
{
    // Without a MIDI manager there is no auto-bind manager, and the auto-bind entry shows off.
    if (services_.midi != nullptr) {
        autobind_ = std::make_unique<MidiAutoBindMgr>(*services_.midi);
    }
    about_.set_listener(&about_listener_);
    if (web_entries_) {
        product_.set_listener(&product_listener_);
        updates_.set_listener(&updates_listener_);
        documentation_.set_listener(&documentation_listener_);
        presets_.set_listener(&presets_listener_);
    }
    load_.set_listener(&load_listener_);
    save_.set_listener(&save_listener_);
    autoload_.set_listener(&autoload_listener_);
    mouse_.set_listener(&mouse_listener_);
    autobind_item_.set_listener(&autobind_listener_);
    if (nrpn_entry_) {
        nrpn_.set_listener(&nrpn_listener_);
    }

    // With the given extension the pattern is "*.cfg.txt".
    const std::string pattern = std::string("*.") + k_settings_extension;
    selector_.clear_filters();
    selector_.add_filter(services_.maker + " plug-in setting file (" + pattern + ")", pattern);

    // The knobs follow the stored mode from the start, not only once the menu is opened.
    read_mouse_mode();
}

SetupMgr::~SetupMgr() = default;

void SetupMgr::set_settings_dir(const std::string& dir)
{
    set_start_folder(selector_, dir);
}

int SetupMgr::read_mouse_mode()
{
    // Each read also pushes the mode to the toolkit, so each menu rebuild re-applies the stored
    // mode.
    const int mode = basic::read_persistent_int(services_.options_root, k_mouse_value, 0, 2, 0);
    skinui::set_mouse_compatibility(mode);
    return mode;
}

void SetupMgr::write_mouse_mode(int mode)
{
    // Only 0 and 1 are written: mode 2, which read accepts, becomes 0 here.
    mode = mode == 1 ? 1 : 0;
    basic::write_persistent_text(services_.options_root, k_mouse_value, std::to_string(mode));
    skinui::set_mouse_compatibility(mode);
}

void SetupMgr::rebuild()
{
    // Clearing first makes rebuild repeatable, so each opening appends every shown entry once.
    root_.clear();
    root_.push_back(about_);
    if (web_entries_) {
        root_.push_back(web_title_);
        root_.push_back(product_);
        root_.push_back(updates_);
        root_.push_back(documentation_);
        root_.push_back(presets_);
    }
    root_.push_back(settings_title_);
    root_.push_back(load_);
    root_.push_back(save_);
    autoload_listener_.refresh(autoload_);
    root_.push_back(autoload_);
    mouse_listener_.refresh(mouse_);
    root_.push_back(mouse_);
    root_.push_back(midi_title_);
    autobind_listener_.refresh(autobind_item_);
    root_.push_back(autobind_item_);
    // The device sub-menus recreate their items here, which is why open closes any shown menu
    // first.
    input_listener_.refresh(input_);
    root_.push_back(input_);
    output_listener_.refresh(output_);
    root_.push_back(output_);
    if (nrpn_entry_) {
        nrpn_listener_.refresh(nrpn_);
        root_.push_back(nrpn_);
    }
}

int SetupMgr::open(skinui::ControlInterface& ctrl)
{
    // A menu still shown points at the device entries about to be replaced.
    skinui::MenuStop stop;
    ctrl.send_up(stop);
    rebuild();
    skinui::MenuRequest request(&ctrl, &root_);
    // Any nonzero answer from the window becomes -1.
    return ctrl.send_up(request) == 0 ? 0 : -1;
}

}  // namespace fxbase
