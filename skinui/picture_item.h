#pragma once
// One picture of a control's picture table, and the few ways controls place pictures into
// a Redraw. Coordinates: a control's pictures sit at the control's absolute position plus
// the item's offset; the Redraw buffer's pixel (0, 0) is the window pixel (rect.x0, rect.y0).

#include "skinui/geometry.h"

namespace skinui {

class PicDataInterface;
class Redraw;

struct PictureItem {
    PictureItem() = default;
    PictureItem(PicDataInterface* picture, Point offset = {}, float opacity = 1.0f, bool may_rotate = false)
        : picture(picture), offset(offset), opacity(opacity), may_rotate(may_rotate)
    {
    }

    PicDataInterface* picture = nullptr;  // not owned (the editor's picture cache owns it)
    Point offset;                         // top-left corner relative to the control
    float opacity = 1.0f;
    bool may_rotate = false;

    explicit operator bool() const { return picture != nullptr; }
    // The picture's rectangle relative to the control (empty without a picture).
    Rect box() const;
};

// Draws `item` with its top-left corner at `origin` + item offset (window coordinates),
// with `opacity` times the item's own: whole-pixel copy at full opacity, faded otherwise.
void draw_item(const PictureItem& item, Redraw& redraw, Point origin, float opacity = 1.0f);

// The same at a sub-pixel shift (dx, dy) from origin + item offset.
void draw_item_shifted(const PictureItem& item, Redraw& redraw, Point origin, double dx, double dy,
                       float opacity = 1.0f);

// Draws `item` turned counter-clockwise on screen by `angle` radians about its own centre
// (the centre it has when drawn unturned at origin + offset).
void draw_item_rotated(const PictureItem& item, Redraw& redraw, Point origin, double angle, float opacity = 1.0f);

}  // namespace skinui
