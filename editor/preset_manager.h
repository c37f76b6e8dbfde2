#pragma once
// The editor's preset panel machinery: a bank of presets apart from the host's programs,
// recalled with program buttons or a menu by a timed fade, overwritten with the current
// sound in "Store preset" mode, renamed, and saved to or loaded from bank files. The
// panel creates the controls and hands them over in PresetControls; this object binds
// its listeners to them. Editor's window thread only.
//
// Lifetime: the controls must outlive the manager (or stay until it is destroyed): its
// destructor ends running fades and takes its listeners off the controls.

#include "editor/preset_bank_listeners.h"
#include "editor/preset_listener_ref.h"
#include "editor/preset_listeners.h"
#include "editor/preset_time_listeners.h"
#include "editor/prog_st_ld.h"
#include "preset/bank_manager.h"
#include "sys/file_selector.h"

#include <memory>
#include <string>
#include <vector>

namespace skinui {
class ControlInterface;
class TextBox;
}  // namespace skinui

namespace fxbase {

class GuiInterface;

// The preset panel's controls; any of them may be missing (null). Not owned.
struct PresetControls {
    std::vector<skinui::ControlInterface*> program_buttons;  // program i's button at i
    skinui::ControlInterface* mode_switch = nullptr;         // Store (1) / Load (0)
    skinui::ControlInterface* selector_button = nullptr;     // pops up the program menu
    skinui::TextBox* name_box = nullptr;                     // editable preset name
    skinui::ControlInterface* time_fader = nullptr;          // fade-time fader or knob
    skinui::TextBox* time_box = nullptr;                     // editable fade time
    skinui::ControlInterface* load_bank_button = nullptr;
    skinui::ControlInterface* save_bank_button = nullptr;
};

class PresetManager {
public:
    static constexpr const char* k_default_resource = "default_preset_bank";

    explicit PresetManager(int nbr_prog = 8);
    ~PresetManager();
    PresetManager(const PresetManager&) = delete;
    PresetManager& operator=(const PresetManager&) = delete;

    // Once (later calls answer 0 and do nothing): takes the DSP and the host bridge from
    // `editor` (both must be set; throws std::runtime_error otherwise), `strategy` (not
    // owned; null: the default one), binds the listeners to `controls`, fills every
    // preset with the current sound, then with the programs of the built-in bank
    // `resource_name` (null: none), and sets the fade time to 1 s. Answers 0, or the
    // code of the failed bank read (the presets then keep the current sound).
    int init(GuiInterface& editor, ProgStLdInterface* strategy, const PresetControls& controls,
             const char* resource_name);
    bool is_initialised() const { return initialised_; }

    int get_nbr_prog() const { return ctx_.get_nbr_prog(); }
    // Where the bank file dialogs start: `dir` and the platform's separator.
    void set_bank_dir(const std::string& dir);
    // Decimals of the fade-time text (the panel uses 2).
    void set_time_decimals(int decimals);

    int get_cur_prog() const { return ctx_.cur_prog; }
    // Ends every running fade where it stands (the editor closes: its window takes the
    // fades' timers away).
    void stop_fades() { ctx_.stop_all_fades(); }
    bool is_fading() const;
    double get_fade_time() const { return ctx_.get_fade_time(); }
    const BankManager& use_bank() const { return bank_; }
    sys::FileSelector& use_bank_selector() { return selector_; }
    PresetSelectorListener& use_selector_listener() { return selector_listener_; }
    PresetNumberListener* use_number_listener(int i) const;
    PresetSaveBankListener& use_save_listener() { return save_listener_; }
    PresetLoadBankListener& use_load_listener() { return load_listener_; }

private:
    void bind(skinui::ControlInterface* ctrl, skinui::EventListenerInterface& listener);

    GuiInterface* editor_ = nullptr;
    BankManager bank_;
    ProgStLdDefault default_strategy_;
    PresetListenerRefList ctx_;
    sys::FileSelector selector_;
    // The listeners after the context they point at.
    PresetMemListener mem_listener_{ctx_};
    PresetSelectorListener selector_listener_{ctx_};
    std::vector<std::unique_ptr<PresetNumberListener>> number_listeners_;
    PresetNameTbListener name_listener_{ctx_};
    PresetTimeDisplayListener time_display_listener_{ctx_};
    PresetTimeFaderListener time_fader_listener_{ctx_};
    PresetLoadBankListener load_listener_{ctx_, selector_};
    PresetSaveBankListener save_listener_{ctx_, selector_};
    // The controls the listeners were put on, to take them off again.
    std::vector<std::pair<skinui::ControlInterface*, skinui::EventListenerInterface*>> bound_;
    bool initialised_ = false;
};

}  // namespace fxbase
