/*
 * Carries out the setup menu's entries. Each handler fetches the service it needs from the
 * manager's SetupServices, or the manager's auto-bind object, at call time and does nothing when
 * it is null. The setting-file entries run a file dialog, then the load or save, and on success
 * record the path as the latest file; failures are shown in a box. The refresh functions set an
 * entry's text and tick from the current setting and are called by the manager while it rebuilds
 * the menu. The device sub-menu also recreates its items, which on_menu_item later matches by
 * address.
 */
#include "editor/setup_menu_listeners.h"

#include "basic/setting_autoload.h"
#include "basic/setting_mgr_interface.h"
#include "editor/about_box.h"
#include "editor/file_command_boxes.h"
#include "editor/setup_mgr.h"
#include "editor/web_site_jump.h"
#include "midi/midi_auto_bind_mgr.h"
#include "midi/midi_dev_selector_interface.h"
#include "midi/midi_mgr.h"
#include "param/normalized_param_interface.h"
#include "sys/file_selector.h"
#include "sys/simple_message_box.h"

#include <stdexcept>

namespace fxbase {

namespace {

// The answer for a sequence stopped before any file was read or written.
constexpr int k_not_done = 1;

// The latest file is a convenience: a store that cannot be written leaves the file the
// user saved or loaded in force.
void remember_latest(SettingAutoload* autoload, const std::string& path)
{
    if (autoload == nullptr) {
        return;
    }
    try {
        // The store's runtime_error is dropped, so the load or save still counts as done.
        autoload->set_latest_file(path);
    } catch (const std::runtime_error&) {
    }
}

}  // namespace

void SetupMLAbout::on_menu_item(skinui::MenuItem&)
{
    if (const AboutBox* about = mgr_.services().about; about != nullptr) {
        about->show();
    }
}

void SetupMLWebSite::on_menu_item(skinui::MenuItem&)
{
    if (const WebSiteJump* web = mgr_.services().web; web != nullptr) {
        web->jump(kind_);
    }
}

// ---------------------------------------------------------------------------- setting files

void SetupMLLoadSettings::on_menu_item(skinui::MenuItem&) { load(); }

int SetupMLLoadSettings::load()
{
    static constexpr const char* k_what = "Can't load configuration file\n";
    const SetupServices& s = mgr_.services();
    sys::FileSelector& selector = mgr_.use_file_selector();
    // Without a setting manager the dialog is never shown, because of the short-circuit.
    if (s.settings == nullptr || !choose_file(selector, "Load Setting File", 0, k_what)) {
        return k_not_done;
    }
    const std::string path = selector.get_path();
    const int code = s.settings->load_from_file(path);
    // Only a successful load becomes the latest file; a failed one leaves the previous latest file
    // and shows the code.
    if (code == 0) {
        remember_latest(s.autoload, path);
    } else {
        show_file_error(k_what, path, code);
    }
    return code;
}

void SetupMLSaveSettings::on_menu_item(skinui::MenuItem&) { save(); }

int SetupMLSaveSettings::save()
{
    static constexpr const char* k_what = "Can't save configuration file\n";
    const SetupServices& s = mgr_.services();
    sys::FileSelector& selector = mgr_.use_file_selector();
    if (s.settings == nullptr || !choose_file(selector, "Save Setting File", sys::FileSelector::k_run_save, k_what)) {
        return k_not_done;
    }
    const std::string path = selector.get_path();
    // A false answer from confirm_overwrite stops before anything is written and answers 1, like a
    // cancelled dialog.
    if (!confirm_overwrite(path)) {
        return k_not_done;
    }
    const int code = s.settings->save_to_file(path);
    if (code == 0) {
        remember_latest(s.autoload, path);
    } else {
        show_file_error(k_what, path, code);
    }
    return code;
}

// ---------------------------------------------------------------------------- autoload

std::string SetupMLAutoloadSettings::entry_text(bool has_file, const std::string& path)
{
    std::string shown = has_file ? path : std::string("Undefined");
    // Example: a 70-character path keeps its last 61 characters behind "...", 64 in all; a
    // 63-character path is shown whole.
    if (has_file && shown.size() > 63) {
        shown = "..." + shown.substr(shown.size() - 61);
    }
    return "Autoload [" + shown + "]";
}

void SetupMLAutoloadSettings::refresh(skinui::MenuItem& item) const
{
    SettingAutoload* autoload = mgr_.services().autoload;
    std::string path;
    // Without autoload, or with no latest file, the entry reads "Autoload [Undefined]"; the tick
    // depends only on the switch.
    const bool has_file = autoload != nullptr && autoload->get_latest_file(path);
    item.set_text(entry_text(has_file, path));
    item.set_ticked(autoload != nullptr && autoload->get_autoload());
}

void SetupMLAutoloadSettings::on_menu_item(skinui::MenuItem&)
{
    if (SettingAutoload* autoload = mgr_.services().autoload; autoload != nullptr) {
        try {
            // A runtime_error from the store is dropped without a message.
            autoload->set_autoload(!autoload->get_autoload());
        } catch (const std::runtime_error&) {
        }
    }
}

// ---------------------------------------------------------------------------- mouse mode

void SetupMLCompatibleMouse::refresh(skinui::MenuItem& item) const { item.set_ticked(mgr_.read_mouse_mode() == 0); }

void SetupMLCompatibleMouse::on_menu_item(skinui::MenuItem&)
{
    // Only mode 1 switches to 0; 0 and the stored mode 2 both switch to 1.
    mgr_.write_mouse_mode(mgr_.read_mouse_mode() == 1 ? 0 : 1);
}

// ---------------------------------------------------------------------------- auto-bind

void SetupMLMidiAutoBind::refresh(skinui::MenuItem& item) const
{
    MidiAutoBindMgr* autobind = mgr_.use_autobind();
    // poll gives the on state; the target text is added only while on.
    const bool on = autobind != nullptr && autobind->poll();
    std::string text = "Auto-bind";
    if (on) {
        // A negative target means no parameter has been touched yet.
        if (autobind->get_target() < 0) {
            text += " [now select a parameter]";
        } else {
            std::string name;
            if (const NormalizedParamInterface* param = autobind->target_param(); param != nullptr) {
                char buffer[128] = {};
                param->get_name(buffer, static_cast<int>(sizeof(buffer)));
                name = buffer;
            } else {
                // A target with no parameter object is shown by its number.
                name = std::to_string(autobind->get_target());  // an LFO item has no name
            }
            text += " [target : " + name + "]";
        }
    }
    item.set_text(text);
    item.set_ticked(on);
}

void SetupMLMidiAutoBind::on_menu_item(skinui::MenuItem&)
{
    if (MidiAutoBindMgr* autobind = mgr_.use_autobind(); autobind != nullptr) {
        autobind->set_active(!autobind->poll());
    }
}

// ---------------------------------------------------------------------------- devices

void SetupMLMidiDevice::refresh(skinui::MenuList& list)
{
    MidiDevSelectorInterface* devices = mgr_.services().devices;
    list.clear();
    // The list is cleared before the old items are destroyed, so it never points at destroyed
    // items.
    items_.clear();
    // Position 0 is "None" and device k sits at position k + 1. Without a device layer the count
    // is 0 and current is -1, so only "None" appears, and it is ticked.
    const int count = devices == nullptr ? 0 : (output_ ? devices->output_count() : devices->input_count());
    const int current = devices == nullptr ? -1 : (output_ ? devices->current_output() : devices->current_input());
    for (int pos = 0; pos <= count; ++pos) {
        std::string name = "None";
        if (pos > 0) {
            name = output_ ? devices->output_name(pos - 1) : devices->input_name(pos - 1);
        }
        items_.push_back(std::make_unique<skinui::MenuItem>(name, this));
        items_.back()->set_ticked(pos - 1 == current);
        list.push_back(*items_.back());
    }
}

void SetupMLMidiDevice::on_menu_item(skinui::MenuItem& item)
{
    // The chosen item is found by address among the items of the last refresh, and its index is
    // the menu position; an unknown item does nothing.
    for (std::size_t pos = 0; pos < items_.size(); ++pos) {
        if (items_[pos].get() == &item) {
            choose(static_cast<int>(pos));
            return;
        }
    }
}

int SetupMLMidiDevice::choose(int pos)
{
    MidiDevSelectorInterface* devices = mgr_.services().devices;
    if (devices == nullptr) {
        return 0;
    }
    // pos - 1 turns the menu position into the device index, so "None" passes -1.
    const int code = output_ ? devices->select_output(pos - 1) : devices->select_input(pos - 1);
    if (code != 0) {
        // A nonzero code is shown to the user and also returned.
        const sys::SimpleMessageBox box("Error", "Can't change MIDI device.\n\n\nCode " + std::to_string(code));
        box.show(sys::SimpleMessageBox::k_buttons_ok, 0);
    }
    return code;
}

// ---------------------------------------------------------------------------- NRPN numbering

void SetupMLMidiNrpnComp::refresh(skinui::MenuItem& item) const
{
    const MidiMgr* midi = mgr_.services().midi;
    // Numbering 0 is the old scheme; without a MIDI manager the entry is unticked.
    item.set_ticked(midi != nullptr && midi->get_nrpn_numbering() == 0);
}

void SetupMLMidiNrpnComp::on_menu_item(skinui::MenuItem&)
{
    if (MidiMgr* midi = mgr_.services().midi; midi != nullptr) {
        // Toggles between 0 and 1, and any nonzero value goes to 0.
        midi->set_nrpn_numbering(midi->get_nrpn_numbering() == 0 ? 1 : 0);
    }
}

}  // namespace fxbase
