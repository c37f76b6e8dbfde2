/*
 * Draws a text in a font between an optional background and an optional overlay. A left press
 * either tells listeners on_click or, when the box is editable, asks the window to open its text
 * editor over the box. The answer comes back as TextInputFinished, which ends editing and passes
 * the typed text and the accepted flag to listeners. text_ itself changes only through set_text.
 */
#include "skinui/text_box.h"

#include "skinui/event_listener.h"
#include "skinui/font.h"

namespace skinui {

void TextBox::set_text(std::string text)
{
    // An unchanged text causes no repaint.
    if (text != text_) {
        text_ = std::move(text);
        invalidate_self();
    }
}

void TextBox::set_style(Pixel colour, int alignment, Point text_offset)
{
    colour_ = colour;
    alignment_ = alignment;
    text_offset_ = text_offset;
    invalidate_self();
}

void TextBox::set_layer_picture(unsigned layer_bit, const PictureItem& item)
{
    if (layer_bit == k_layer_background) {
        background_ = item;
    } else if (layer_bit == k_layer_overlay) {
        overlay_ = item;
    }
}

std::int32_t TextBox::on_mouse_click(MouseClick& m)
{
    // Presses are ignored without the left button, without the enabled look, or while an edit is
    // open.
    if ((m.buttons & MouseClick::left) == 0 || !has_enabled_look() || editing_) {
        return 0;
    }
    if (!editable_) {
        for_each_listener([&](EventListenerInterface& l) { l.on_click(*this); });
        return 0;
    }
    // The request is built after listeners run, so a set_text made during on_text_request reaches
    // the editor.
    for_each_listener([&](EventListenerInterface& l) { l.on_text_request(*this); });
    const Point o = get_abs_position();
    TextInputGeometry geometry;
    // The editor's rectangle is the bounding box in window coordinates.
    geometry.rect = get_bounding_box().offset(o.x, o.y);
    // Without a font, the box height stands in for the glyph height.
    geometry.font_height = font_ != nullptr ? font_->glyph_height() : get_bounding_box().height();
    geometry.alignment = alignment_;
    geometry.colour = colour_;
    TextInputRequest request(this, text_, geometry);
    // editing_ is set only when the window opened the editor.
    editing_ = send_up(request) == 0;
    return 0;
}

std::int32_t TextBox::on_text_input_finished(TextInputFinished& m)
{
    editing_ = false;
    for_each_listener([&](EventListenerInterface& l) { l.on_text_input(*this, m.text, m.accepted); });
    invalidate_self();
    return 0;
}

void TextBox::on_hide()
{
    if (editing_) {
        editing_ = false;
        // Hiding the box while editing asks the window to close the editor without a result.
        TextInputStop stop(this);
        send_up(stop);
    }
}

std::int32_t TextBox::on_redraw(Redraw& m)
{
    const Point o = get_abs_position();
    if ((layer_mask_ & k_layer_background) != 0) {
        draw_item(background_, m, o);
    }
    if (font_ != nullptr && !text_.empty()) {
        const Rect& box = get_bounding_box();
        const std::int32_t bx = o.x + box.x0 + text_offset_.x;
        // The text origin in window coordinates is the absolute position plus the box corner plus
        // the offset.
        const std::int32_t by = o.y + box.y0 + text_offset_.y;
        TextBoxInfo info;
        // The offset shrinks the room for the text, e.g. a 100x20 box with offset (4,2) leaves
        // 96x18.
        info.size = Size{box.width() - text_offset_.x, box.height() - text_offset_.y};
        info.alignment = alignment_;
        info.text = text_;
        info.buffer = &m.buffer;
        font_->draw_text(m.rect.offset(-bx, -by), colour_, info);
    }
    if ((layer_mask_ & k_layer_overlay) != 0) {
        draw_item(overlay_, m, o);
    }
    return 0;
}

}  // namespace skinui
