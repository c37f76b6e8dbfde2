#pragma once
// The listeners of the preset panel's program controls: the program buttons, the program
// menu and its button, the preset-name box and the Store/Load switch. Selecting a preset
// either stores the current sound into it or fades the sound into it on a 0.1 s timer
// of the selecting control. Editor's window thread only.
//
// A listener knows the control it is attached to (on_attach); that control must stay
// alive while the listener is attached. A listener that goes away, or is detached, ends
// its running fade.

#include "editor/preset_listener_ref.h"
#include "preset/program_slot.h"
#include "skinui/control_timer.h"
#include "skinui/event_listener.h"
#include "skinui/menu.h"

#include <memory>
#include <string>
#include <vector>

namespace fxbase {

// Holds the shared context and the control the listener is attached to.
class GenericPresetListener : public skinui::DefaultEventListener {
public:
    explicit GenericPresetListener(PresetListenerRefList& ctx) : ctx_(ctx) {}
    GenericPresetListener(const GenericPresetListener&) = delete;
    GenericPresetListener& operator=(const GenericPresetListener&) = delete;

    int on_attach(skinui::ControlInterface& ctrl) override;
    int on_detach(skinui::ControlInterface& ctrl) override;
    skinui::ControlInterface* get_control() const { return ctrl_; }

protected:
    PresetListenerRefList& ctx_;
    skinui::ControlInterface* ctrl_ = nullptr;
};

// The Store/Load switch: value >= 0.5 is "Store preset".
class PresetMemListener : public GenericPresetListener {
public:
    using GenericPresetListener::GenericPresetListener;
    bool is_store_mode() const;
    // Back to "Load preset".
    void set_load_mode();
};

// Selecting a preset, and the fade that a selection in load mode starts.
class PresetSelectionListenerBase : public GenericPresetListener {
public:
    static constexpr float k_fade_period_s = 0.1f;

    using GenericPresetListener::GenericPresetListener;
    ~PresetSelectionListenerBase() override;

    // Program i chosen (0 <= i < count; others are ignored). `menu_path`: the menu makes
    // i current before acting, a button after; both leave it current.
    void select(int i, bool menu_path);
    bool is_fading() const { return timer_.running(); }
    void stop_fade();

    int on_detach(skinui::ControlInterface& ctrl) override;
    // The fade's ticks arrive as timer messages of the control.
    int before_message(skinui::ControlInterface& ctrl, skinui::MessageInterface& msg) override;

private:
    void start_fade(int i);
    void fade_tick(double time_s);

    skinui::ControlTimer timer_;
    double start_s_ = 0.0;
    ProgramSlot from_;
    ProgramSlot to_;
};

// Program button `index`.
class PresetNumberListener : public PresetSelectionListenerBase {
public:
    PresetNumberListener(PresetListenerRefList& ctx, int index) : PresetSelectionListenerBase(ctx), index_(index) {}
    int get_index() const { return index_; }
    int on_click(skinui::ControlInterface& ctrl) override;

private:
    int index_;
};

class PresetSelectorListener;

// One entry of the program menu.
class PresetSelectorMenuListener : public skinui::MenuListenerInterface {
public:
    PresetSelectorMenuListener(PresetSelectorListener& selector, int index) : selector_(selector), index_(index) {}
    void on_menu_item(skinui::MenuItem& item) override;

private:
    PresetSelectorListener& selector_;
    int index_;
};

// The button that pops up the program menu: a title after the mode ("Load preset" or
// "Store preset"), then " 1 - <name>" ... with the current preset ticked.
class PresetSelectorListener : public PresetSelectionListenerBase {
public:
    explicit PresetSelectorListener(PresetListenerRefList& ctx);
    int on_click(skinui::ControlInterface& ctrl) override;

    // Refreshes the menu from the presets and the mode.
    void rebuild_menu();
    skinui::MenuList& use_menu() { return menu_; }
    // The label of preset i's entry: "%2d - " of i + 1, then the name.
    static std::string item_label(int i, const std::string& name);

private:
    skinui::MenuList menu_;
    skinui::MenuDelimiter title_;
    std::vector<std::unique_ptr<PresetSelectorMenuListener>> item_listeners_;
    std::vector<std::unique_ptr<skinui::MenuItem>> items_;
};

// The preset-name box: a finished entry renames the current preset, or the sound when no
// preset was selected yet.
class PresetNameTbListener : public GenericPresetListener {
public:
    using GenericPresetListener::GenericPresetListener;
    int on_text_input(skinui::ControlInterface& ctrl, const std::string& text, bool accepted) override;
};

}  // namespace fxbase
