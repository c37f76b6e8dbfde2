#pragma once
// The edit panel: the selected parameter's name, unit and value; the value box takes
// typed values. Editor's window thread only.

#include "editor/gui_part.h"

#include "skinui/text_box.h"

class NumValTbListener;

class GuiEdit : public GuiPart {
public:
    static constexpr int k_max_text = 127;
    static constexpr skinui::Point k_name_at{106, 136};
    static constexpr skinui::Point k_unit_at{186, 136};
    static constexpr skinui::Point k_value_at{109, 123};

    using GuiPart::GuiPart;
    void build() override;

    // Shows parameter `index` with its main control `target` (typed values go through it).
    void show(int index, skinui::ControlInterface* target);

    skinui::TextBox& name_box() { return *name_; }
    skinui::TextBox& unit_box() { return *unit_; }
    skinui::TextBox& value_box() { return *value_; }
    NumValTbListener& value_listener() { return *value_listener_; }

private:
    skinui::TextBox* name_ = nullptr;
    skinui::TextBox* unit_ = nullptr;
    skinui::TextBox* value_ = nullptr;
    NumValTbListener* value_listener_ = nullptr;
};
