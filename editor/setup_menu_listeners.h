#pragma once
// One listener per entry of the setup menu. Each acts through the services of its
// SetupMgr when its entry is chosen (the menu is closed by then) and, for the entries
// whose text or tick follows a setting, refreshes its entry when the menu opens.
// Editor's window thread only.

#include "skinui/menu.h"

#include <memory>
#include <string>
#include <vector>

namespace fxbase {

class SetupMgr;

// What every entry's listener shares: the manager it belongs to.
class SetupComponent {
public:
    explicit SetupComponent(SetupMgr& mgr) : mgr_(mgr) {}
    virtual ~SetupComponent() = default;
    SetupComponent(const SetupComponent&) = delete;
    SetupComponent& operator=(const SetupComponent&) = delete;

protected:
    SetupMgr& mgr_;
};

class SetupMLAbout : public skinui::MenuListenerInterface, public SetupComponent {
public:
    using SetupComponent::SetupComponent;
    void on_menu_item(skinui::MenuItem& item) override;
};

// A product web page (a WebSiteJump page kind).
class SetupMLWebSite : public skinui::MenuListenerInterface, public SetupComponent {
public:
    SetupMLWebSite(SetupMgr& mgr, int kind) : SetupComponent(mgr), kind_(kind) {}
    void on_menu_item(skinui::MenuItem& item) override;
    int get_kind() const { return kind_; }

private:
    int kind_;
};

// Reads a setting file chosen in the open dialog; it becomes the latest file.
class SetupMLLoadSettings : public skinui::MenuListenerInterface, public SetupComponent {
public:
    using SetupComponent::SetupComponent;
    void on_menu_item(skinui::MenuItem& item) override;
    // The sequence; the load's code, 1 when nothing was chosen.
    int load();
};

// Writes the settings to a file chosen in the save dialog (asking before replacing one);
// it becomes the latest file.
class SetupMLSaveSettings : public skinui::MenuListenerInterface, public SetupComponent {
public:
    using SetupComponent::SetupComponent;
    void on_menu_item(skinui::MenuItem& item) override;
    // The sequence; the save's code, 1 when nothing was written by the user's choice.
    int save();
};

// "Autoload [<latest file>]", ticked while autoload is on; choosing it toggles autoload.
class SetupMLAutoloadSettings : public skinui::MenuListenerInterface, public SetupComponent {
public:
    using SetupComponent::SetupComponent;
    void on_menu_item(skinui::MenuItem& item) override;
    void refresh(skinui::MenuItem& item) const;
    // The entry's text: a path beyond 63 characters is shown as "..." and its last 61.
    static std::string entry_text(bool has_file, const std::string& path);
};

// "Enhanced mouse mode", ticked while the knobs drag with a hidden cursor (mode 0);
// choosing it switches the mode and stores it at once.
class SetupMLCompatibleMouse : public skinui::MenuListenerInterface, public SetupComponent {
public:
    using SetupComponent::SetupComponent;
    void on_menu_item(skinui::MenuItem& item) override;
    void refresh(skinui::MenuItem& item) const;
};

// "Auto-bind", with the target while on, ticked while on; choosing it toggles auto-bind.
class SetupMLMidiAutoBind : public skinui::MenuListenerInterface, public SetupComponent {
public:
    using SetupComponent::SetupComponent;
    void on_menu_item(skinui::MenuItem& item) override;
    void refresh(skinui::MenuItem& item) const;
};

// The input or output device sub-menu: "None" and the devices, the open one ticked.
class SetupMLMidiDevice : public skinui::MenuListenerInterface, public SetupComponent {
public:
    SetupMLMidiDevice(SetupMgr& mgr, bool output) : SetupComponent(mgr), output_(output) {}
    void on_menu_item(skinui::MenuItem& item) override;
    // Refills `list` (the sub-menu) from the device layer.
    void refresh(skinui::MenuList& list);
    // Opens entry `pos` of the sub-menu (0 "None", then the devices); on failure shows
    // the error box. The device layer's code.
    int choose(int pos);

private:
    bool output_;
    std::vector<std::unique_ptr<skinui::MenuItem>> items_;
};

// "Old erroneous nrpn behaviour", ticked while the old NRPN numbering is on; choosing it
// toggles the numbering.
class SetupMLMidiNrpnComp : public skinui::MenuListenerInterface, public SetupComponent {
public:
    using SetupComponent::SetupComponent;
    void on_menu_item(skinui::MenuItem& item) override;
    void refresh(skinui::MenuItem& item) const;
};

}  // namespace fxbase
