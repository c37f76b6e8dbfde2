#pragma once
// A level meter: a rail picture with a lit picture shown up to the value, refreshed on a
// timer while shown. Editor's window thread only.

#include "skinui/control_interface.h"
#include "skinui/control_timer.h"
#include "skinui/picture_item.h"

namespace skinui {

class VuMeterRail : public ControlInterface {
public:
    static constexpr unsigned k_layer_rail = 1u << 0;
    static constexpr unsigned k_layer_lit = 1u << 1;

    void set_layer_picture(unsigned layer_bit, const PictureItem& item);
    void set_layer_mask(unsigned mask) { layer_mask_ = mask; }
    // `vertical` 0 horizontal, 1 vertical; direction -1 grows from the far end (upward
    // for a vertical meter), +1 from the near end.
    void set_orientation(int vertical, double direction)
    {
        vertical_ = vertical;
        direction_ = direction;
    }
    // While shown and `on`, the meter refreshes every `period_s` seconds; listeners get
    // on_tick first (to read the levels).
    void set_refresh(bool on, float period_s);

    // The lit part, relative to the control (inside the lit picture's box).
    Rect lit_rect() const;

    void on_hide() override { timer_.stop(*this); }
    void on_value_changed() override { invalidate_self(); }
    std::int32_t on_redraw(Redraw& m) override;
    std::int32_t on_notify(Notify& m) override;
    std::int32_t on_show_object(ShowObject& m) override;
    std::int32_t on_mouse_click(MouseClick&) override { return 0; }

protected:
    void drop_requests() override { timer_.forget(); }

private:
    void update_timer();

    PictureItem rail_, lit_;
    unsigned layer_mask_ = 0x3;
    int vertical_ = 1;
    double direction_ = -1.0;
    bool refresh_ = false;
    float period_s_ = 0.04f;
    ControlTimer timer_;
};

}  // namespace skinui
