#pragma once
// The editor's control styles: one routine per kind of control sets its pictures (from
// the editor's picture cache), hit box and behaviour. The editor's panels and the control
// sheet tool dress their controls only through these. Editor's window thread only.

#include "skinui/fader.h"
#include "skinui/flip_flop.h"
#include "skinui/geometry.h"
#include "skinui/knob.h"
#include "skinui/push_button.h"
#include "skinui/spin.h"
#include "skinui/switch.h"
#include "skinui/text_box.h"
#include "skinui/vu_meter_rail.h"

#include <string_view>

class GuiPicCache;

class ControlStyle {
public:
    // The colour of every text the editor writes into its boxes.
    static constexpr skinui::Pixel k_text_colour = 0xE6E2D8;
    static constexpr int k_nbr_program_buttons = 8;
    // The function buttons' picture families, in their order on the preset panel.
    static constexpr int k_function_families[4] = {103, 104, 105, 107};

    // 128 rotating frames with a scale, a pressed and a dragged look; 44 x 44 pictures
    // centred on the control's position.
    static void main_knob(GuiPicCache& cache, skinui::Knob& knob);
    // A body and a rotating pointer with its shadow (the LFO panel's knobs).
    static void small_knob(GuiPicCache& cache, skinui::Knob& knob);
    // A body, a pointer, a scale and an arrow (the preset panel's knob).
    static void preset_knob(GuiPicCache& cache, skinui::Knob& knob);
    // A vertical fader of 117 pixels' travel on its rail.
    static void fader(GuiPicCache& cache, skinui::Fader& fader);
    // A vertical meter growing upward (the editor's timer moves it, every 0.04 s while shown).
    static void level_meter(GuiPicCache& cache, skinui::VuMeterRail& meter);
    static void clip_light(GuiPicCache& cache, skinui::Diode& light);
    static void polarity_button(GuiPicCache& cache, skinui::FlipFlop& button);
    static void two_state_button(GuiPicCache& cache, skinui::FlipFlop& button);
    // Program button `index` (0..7): three states from its family's pictures.
    static void program_button(GuiPicCache& cache, skinui::PushButton& button, int index);
    // Where program button `index` sits in its group: rows of four.
    static skinui::Point program_button_position(int index);
    // A two-state function button of picture family `family` (103, 104, 105, 107).
    static void function_button(GuiPicCache& cache, skinui::PushButton& button, int family);
    static void small_button(GuiPicCache& cache, skinui::PushButton& button);
    static void push_button(GuiPicCache& cache, skinui::PushButton& button);
    // Three states 16 pixels apart, top to bottom.
    static void mode_switch(GuiPicCache& cache, skinui::Switch& sw);
    // Four states in two columns over their background.
    static void four_way_switch(GuiPicCache& cache, skinui::Switch& sw);
    // Ten waveforms in two columns over their background.
    static void waveform_switch(GuiPicCache& cache, skinui::Switch& sw);
    static void spin(GuiPicCache& cache, skinui::Spin& spin);
    // A box of `size` writing with font `font` ("FONT_03" or "FONT_04"); alignment 0
    // left, 1 centred, other right.
    static void text_box(GuiPicCache& cache, skinui::TextBox& box, std::string_view font, skinui::Size size,
                         int alignment = 1);
    // The width of the box that holds the sample text "1234567" in `font` (0 without it).
    static std::int32_t sample_width(GuiPicCache& cache, std::string_view font);
};
