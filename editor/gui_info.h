#pragma once
// The information button of the output area; the product's information functions bind
// it through the accessor. Editor's window thread only.

#include "editor/gui_part.h"

#include "skinui/push_button.h"

class GuiInfo : public GuiPart {
public:
    static constexpr skinui::Point k_button_at{137, 60};

    using GuiPart::GuiPart;
    void build() override;

    skinui::PushButton& info_button() { return *button_; }

private:
    skinui::PushButton* button_ = nullptr;
};
