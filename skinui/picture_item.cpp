/*
 * Computes an item's box and draws items into a Redraw buffer. Each draw function returns early
 * for an item without a picture and multiplies the caller's opacity by the item's own. It then
 * moves the item's window position into buffer coordinates by subtracting the Redraw rect's
 * top-left corner, so the picture's draw routine learns where the buffer starts inside the
 * picture.
 */
#include "skinui/picture_item.h"

#include "skinui/messages.h"
#include "skinui/pic_data.h"

#include <cmath>

namespace skinui {

Rect PictureItem::box() const
{
    if (picture == nullptr) {
        return {};
    }
    return {offset.x, offset.y, offset.x + picture->width(), offset.y + picture->height()};
}

void draw_item(const PictureItem& item, Redraw& redraw, Point origin, float opacity)
{
    if (item.picture == nullptr) {
        return;
    }
    const float op = opacity * item.opacity;
    const std::int32_t ox = origin.x + item.offset.x;
    const std::int32_t oy = origin.y + item.offset.y;
    // An opacity of 1 or more (1.0 times 1.2, say) takes the whole-pixel copy. Between 0 and 1 it
    // takes the faded draw, and at 0 or below nothing is drawn.
    if (op >= 1.0f) {
        // The Redraw rect shifted back by the picture's window corner is the area to copy, in
        // picture coordinates. With origin x 100, offset 4 and rect x0 110, it starts at picture x
        // 6.
        item.picture->draw(redraw.rect.offset(-ox, -oy), redraw.buffer, item.picture->bounds());
    } else if (op > 0.0f) {
        item.picture->draw_subpixel_faded(static_cast<float>(redraw.rect.x0 - ox), static_cast<float>(redraw.rect.y0 - oy),
                                          Size{redraw.rect.width(), redraw.rect.height()}, redraw.buffer,
                                          item.picture->bounds(), op);
    }
}

void draw_item_shifted(const PictureItem& item, Redraw& redraw, Point origin, double dx, double dy, float opacity)
{
    if (item.picture == nullptr) {
        return;
    }
    const float op = opacity * item.opacity;
    // The faded draw below gets the opacity capped at 1.
    if (op <= 0.0f) {
        return;
    }
    // The fractional shift survives. With rect x0 110, origin 100, offset 4 and dx 0.5, the buffer
    // starts at picture x 5.5.
    const double x = redraw.rect.x0 - (origin.x + item.offset.x + dx);
    const double y = redraw.rect.y0 - (origin.y + item.offset.y + dy);
    item.picture->draw_subpixel_faded(static_cast<float>(x), static_cast<float>(y),
                                      Size{redraw.rect.width(), redraw.rect.height()}, redraw.buffer,
                                      item.picture->bounds(), op > 1.0f ? 1.0f : op);
}

void draw_item_rotated(const PictureItem& item, Redraw& redraw, Point origin, double angle, float opacity)
{
    if (item.picture == nullptr) {
        return;
    }
    const float op = opacity * item.opacity;
    if (op <= 0.0f) {
        return;
    }
    // Picture pixels sit on whole coordinates, so the centre is ((w - 1) / 2, (h - 1) / 2).
    const double cx = (item.picture->width() - 1) * 0.5;
    const double cy = (item.picture->height() - 1) * 0.5;
    // bx, by: the picture centre relative to the buffer's top-left pixel.
    const double bx = origin.x + item.offset.x + cx - redraw.rect.x0;
    const double by = origin.y + item.offset.y + cy - redraw.rect.y0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // Turns the vector from the centre to the buffer's top-left pixel, (-bx, -by), by the angle
    // and adds the centre back. At angle 0 this reduces to cx - bx, the plain unturned shift.
    const double x = cx - bx * c + by * s;
    const double y = cy - bx * s - by * c;
    item.picture->draw_rotated_faded(static_cast<float>(x), static_cast<float>(y),
                                     Size{redraw.rect.width(), redraw.rect.height()}, angle, redraw.buffer,
                                     item.picture->bounds(), op > 1.0f ? 1.0f : op);
}

}  // namespace skinui
