/*
 * Connects the preset panel, the INFO button and the setup menu to the editor's functions, once
 * the editor has its DSP and host bridge. The constructor hands the panel's controls to the preset
 * manager and builds the setup manager with the About box and web jump as services. When auto-bind
 * exists, it is attached to every parameter. Each listener this object puts on a control is
 * recorded in bound_, so the destructor can take it off again. The editor's timer drives on_tick,
 * which polls auto-bind and keeps the name box in step with the DSP's program name until a preset
 * is chosen.
 */
#include "editor/gui_functions.h"

#include "contract/dsp_interface.h"
#include "contract/host_gui_interface.h"
#include "editor/gui_info.h"
#include "editor/gui_presets.h"
#include "editor/kestrel_gui.h"
#include "midi/midi_auto_bind_mgr.h"
#include "sys/debug_out.h"

#include <functional>
#include <numeric>
#include <stdexcept>

// A button whose click runs an action.
class GuiFunctions::ClickListener : public skinui::DefaultEventListener {
public:
    using Action = std::function<void(skinui::ControlInterface&)>;
    explicit ClickListener(Action action) : action_(std::move(action)) {}
    int on_click(skinui::ControlInterface& ctrl) override
    {
        action_(ctrl);
        // The click is answered with 0 whatever the action did.
        return 0;
    }

private:
    Action action_;
};

GuiFunctions::GuiFunctions(KestrelGui& gui) : gui_(gui), about_(gui.get_dsp(), gui.get_host_gui())
{
    fxbase::HostGuiInterface* host = gui.get_host_gui();
    // Throws before any listener is put on a control, so a failed construction leaves the panels
    // untouched.
    if (gui.get_dsp() == nullptr || host == nullptr) {
        throw std::runtime_error("GuiFunctions: the editor has no DSP or host bridge.");
    }
    GuiPresets& panel = gui.use_presets();
    fxbase::PresetControls controls;
    // The manager was made for k_nbr_presets programs; both counts are 8, so each program gets
    // exactly one button.
    for (int i = 0; i < GuiPresets::k_nbr_programs; ++i) {
        controls.program_buttons.push_back(&panel.program_button(i));
    }
    controls.mode_switch = &panel.store_button();
    controls.selector_button = &panel.menu_button();
    controls.name_box = &panel.name_box();
    controls.time_fader = &panel.fade_knob();
    controls.time_box = &panel.fade_box();
    controls.load_bank_button = &panel.function_button(0);
    controls.save_bank_button = &panel.function_button(1);
    const int code = presets_.init(gui, nullptr, controls, fxbase::PresetManager::k_default_resource);
    // A nonzero code is not fatal: it is only logged, and the constructor goes on with the rest of
    // the setup.
    if (code != 0) {
        sys::debug_out(("GuiFunctions: the built-in presets could not be read (code " + std::to_string(code)
                        + "); every preset holds the current sound.\n")
                           .c_str());
    }
    presets_.set_time_decimals(2);
    // The same host settings folder serves as the bank folder and as the setup manager's settings
    // folder.
    const std::string setting_dir = host->get_setting_dir();
    presets_.set_bank_dir(setting_dir);
    // MENU is the panel's labelled way to the program menu; the small button beside the
    // name box opens the same menu, by the name it changes.
    menu_listener_ = std::make_unique<ClickListener>(
        [this](skinui::ControlInterface& ctrl) { presets_.use_selector_listener().on_click(ctrl); });
    // Function button 3 is MENU; it forwards its click to the selector listener, so it opens the
    // same menu as the small button the manager got as selector_button.
    bind(panel.function_button(3), *menu_listener_);

    fxbase::SetupServices services = fxbase::SetupServices::from_editor(gui);
    services.about = &about_;
    services.web = &web_;
    setup_ = std::make_unique<fxbase::SetupMgr>(k_web_entries, k_nrpn_entry, std::move(services));
    setup_->set_settings_dir(setting_dir);
    // Button 2 is SETUP; its listener belongs to the setup manager, not to this object, but it is
    // still recorded so the destructor removes it.
    bind(panel.function_button(2), setup_->use_ctrl_listener());
    if (fxbase::MidiAutoBindMgr* autobind = setup_->use_autobind(); autobind != nullptr) {
        // Every parameter has a control in this editor (its own, or the LFO panel's).
        std::vector<int> params(static_cast<std::size_t>(gui.get_dsp()->get_nbr_param()));
        // With 40 parameters, for example, params holds 0 to 39.
        std::iota(params.begin(), params.end(), 0);
        autobind->attach(params);
    }

    // This object owns the listener, while bound_ keeps only raw pointers to it.
    info_listener_ = std::make_unique<ClickListener>([this](skinui::ControlInterface&) { about_.show(); });
    bind(gui.use_info().info_button(), *info_listener_);
    // Shows the name at once, so the box is right before the first timer tick.
    show_sound_name();
}

GuiFunctions::~GuiFunctions()
{
    // Fades stop first; then listeners come off in reverse order, the last bound first.
    presets_.stop_fades();
    for (auto it = bound_.rbegin(); it != bound_.rend(); ++it) {
        it->first->remove_listener(it->second);
    }
}

void GuiFunctions::bind(skinui::ControlInterface& ctrl, skinui::EventListenerInterface& listener)
{
    ctrl.push_back_listener(&listener);
    bound_.emplace_back(&ctrl, &listener);
}

void GuiFunctions::touch(int index)
{
    // A touch is ignored when there is no auto-bind manager.
    fxbase::MidiAutoBindMgr* autobind = setup_->use_autobind();
    if (autobind == nullptr) {
        return;
    }
    // Only the first listener whose parameter is `index` is touched; with no match, nothing
    // happens.
    for (int pos = 0; pos < autobind->get_listener_count(); ++pos) {
        if (fxbase::MidiAutoBindListener* l = autobind->use_listener(pos); l != nullptr && l->get_param() == index) {
            l->on_touch();
            return;
        }
    }
}

void GuiFunctions::on_tick()
{
    if (fxbase::MidiAutoBindMgr* autobind = setup_->use_autobind(); autobind != nullptr) {
        autobind->poll();
    }
    show_sound_name();
}

void GuiFunctions::show_sound_name()
{
    // Before a preset is chosen, a typed name renames the sound: the box shows that name.
    fxbase::DspInterface* dsp = gui_.get_dsp();
    // Once the preset manager has a current program (0 or more), the box is left alone. Nothing
    // happens without a DSP either.
    if (presets_.get_cur_prog() >= 0 || dsp == nullptr) {
        return;
    }
    skinui::TextBox& box = gui_.use_presets().name_box();
    // Sets the text and redraws only when the name differs, so a tick with an unchanged name
    // repaints nothing.
    if (std::string name = dsp->get_program_name(); box.get_text() != name) {
        box.set_text(name);
        box.request_redraw();
    }
}

void GuiFunctions::on_close() { presets_.stop_fades(); }

void GuiFunctions::on_deinit()
{
    // Deinit does everything close does, then switches auto-bind off rather than dropping it.
    on_close();
    if (fxbase::MidiAutoBindMgr* autobind = setup_->use_autobind(); autobind != nullptr) {
        autobind->set_active(false);
    }
}
