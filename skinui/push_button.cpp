/*
 * A left press sets the value to 1, tells the listeners and starts a timer. Each tick recomputes
 * the light level from the time since the press and stops the timer once the pulse duration has
 * passed. A redraw draws the optional background, then the state pictures blended by that level,
 * then the optional overlay.
 */
#include "skinui/push_button.h"

#include "skinui/event_listener.h"

#include <algorithm>
#include <cmath>

namespace skinui {

double PushButton::pulse_level(double t, double d)
{
    // With d 0.25: t 0.0625 gives 0.5, t 0.125 gives 1 and t 0.1875 gives 0.5. Outside [0, d), or
    // with no duration, the level is 0.
    if (t < 0.0 || d <= 0.0 || t >= d) {
        return 0.0;
    }
    return t < d * 0.5 ? 2.0 * t / d : 2.0 * (1.0 - t / d);
}

void PushButton::set_layer_picture(unsigned layer_bit, const PictureItem& item)
{
    if (layer_bit == k_layer_background) {
        background_ = item;
    } else if (layer_bit == k_layer_overlay) {
        overlay_ = item;
    }
}

std::int32_t PushButton::on_mouse_click(MouseClick& m)
{
    if ((m.buttons & MouseClick::left) == 0) {
        return 0;
    }
    press_time_ = window_time_s();
    level_ = 0.0;
    set_value(1.0, k_origin_user);
    for_each_listener([&](EventListenerInterface& l) { l.on_click(*this); });
    timer_.start(*this, k_timer_period_s);
    invalidate_self();
    return 0;
}

std::int32_t PushButton::on_notify(Notify& m)
{
    // Notifies for other timers go on through forward.
    if (!timer_.is(m.id)) {
        return forward(m);
    }
    const double t = m.time_s - press_time_;
    level_ = pulse_level(t, duration_);
    if (t >= duration_) {
        level_ = 0.0;
        timer_.stop(*this);
    }
    invalidate_self();
    return 0;
}

void PushButton::on_hide()
{
    // Hiding stops the pulse, so no timer keeps running for a button that is not shown.
    timer_.stop(*this);
    level_ = 0.0;
}

void draw_state_blend(const std::vector<PictureItem>& states, double level, Redraw& m, Point origin)
{
    if (states.empty()) {
        return;
    }
    draw_item(states.front(), m, origin);
    const int n = static_cast<int>(states.size());
    if (n < 2 || level <= 0.0) {
        return;
    }
    // With four pictures and level 0.5, pos is 1.5: picture 1 is drawn in full and picture 2 at
    // opacity 0.5 over it. At level 1, pos is 3 and only the last picture is drawn over the first.
    const double pos = std::clamp(level, 0.0, 1.0) * (n - 1);
    const int step = std::min(static_cast<int>(std::floor(pos)), n - 1);
    const double frac = pos - step;
    if (step >= 1) {
        draw_item(states[static_cast<std::size_t>(step)], m, origin);
    }
    if (frac > 0.0 && step + 1 < n) {
        draw_item(states[static_cast<std::size_t>(step + 1)], m, origin, static_cast<float>(frac));
    }
}

std::int32_t PushButton::on_redraw(Redraw& m)
{
    const Point o = get_abs_position();
    if ((layer_mask_ & k_layer_background) != 0) {
        draw_item(background_, m, o);
    }
    draw_state_blend(states_, level_, m, o);
    if ((layer_mask_ & k_layer_overlay) != 0) {
        draw_item(overlay_, m, o);
    }
    return 0;
}

}  // namespace skinui
