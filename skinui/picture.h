#pragma once
// A control that only shows a picture. Editor's window thread only.

#include "skinui/control_interface.h"
#include "skinui/picture_item.h"

namespace skinui {

// A control that shows one picture; its hit box is the picture's box.
class Picture : public ControlInterface {
public:
    void set_picture(const PictureItem& item);
    const PictureItem& get_picture() const { return item_; }
    void set_opacity(float opacity);

    std::int32_t on_redraw(Redraw& m) override;
    std::int32_t on_mouse_click(MouseClick&) override { return 0; }
    std::int32_t on_show_object(ShowObject&) override { return 0; }

private:
    PictureItem item_;
};

}  // namespace skinui
