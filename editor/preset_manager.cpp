/*
 * Owns the preset panel: the shared context, every listener, the preset bank, the default strategy
 * and the bank file selector. init runs once: it checks the editor's bridges, fills every preset
 * with the current sound, registers the listeners in the context and binds them to the given
 * controls. If a built-in bank is named, init then lays it over the presets. bind records each
 * control and listener pair. The destructor stops the fades, then removes the pairs in reverse
 * order.
 */
#include "editor/preset_manager.h"

#include "contract/dsp_interface.h"
#include "contract/gui_interface.h"
#include "editor/file_command_boxes.h"
#include "preset/bank_error.h"
#include "preset/bank_file.h"
#include "skinui/control_interface.h"
#include "skinui/text_box.h"

#include <stdexcept>

namespace fxbase {

PresetManager::PresetManager(int nbr_prog) : ctx_(nbr_prog)
{
    // The selector offers only files with the bank file extension.
    selector_.clear_filters();
    selector_.add_filter(std::string("Tessarine plug-in preset bank (*.") + k_bank_file_extension + ")",
                         std::string("*.") + k_bank_file_extension);
}

PresetManager::~PresetManager()
{
    // Fades stop while the controls are still attached, so each timer is stopped on its control.
    ctx_.stop_all_fades();
    for (auto it = bound_.rbegin(); it != bound_.rend(); ++it) {
        it->first->remove_listener(it->second);
    }
}

void PresetManager::bind(skinui::ControlInterface* ctrl, skinui::EventListenerInterface& listener)
{
    if (ctrl != nullptr) {
        ctrl->push_back_listener(&listener);
        bound_.emplace_back(ctrl, &listener);
    }
}

int PresetManager::init(GuiInterface& editor, ProgStLdInterface* strategy, const PresetControls& controls,
                        const char* resource_name)
{
    // A second call changes nothing and answers 0.
    if (initialised_) {
        return 0;
    }
    DspInterface* dsp = editor.get_dsp();
    HostGuiInterface* host_gui = editor.get_host_gui();
    if (dsp == nullptr || host_gui == nullptr) {
        throw std::runtime_error("fxbase::PresetManager::init() : The editor has no DSP or host bridge.");
    }
    editor_ = &editor;
    // A null strategy falls back to the manager's own default.
    ProgStLdInterface* st = strategy != nullptr ? strategy : &default_strategy_;
    ctx_.strategy = st;

    const int n = ctx_.get_nbr_prog();
    for (int i = 0; i < n; ++i) {
        number_listeners_.push_back(std::make_unique<PresetNumberListener>(ctx_, i));
    }
    bank_.set_nbr_prog(n);
    st->set_context(&bank_, host_gui, dsp);
    // Every preset starts as the sound the DSP holds now, so each slot is a full program even
    // without a built-in bank.
    ProgramSlot sound;
    st->capture(sound);
    for (int i = 0; i < n; ++i) {
        bank_.set_prog(i, sound);
    }

    ctx_.mode = &mem_listener_;
    ctx_.selector = &selector_listener_;
    ctx_.time_display = &time_display_listener_;
    ctx_.time_fader = &time_fader_listener_;
    ctx_.load_bank = &load_listener_;
    ctx_.save_bank = &save_listener_;
    ctx_.name_box = controls.name_box;
    for (std::size_t i = 0; i < number_listeners_.size(); ++i) {
        ctx_.numbers.push_back(number_listeners_[i].get());
        // Listeners beyond the given program buttons stay in the context unbound; buttons beyond
        // the program count get no listener.
        if (i < controls.program_buttons.size()) {
            bind(controls.program_buttons[i], *number_listeners_[i]);
        }
    }
    bind(controls.mode_switch, mem_listener_);
    bind(controls.selector_button, selector_listener_);
    bind(controls.name_box, name_listener_);
    bind(controls.time_box, time_display_listener_);
    bind(controls.time_fader, time_fader_listener_);
    bind(controls.load_bank_button, load_listener_);
    bind(controls.save_bank_button, save_listener_);
    time_display_listener_.show(time_fader_listener_.get_fade_time());

    // Set before the built-in bank is read, so a failing read still leaves the panel working and
    // only its error code is answered.
    initialised_ = true;
    int code = 0;
    if (resource_name != nullptr) {
        BankManager builtin;
        code = read_bank_resource(resource_name, builtin);
        // The presets are always complete programs of this DSP: a built-in bank of
        // another parameter count is refused like a file of one.
        for (int i = 0; code == 0 && i < builtin.get_nbr_prog() && i < n; ++i) {
            if (builtin.use_prog(i).get_nbr_param() != sound.get_nbr_param()) {
                code = bank_error::k_param_count;
            }
        }
        // The bank is copied only if every checked program matched. Programs past either count are
        // ignored, so a shorter built-in bank leaves the rest as the current sound.
        for (int i = 0; code == 0 && i < builtin.get_nbr_prog() && i < n; ++i) {
            bank_.set_prog(i, builtin.use_prog(i));
        }
    }
    time_fader_listener_.set_position(fade_position_from_time(1.0));
    return code;
}

void PresetManager::set_bank_dir(const std::string& dir)
{
    set_start_folder(selector_, dir);
}

void PresetManager::set_time_decimals(int decimals)
{
    time_display_listener_.set_decimals(decimals);
    time_display_listener_.show(time_fader_listener_.get_fade_time());
}

bool PresetManager::is_fading() const
{
    // True while any program button or the menu is still fading.
    for (const auto& l : number_listeners_) {
        if (l->is_fading()) {
            return true;
        }
    }
    return selector_listener_.is_fading();
}

PresetNumberListener* PresetManager::use_number_listener(int i) const
{
    // An out-of-range i, and any i before init, answers null.
    return i >= 0 && static_cast<std::size_t>(i) < number_listeners_.size()
               ? number_listeners_[static_cast<std::size_t>(i)].get()
               : nullptr;
}

}  // namespace fxbase
