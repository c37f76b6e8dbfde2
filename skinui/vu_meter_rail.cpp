/*
 * Draws a rail picture, then the part of the lit picture that matches the value. The timer runs
 * only while refresh is on and the control is visible: set_refresh and show messages pass through
 * update_timer, and hiding stops it. Each tick lets listeners refresh the level with on_tick, then
 * repaints.
 */
#include "skinui/vu_meter_rail.h"

#include "skinui/event_listener.h"
#include "skinui/pic_data.h"

#include <algorithm>

namespace skinui {

void VuMeterRail::set_layer_picture(unsigned layer_bit, const PictureItem& item)
{
    if (layer_bit == k_layer_rail) {
        rail_ = item;
    } else if (layer_bit == k_layer_lit) {
        lit_ = item;
    }
}

void VuMeterRail::set_refresh(bool on, float period_s)
{
    refresh_ = on;
    period_s_ = period_s;
    update_timer();
}

void VuMeterRail::update_timer()
{
    if (refresh_ && is_visible()) {
        // A timer that is already running is not restarted, so a new period from set_refresh takes
        // effect only after the timer has stopped.
        if (!timer_.running()) {
            timer_.start(*this, period_s_);
        }
    } else {
        timer_.stop(*this);
    }
}

std::int32_t VuMeterRail::on_show_object(ShowObject&)
{
    update_timer();
    return 0;
}

Rect VuMeterRail::lit_rect() const
{
    const Rect b = lit_.box();
    const double v = std::clamp(value_, 0.0, 1.0);
    if (vertical_ != 0) {
        // For example, height 100 and value 0.37 light 37 pixels, measured up from y1 when the
        // direction is negative.
        const std::int32_t lit = nearest_to_int(v * b.height());
        return direction_ < 0.0 ? Rect{b.x0, b.y1 - lit, b.x1, b.y1} : Rect{b.x0, b.y0, b.x1, b.y0 + lit};
    }
    const std::int32_t lit = nearest_to_int(v * b.width());
    return direction_ < 0.0 ? Rect{b.x1 - lit, b.y0, b.x1, b.y1} : Rect{b.x0, b.y0, b.x0 + lit, b.y1};
}

std::int32_t VuMeterRail::on_notify(Notify& m)
{
    if (!timer_.is(m.id)) {
        return forward(m);
    }
    for_each_listener([&](EventListenerInterface& l) { l.on_tick(*this, m.time_s); });
    invalidate_self();
    return 0;
}

std::int32_t VuMeterRail::on_redraw(Redraw& m)
{
    const Point o = get_abs_position();
    if ((layer_mask_ & k_layer_rail) != 0) {
        draw_item(rail_, m, o);
    }
    if ((layer_mask_ & k_layer_lit) != 0 && lit_) {
        const Rect lit = lit_rect();
        if (!lit.empty()) {
            const std::int32_t ox = o.x + lit_.offset.x;
            const std::int32_t oy = o.y + lit_.offset.y;
            // The lit rectangle is moved into the picture's own coordinates, so only that part of
            // the picture is drawn.
            lit_.picture->draw(m.rect.offset(-ox, -oy), m.buffer, lit.offset(-lit_.offset.x, -lit_.offset.y));
        }
    }
    return 0;
}

}  // namespace skinui
