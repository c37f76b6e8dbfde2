#pragma once
// The preset panel's controls: eight program buttons, the store button, the four
// function buttons (load, save, setup, menu), the fade-time knob, the preset's name and
// fade-time boxes and the small menu button. The preset machinery binds them through
// the accessors. Editor's window thread only.

#include "editor/gui_part.h"

#include "skinui/flip_flop.h"
#include "skinui/knob.h"
#include "skinui/push_button.h"
#include "skinui/text_box.h"

class GuiPresets : public GuiPart {
public:
    static constexpr int k_nbr_programs = 8;
    static constexpr int k_nbr_functions = 4;
    // Function button places, in the order of ControlStyle::k_function_families.
    static constexpr skinui::Point k_function_at[k_nbr_functions] = {{190, 21}, {190, 37}, {190, 53}, {154, 21}};
    static constexpr skinui::Point k_store_at{69, 21};
    static constexpr skinui::Point k_fade_knob_at{128, 38};
    static constexpr skinui::Point k_menu_at{147, 57};
    static constexpr skinui::Point k_name_at{4, 59};
    static constexpr skinui::Size k_name_size{139, 10};
    static constexpr skinui::Point k_fade_at{148, 41};
    static constexpr skinui::Size k_fade_size{42, 10};

    using GuiPart::GuiPart;
    void build() override;

    skinui::PushButton& program_button(int index) { return *programs_[index]; }
    skinui::FlipFlop& store_button() { return *store_; }
    // Button `index` 0..3: load, save, setup, menu.
    skinui::PushButton& function_button(int index) { return *functions_[index]; }
    skinui::Knob& fade_knob() { return *fade_; }
    skinui::PushButton& menu_button() { return *menu_; }
    skinui::TextBox& name_box() { return *name_; }
    skinui::TextBox& fade_box() { return *fade_box_; }

private:
    skinui::PushButton* programs_[k_nbr_programs] = {};
    skinui::FlipFlop* store_ = nullptr;
    skinui::PushButton* functions_[k_nbr_functions] = {};
    skinui::Knob* fade_ = nullptr;
    skinui::PushButton* menu_ = nullptr;
    skinui::TextBox* name_ = nullptr;
    skinui::TextBox* fade_box_ = nullptr;
};
