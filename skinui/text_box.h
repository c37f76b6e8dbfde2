#pragma once
// A one-line text in a bitmap font, optionally editable through the window's text editor.
// The box is the control's bounding box. Editor's window thread only.

#include "skinui/control_interface.h"
#include "skinui/picture_item.h"

#include <string>

namespace skinui {

class FontInterface;

class TextBox : public ControlInterface {
public:
    static constexpr unsigned k_layer_background = 1u << 0;
    static constexpr unsigned k_layer_overlay = 1u << 1;

    void set_font(FontInterface* font) { font_ = font; }  // not owned
    FontInterface* get_font() const { return font_; }
    void set_text(std::string text);
    const std::string& get_text() const { return text_; }
    // Text colour 0x00RRGGBB; alignment 0 left, 1 centred, other right; the text's
    // top-left offset inside the box.
    void set_style(Pixel colour, int alignment, Point text_offset = {});
    void set_editable(bool editable) { editable_ = editable; }
    bool is_editable() const { return editable_; }
    bool is_editing() const { return editing_; }
    void set_layer_picture(unsigned layer_bit, const PictureItem& item);
    void set_layer_mask(unsigned mask) { layer_mask_ = mask; }

    void on_hide() override;
    std::int32_t on_redraw(Redraw& m) override;
    std::int32_t on_mouse_click(MouseClick& m) override;
    std::int32_t on_text_input_finished(TextInputFinished& m) override;
    std::int32_t on_show_object(ShowObject&) override { return 0; }

protected:
    void drop_requests() override { editing_ = false; }

private:
    FontInterface* font_ = nullptr;
    std::string text_;
    Pixel colour_ = 0xFFFFFF;
    int alignment_ = 0;
    Point text_offset_{};
    bool editable_ = false;
    bool editing_ = false;
    PictureItem background_, overlay_;
    unsigned layer_mask_ = 0x3;
};

}  // namespace skinui
