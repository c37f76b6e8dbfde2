/*
 * Keeps one PictureItem, makes its box the control's bounding box, and draws it at the control's
 * absolute position on each redraw.
 */
#include "skinui/picture.h"

namespace skinui {

void Picture::set_picture(const PictureItem& item)
{
    item_ = item;
    set_bounding_box(item.box());
    invalidate_self();
}

void Picture::set_opacity(float opacity)
{
    item_.opacity = opacity;
    invalidate_self();
}

std::int32_t Picture::on_redraw(Redraw& m)
{
    draw_item(item_, m, get_abs_position());
    return 0;
}

}  // namespace skinui
