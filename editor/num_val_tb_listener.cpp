/*
 * Converts between a parameter's normalized value and its text with the parameter's own
 * conversions. For display the path is norm to real to text; for input it is text to real to norm.
 */
#include "editor/num_val_tb_listener.h"

#include "contract/host_gui_interface.h"
#include "param/normalized_param_interface.h"
#include "param/param_priority_list.h"
#include "skinui/control_interface.h"
#include "skinui/text_box.h"

#include <cmath>

std::string NumValTbListener::text_of(float norm) const
{
    const fxbase::NormalizedParamInterface* p = param();
    if (p == nullptr) {
        return {};
    }
    // The buffer is zeroed and one longer than k_max_text, so the text always ends within it.
    char text[k_max_text + 1] = {};
    p->conv_real_to_text(text, sizeof text, p->conv_norm_to_real(norm));
    return text;
}

void NumValTbListener::show_value(float norm)
{
    // Only a bound TextBox shows text; any other control is left alone.
    auto* box = dynamic_cast<skinui::TextBox*>(ctrl_);
    if (box == nullptr) {
        return;
    }
    std::string text = text_of(norm);
    if (text != box->get_text()) {
        box->set_text(std::move(text));
    }
}

int NumValTbListener::on_text_input(skinui::ControlInterface&, const std::string& text, bool accepted)
{
    const fxbase::NormalizedParamInterface* p = param();
    if (accepted && p != nullptr) {
        bool ok = false;
        const double real = p->conv_text_to_real(text.c_str(), ok);
        const float norm = ok ? p->conv_real_to_norm(real) : 0.0f;
        // Text that fails to parse, or whose norm is not finite, changes nothing. Through target_
        // the value takes the user origin of that control; otherwise it goes to the host with
        // editor-gesture priority.
        if (ok && std::isfinite(norm)) {
            if (target_ != nullptr) {
                target_->set_value(norm, skinui::ControlInterface::k_origin_user);
            } else if (fxbase::HostGuiInterface* h = host(); h != nullptr) {
                h->set_param_and_automate(index_, norm, fxbase::ParamPriority::k_editor_gesture);
            }
        }
    }
    // Whatever happened, the box shows what the parameter holds now.
    refresh();
    return 0;
}
