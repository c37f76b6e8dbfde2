#pragma once
// The comb-mode switch's hit area: a rectangle relative to the control, set by the
// editor; a point is inside when x0 <= x < x1 and y0 <= y < y1. Unset it holds nothing.

#include "skinui/bounding_box_checker.h"

#include <cstdint>

class Sw06CustomChecker : public skinui::BoundingBoxCustomChecker {
public:
    static constexpr std::int32_t k_unset = INT32_MIN;

    void set_rect(const skinui::Rect& rect) { rect_ = rect; }
    const skinui::Rect& get_rect() const { return rect_; }
    bool check(skinui::Point p) const override { return rect_.contains(p); }

private:
    skinui::Rect rect_{k_unset, k_unset, k_unset, k_unset};
};
