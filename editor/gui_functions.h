#pragma once
// The editor's functions behind the panels' buttons: the preset machinery on the preset
// panel (program buttons, Store, the fade-time knob and box, the name box, LOAD and SAVE,
// the program menu on MENU and on the small button beside the name), the setup menu on
// SETUP, the About box on INFO, and auto-bind, which hears the parameter controls'
// touches and is polled on the editor's timer. Made once the editor has its DSP and its
// host bridge; editor's window thread only.
//
// Lifetime: the panels' controls and the window outlive this object (its destructor
// ends running fades and takes its listeners off the controls), and so do the DSP and
// the MIDI manager (the editor drops it in deinit, before the plug-in destroys them).

#include "editor/about_box.h"
#include "editor/preset_manager.h"
#include "editor/setup_mgr.h"
#include "editor/web_site_jump.h"
#include "skinui/event_listener.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class KestrelGui;

class GuiFunctions {
public:
    static constexpr int k_nbr_presets = 8;
    // The setup menu shows the web pages, and the old NRPN numbering: that choice is
    // stored per user, so whoever finds it switched on must be able to switch it off.
    static constexpr bool k_web_entries = true;
    static constexpr bool k_nrpn_entry = true;

    // `gui` is built and has its DSP and host bridge (throws std::runtime_error otherwise).
    explicit GuiFunctions(KestrelGui& gui);
    ~GuiFunctions();
    GuiFunctions(const GuiFunctions&) = delete;
    GuiFunctions& operator=(const GuiFunctions&) = delete;

    // The user pressed the control of parameter `index`: auto-bind's target from now on.
    void touch(int index);
    // Each tick of the editor's timer: auto-bind takes the binds made meanwhile (and ends
    // after one in its bind-once mode); the name box follows the sound's name until a
    // preset is chosen.
    void on_tick();
    // The window closes: fades end where they stand (the window drops their timers).
    void on_close();
    // The editor goes away: auto-bind stops listening for controllers.
    void on_deinit();

    fxbase::PresetManager& use_presets() { return presets_; }
    fxbase::SetupMgr& use_setup() { return *setup_; }
    const AboutBox& use_about() const { return about_; }
    const WebSiteJump& use_web() const { return web_; }

private:
    class ClickListener;

    void bind(skinui::ControlInterface& ctrl, skinui::EventListenerInterface& listener);
    void show_sound_name();

    KestrelGui& gui_;
    AboutBox about_;
    WebSiteJump web_;
    fxbase::PresetManager presets_{k_nbr_presets};
    std::unique_ptr<fxbase::SetupMgr> setup_;
    std::unique_ptr<ClickListener> info_listener_;
    std::unique_ptr<ClickListener> menu_listener_;
    // The listeners this object put on controls, to take them off again.
    std::vector<std::pair<skinui::ControlInterface*, skinui::EventListenerInterface*>> bound_;
};
