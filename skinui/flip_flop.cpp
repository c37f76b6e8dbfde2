/*
 * Animates two-state controls by moving a level between 0 and 1 on a 0.03 s timer and drawing the
 * strip frame that this level selects, between the background and overlay layers. start_transition
 * records the target, the end level and the start time; on_notify advances the level linearly with
 * the elapsed time, and settle shows the end level and stops the timer. FlipFlop starts a
 * transition after its own accepted press and settles at once on changes from outside; Diode fades
 * on each change of its clamped value.
 */
#include "skinui/flip_flop.h"


#include <algorithm>

namespace skinui {

void TransitionControl::set_layer_picture(unsigned layer_bit, const PictureItem& item)
{
    if (layer_bit == k_layer_background) {
        background_ = item;
    } else if (layer_bit == k_layer_overlay) {
        overlay_ = item;
    }
}

int TransitionControl::shown_frame() const
{
    const int n = static_cast<int>(frames_.size());
    if (n == 0) {
        return -1;
    }
    // Five frames at level 0.6 show frame nearest_to_int(2.4) = 2.
    return std::clamp(nearest_to_int((n - 1) * level_), 0, n - 1);
}

void TransitionControl::start_transition(double to, double duration)
{
    to_ = to;
    end_level_ = std::clamp(value_, 0.0, 1.0);
    duration_ = duration;
    start_time_ = window_time_s();
    // A duration of zero or less, or a refused timer, jumps straight to the final level.
    if (duration <= 0.0 || !timer_.start(*this, k_timer_period_s)) {
        settle(end_level_);
        return;
    }
    // The animation starts from the far state: toward 1 it starts at level 0, toward 0 it starts
    // at 1.
    level_ = to >= 0.5 ? 0.0 : 1.0;
    invalidate_self();
}

void TransitionControl::settle(double level)
{
    timer_.stop(*this);
    level_ = level;
    invalidate_self();
}

std::int32_t TransitionControl::on_notify(Notify& m)
{
    if (!timer_.is(m.id)) {
        return forward(m);
    }
    const double t = m.time_s - start_time_;
    if (t >= duration_) {
        settle(end_level_);
    } else {
        const double f = std::max(0.0, t / duration_);
        level_ = to_ >= 0.5 ? f : 1.0 - f;
        invalidate_self();
    }
    return 0;
}

void TransitionControl::on_hide()
{
    if (timer_.running()) {
        settle(end_level_);
    }
}

std::int32_t TransitionControl::on_redraw(Redraw& m)
{
    const Point o = get_abs_position();
    if ((layer_mask_ & k_layer_background) != 0) {
        draw_item(background_, m, o);
    }
    const int frame = shown_frame();
    if (frame >= 0) {
        draw_item(frames_[static_cast<std::size_t>(frame)], m, o);
    }
    if ((layer_mask_ & k_layer_overlay) != 0) {
        draw_item(overlay_, m, o);
    }
    return 0;
}

std::int32_t FlipFlop::on_mouse_click(MouseClick& m)
{
    if ((m.buttons & MouseClick::left) == 0) {
        return 0;
    }
    // The current value is rounded before toggling: 0.3 gives target 1, and 0.7 gives target 0.
    const double to = 1.0 - nearest_to_int(std::clamp(value_, 0.0, 1.0));
    pressing_ = true;
    const bool accepted = set_value(to, k_origin_user);
    pressing_ = false;
    if (accepted) {
        start_transition(to, duration_s_);
    } else {
        request_redraw();
    }
    return 0;
}

void FlipFlop::on_value_changed()
{
    // pressing_ marks the change as the press's own, and the press animates it once set_value
    // returns.
    if (!pressing_) {
        settle(nearest_to_int(std::clamp(value_, 0.0, 1.0)));  // set from outside: no animation
    }
}

void Diode::on_value_changed()
{
    const double v = std::clamp(value_, 0.0, 1.0);
    if (v == shown_value_) {
        return;
    }
    const bool lighting = v > shown_value_;
    shown_value_ = v;
    start_transition(lighting ? 1.0 : 0.0, lighting ? lighting_s_ : dark_s_);
}

}  // namespace skinui
