#pragma once
// Hit areas of controls, in coordinates relative to the control's position.

#include "skinui/geometry.h"

namespace skinui {

// A rectangle; a point is inside when x0 <= x < x1 and y0 <= y < y1.
class BoundingBoxDefaultChecker {
public:
    explicit BoundingBoxDefaultChecker(const Rect& box = {}) : box_(box) {}
    virtual ~BoundingBoxDefaultChecker() = default;

    bool check(Point p) const { return box_.contains(p); }
    void set_bounding_box(const Rect& box) { box_ = box; }
    const Rect& get_bounding_box() const { return box_; }

protected:
    Rect box_;
};

// A hit area of any shape, for a control whose sensitive area is not its rectangle. The
// control asks it instead of its own box (ControlInterface::set_custom_checker).
class BoundingBoxCustomChecker {
public:
    virtual ~BoundingBoxCustomChecker() = default;
    virtual bool check(Point p) const = 0;
};

}  // namespace skinui
