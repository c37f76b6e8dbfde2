/*
 * Builds the edit panel's three text boxes in the output area. On show, it loads one parameter's
 * name and unit and points the single value listener at that parameter and its control.
 */
#include "editor/gui_edit.h"

#include "contract/dsp_interface.h"
#include "editor/control_style.h"
#include "editor/kestrel_gui.h"
#include "editor/num_val_tb_listener.h"
#include "param/normalized_param_interface.h"

using namespace skinui;

void GuiEdit::build()
{
    GuiPicCache& c = cache();
    CtrlGroupItem& group = gui_.use_group(KestrelGui::AREA_OUTPUT);
    // Name and unit are left-aligned with alignment 0. The value box takes the default.
    name_ = &add<TextBox>(group, k_name_at, [&c](TextBox& t) { ControlStyle::text_box(c, t, "FONT_03", {80, 11}, 0); });
    unit_ = &add<TextBox>(group, k_unit_at, [&c](TextBox& t) { ControlStyle::text_box(c, t, "FONT_03", {28, 11}, 0); });
    value_ = &add<TextBox>(group, k_value_at, [&c](TextBox& t) { ControlStyle::text_box(c, t, "FONT_03", {102, 11}); });
    value_->set_editable(true);
    value_listener_ = &keep(std::make_shared<NumValTbListener>(gui_));
    value_listener_->bind(value_, -1);
    value_->set_listener(value_listener_);
}

void GuiEdit::show(int index, ControlInterface* target)
{
    fxbase::DspInterface* dsp = gui_.get_dsp();
    const fxbase::NormalizedParamInterface* param = dsp != nullptr ? dsp->use_param(index) : nullptr;
    // The buffer is zero-filled, so without a DSP or parameter the name box is cleared.
    char text[k_max_text + 1] = {};
    if (param != nullptr) {
        param->get_name(text, sizeof text);
    }
    name_->set_text(text);
    // Reset before the unit so that a missing parameter does not repeat the name there.
    text[0] = '\0';
    if (param != nullptr) {
        param->get_unit(text, sizeof text);
    }
    unit_->set_text(text);
    // The listener leaves the registry before its index and target change and rejoins afterwards.
    // Refresh then shows the new parameter's value at once.
    gui_.unregister_control(*value_listener_);
    value_listener_->set_index(index);
    value_listener_->set_target(target);
    gui_.register_control(*value_listener_);
    value_listener_->refresh();
}
