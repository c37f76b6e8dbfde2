/*
 * Creates the preset panel's controls in the presets group, each dressed by a ControlStyle
 * function. Program buttons take both their place and their look from ControlStyle by index. The
 * function buttons pair k_function_families[i] with k_function_at[i], so the accessor's 0 to 3 are
 * load, save, setup and menu. The name and fade boxes use the same font but different sizes, and
 * the last style argument is 0 for the name box and 1 for the fade box.
 */
#include "editor/gui_presets.h"

#include "editor/control_style.h"
#include "editor/kestrel_gui.h"

using namespace skinui;

void GuiPresets::build()
{
    GuiPicCache& c = cache();
    CtrlGroupItem& group = gui_.use_group(KestrelGui::AREA_PRESETS);
    for (int i = 0; i < k_nbr_programs; ++i) {
        // Program i, from 0 to 7, gets both its place and its picture from ControlStyle by the
        // same index.
        programs_[i] = &add<PushButton>(group, ControlStyle::program_button_position(i),
                                        [&c, i](PushButton& b) { ControlStyle::program_button(c, b, i); });
    }
    store_ = &add<FlipFlop>(group, k_store_at, [&c](FlipFlop& f) { ControlStyle::two_state_button(c, f); });
    for (int i = 0; i < k_nbr_functions; ++i) {
        // Family i and place i share an index, so the two tables must stay in the same order.
        const int family = ControlStyle::k_function_families[i];
        functions_[i] = &add<PushButton>(group, k_function_at[i],
                                         [&c, family](PushButton& b) { ControlStyle::function_button(c, b, family); });
    }
    fade_ = &add<Knob>(group, k_fade_knob_at, [&c](Knob& k) { ControlStyle::preset_knob(c, k); });
    menu_ = &add<PushButton>(group, k_menu_at, [&c](PushButton& b) { ControlStyle::push_button(c, b); });
    name_ = &add<TextBox>(group, k_name_at,
                          [&c](TextBox& t) { ControlStyle::text_box(c, t, "FONT_03", k_name_size, 0); });
    fade_box_ = &add<TextBox>(group, k_fade_at,
                              [&c](TextBox& t) { ControlStyle::text_box(c, t, "FONT_03", k_fade_size, 1); });
    // The preset's name and the fade time are typed in place.
    name_->set_editable(true);
    fade_box_->set_editable(true);
}
