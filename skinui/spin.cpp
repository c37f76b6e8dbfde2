/*
 * Drives the control's value in the range 0 to 1 in three ways: an arrow press steps once and then
 * repeats from a timer while held, a handle drag turns vertical mouse movement into value changes,
 * and a wheel notch steps while nothing else runs. A press goes through begin, which asks the
 * window for mouse capture with an up message and records the pressed part in active_. finish
 * undoes that: it stops the timer, releases the capture at the handle's centre and tells listeners
 * the gesture ended. Redraw, mouse moves and timer ticks all choose what to do from active_.
 */
#include "skinui/spin.h"

#include "skinui/event_listener.h"
#include "skinui/toolkit_globals.h"

#include <algorithm>

namespace skinui {

void Spin::set_layer_picture(unsigned layer_bit, const PictureItem& item)
{
    // Only a single layer bit is matched; a mask with two bits set, or an unknown bit, is ignored.
    switch (layer_bit) {
    case k_layer_background: background_ = item; break;
    case k_layer_overlay: overlay_ = item; break;
    case k_layer_up: up_ = item; break;
    case k_layer_up_pressed: up_pressed_ = item; break;
    case k_layer_down: down_ = item; break;
    case k_layer_down_pressed: down_pressed_ = item; break;
    case k_layer_handle: handle_ = item; break;
    case k_layer_handle_pressed: handle_pressed_ = item; break;
    default: break;
    }
}

int Spin::part_at(Point p) const
{
    // The picture boxes are relative to the control, so the window point is moved into control
    // coordinates first; the handle is tested before the arrows and wins where they overlap.
    const Point local{p.x - get_abs_position().x, p.y - get_abs_position().y};
    if (handle_.box().contains(local)) {
        return part_handle;
    }
    if (up_.box().contains(local)) {
        return part_up;
    }
    if (down_.box().contains(local)) {
        return part_down;
    }
    return part_none;
}

void Spin::step_by(double delta)
{
    // The sum is clamped, e.g. 0.998 plus a step of 1/180 (about 0.0056) gives 1.0.
    const double v = std::clamp(value_ + delta, 0.0, 1.0);
    if (!set_value(v, k_origin_user)) {
        request_redraw();
    }
}

std::int32_t Spin::on_mouse_wheel(MouseWheel& m)
{
    // Steps are multiplied by the notch count, so 3 notches with shift move 3/36 and negative
    // notches move down.
    if (active_ == part_none && m.steps != 0) {
        step_by(((m.modifiers & MouseClick::shift_key) != 0 ? large_step_ : step_) * m.steps);
    }
    return 0;
}

bool Spin::begin(int part, int capture_mode)
{
    MouseCapture capture(this, capture_mode);
    // A nonzero answer means the window refused the capture, and no state is changed.
    if (send_up(capture) != 0) {
        return false;
    }
    captured_ = true;
    active_ = part;
    for_each_listener([&](EventListenerInterface& l) { l.on_gesture_begin(*this); });
    invalidate_self();
    return true;
}

std::int32_t Spin::on_mouse_click(MouseClick& m)
{
    // Any click without the left button counts as the release and ends a running gesture.
    if ((m.buttons & MouseClick::left) == 0) {
        if (active_ != part_none) {
            finish();
        }
        return 0;
    }
    // A second press during a gesture is ignored.
    if (active_ != part_none) {
        return 0;
    }
    const int part = part_at(m.point);
    if (part == part_handle) {
        if (!handle_enabled_) {
            return 0;
        }
        // The mode is read at each press; 1 selects ordinary capture with absolute positions.
        compat_ = get_mouse_compatibility() == 1;
        if (begin(part_handle, compat_ ? MouseCapture::ordinary : MouseCapture::relative)) {
            // last_y_ is the base for the first move delta in compatibility mode.
            last_y_ = m.point.y;
        }
        return 0;
    }
    if (part == part_up || part == part_down) {
        // Without the capture the release would never come back here to stop the repeat.
        if (!begin(part, MouseCapture::ordinary)) {
            return 0;
        }
        const double size = (m.modifiers & MouseClick::shift_key) != 0 ? large_step_ : step_;
        // For example, down with shift gives -1/36 at the default sizes.
        active_step_ = part == part_up ? size : -size;
        step_by(active_step_);
        // The timer ticks every k_timer_period_s, and on_notify steps only once the due time is
        // reached; the first repeat comes first_delay_ (0.4 s by default) after the press.
        next_repeat_ = window_time_s() + first_delay_;
        timer_.start(*this, k_timer_period_s);
    }
    return 0;
}

std::int32_t Spin::on_mouse_move(MouseMove& m)
{
    if (active_ != part_handle) {
        return 0;
    }
    // Under relative capture the move's y is already the movement; in compatibility mode it is the
    // difference from the last y.
    std::int32_t dy = m.point.y;
    if (compat_) {
        dy = m.point.y - last_y_;
        last_y_ = m.point.y;
    }
    if (dy != 0) {
        // Negated so that upward movement raises the value, e.g. dy -10 at 1/180 per pixel adds
        // 10/180.
        step_by(-dy * sensitivity_);
    }
    return 0;
}

std::int32_t Spin::on_notify(Notify& m)
{
    // Notifies for other timer ids go on to the base handling.
    if (!timer_.is(m.id)) {
        return forward(m);
    }
    if ((active_ == part_up || active_ == part_down) && m.time_s >= next_repeat_) {
        step_by(active_step_);
        // The next due time advances from the previous one, but never stays behind the tick's
        // time: due 1.00 and tick 1.20 gives 1.20 rather than 1.08, so a late tick does not set
        // off a burst of catch-up steps.
        next_repeat_ = std::max(next_repeat_ + repeat_delay_, m.time_s);
    }
    return 0;
}

void Spin::finish()
{
    timer_.stop(*this);
    if (captured_) {
        const Rect h = handle_.box();
        // The release carries the centre of the handle's box in window coordinates, e.g. box
        // 10..30 by 40..80 at (100,200) gives (120,260).
        MouseRelease msg(this, Point{get_abs_position().x + (h.x0 + h.x1) / 2, get_abs_position().y + (h.y0 + h.y1) / 2});
        send_up(msg);
    }
    captured_ = false;
    active_ = part_none;
    for_each_listener([&](EventListenerInterface& l) { l.on_gesture_end(*this); });
    invalidate_self();
}

void Spin::drop_requests()
{
    // Unlike finish, this sends no up message and tells no listener.
    timer_.forget();
    captured_ = false;
    active_ = part_none;
}

std::int32_t Spin::on_mouse_capture_lost(MouseCaptureLost&)
{
    // Only a running gesture is finished, so listeners never get a gesture end without a begin.
    if (active_ != part_none) {
        finish();
    }
    return 0;
}

void Spin::on_hide()
{
    if (active_ != part_none) {
        finish();
    }
}

std::int32_t Spin::on_redraw(Redraw& m)
{
    const Point o = get_abs_position();
    auto layer = [&](unsigned bit, const PictureItem& item) {
        if ((layer_mask_ & bit) != 0) {
            draw_item(item, m, o);
        }
    };
    // Drawn back to front; each piece uses its pressed picture and pressed bit while it is the
    // active part, so the mask can hide the pressed look on its own.
    layer(k_layer_background, background_);
    layer(active_ == part_up ? k_layer_up_pressed : k_layer_up, active_ == part_up ? up_pressed_ : up_);
    layer(active_ == part_down ? k_layer_down_pressed : k_layer_down, active_ == part_down ? down_pressed_ : down_);
    layer(active_ == part_handle ? k_layer_handle_pressed : k_layer_handle,
          active_ == part_handle ? handle_pressed_ : handle_);
    layer(k_layer_overlay, overlay_);
    return 0;
}

}  // namespace skinui
