#pragma once
// Shows a parameter's value as text in a text box and reads typed text back with the
// parameter's own text conversion. Typed text goes through the parameter's control (so
// it travels like a change of that control); text that does not parse, a cancelled
// entry or a refused change leave the box showing the parameter's value. Editor's window
// thread only.

#include "editor/num_val_listener_interface.h"

#include <string>

class NumValTbListener : public fxbase::NumValListenerInterface {
public:
    static constexpr int k_max_text = 127;

    explicit NumValTbListener(fxbase::GuiInterface& gui) : NumValListenerInterface(gui) {}

    // The control whose own scale typed values go through (not owned); null sends them
    // straight to the host bridge.
    void set_target(skinui::ControlInterface* target) { target_ = target; }
    skinui::ControlInterface* get_target() const { return target_; }

    // The value's text; a text equal to the one shown is not rewritten.
    void show_value(float norm) override;
    int on_text_input(skinui::ControlInterface& ctrl, const std::string& text, bool accepted) override;

    // The text of normalized value `norm` of the bound parameter (empty without one).
    std::string text_of(float norm) const;

private:
    skinui::ControlInterface* target_ = nullptr;
};
