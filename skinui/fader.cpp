/*
 * Drives a fader from the mouse through its PotBehaviour. A left press starts a drag, and each
 * move is fed to the behaviour along and across the axis. Each step the behaviour yields toward
 * its target is applied as a value of user origin. After release, the behaviour's timer keeps
 * settling the value through on_notify, and it stops once no step remains and no gesture runs.
 * Button-up, capture loss and hiding all end a running gesture with on_gesture_end. Drawing puts
 * the handle, shifted by handle_shift of the value, between the rail and the enabled layer.
 */
#include "skinui/fader.h"

#include "skinui/event_listener.h"
#include "skinui/pic_data.h"

#include <algorithm>

namespace skinui {

Fader::Fader() : behaviour_(*this) {}

void Fader::set_frames(std::vector<PictureItem> frames)
{
    // An empty frame list clears the handle to a default PictureItem.
    handle_ = frames.empty() ? PictureItem{} : frames.front();
}

void Fader::set_layer_picture(unsigned layer_bit, const PictureItem& item)
{
    if (layer_bit == k_layer_rail) {
        rail_ = item;
    } else if (layer_bit == k_layer_handle) {
        handle_ = item;
    } else if (layer_bit == k_layer_enabled) {
        enabled_ = item;
    }
}

void Fader::set_opacity(float opacity)
{
    if (opacity_ != opacity) {
        opacity_ = opacity;
        invalidate_self();
    }
}

double Fader::handle_shift(double value) const
{
    value = std::clamp(value, 0.0, 1.0);
    // Travel 117 at value 0.25 gives 87.75 vertically, because the offset is the top and the
    // handle rises as the value grows; horizontally it gives 29.25. Values outside 0..1 are
    // clamped first.
    return vertical_ ? travel_ - value * travel_ : value * travel_;
}

Point Fader::handle_centre() const
{
    const double shift = handle_shift(value_);
    const Point o = get_abs_position();
    const std::int32_t w = handle_.picture != nullptr ? handle_.picture->width() : 0;
    const std::int32_t h = handle_.picture != nullptr ? handle_.picture->height() : 0;
    // The shift is rounded to whole pixels, and half the handle picture's size is added, or
    // nothing when there is no picture.
    const std::int32_t s = nearest_to_int(shift);
    return vertical_ ? Point{o.x + handle_.offset.x + w / 2, o.y + handle_.offset.y + s + h / 2}
                     : Point{o.x + handle_.offset.x + s + w / 2, o.y + handle_.offset.y + h / 2};
}

std::int32_t Fader::on_mouse_click(MouseClick& m)
{
    if ((m.buttons & MouseClick::left) != 0) {
        if (behaviour_.gesture() == PotBehaviour::gesture_none) {
            request_redraw();
            behaviour_.set_release_cursor(handle_centre());
            if (behaviour_.begin_drag(value_)) {
                for_each_listener([&](EventListenerInterface& l) { l.on_gesture_begin(*this); });
            }
        }
        return 0;
    }
    // Any click without the left button ends a running gesture just as a button-up does.
    release();
    return 0;
}

void Fader::release()
{
    if (behaviour_.gesture() != PotBehaviour::gesture_none) {
        behaviour_.set_release_cursor(handle_centre());
        behaviour_.end();
        for_each_listener([&](EventListenerInterface& l) { l.on_gesture_end(*this); });
        invalidate_self();
    }
}

std::int32_t Fader::on_mouse_wheel(MouseWheel& m)
{
    if (behaviour_.gesture() == PotBehaviour::gesture_none && m.steps != 0) {
        if (!set_value(wheel_target(value_, m.steps, m.modifiers), k_origin_user)) {
            request_redraw();
        }
    }
    return 0;
}

std::int32_t Fader::on_mouse_move(MouseMove& m)
{
    if (behaviour_.gesture() != PotBehaviour::gesture_drag) {
        return 0;
    }
    // A vertical fader grows upward, so y is negated: a move to a smaller y gives a larger value
    // along the axis.
    const double along = vertical_ ? -static_cast<double>(m.point.y) : m.point.x;
    const double across = vertical_ ? m.point.x : m.point.y;
    // A sensitivity of -1 passes the travel length instead.
    behaviour_.move(along, across, sensitivity_ == -1.0 ? travel_ : sensitivity_, factor_);
    double v = value_;
    if (behaviour_.step_toward_target(v, window_time_s())) {
        apply_step(v);
    }
    return 0;
}

void Fader::apply_step(double v)
{
    // The settling after a release finishes the user's gesture and keeps its origin.
    stepping_ = true;
    const bool accepted = set_value(v, k_origin_user);
    stepping_ = false;
    if (!accepted) {
        request_redraw();
        if (behaviour_.gesture() == PotBehaviour::gesture_none) {
            // When no gesture runs, a refused settling step ends the settling timer.
            behaviour_.stop_timer();
        }
    }
}

void Fader::on_value_changed()
{
    // A change from outside while no gesture runs cancels the settling and makes the new value the
    // target, so later steps start from it.
    if (!stepping_ && behaviour_.gesture() == PotBehaviour::gesture_none) {
        behaviour_.stop_timer();
        behaviour_.set_target(value_);
    }
    invalidate_self();
}

std::int32_t Fader::on_mouse_capture_lost(MouseCaptureLost&)
{
    release();
    return 0;
}

std::int32_t Fader::on_notify(Notify& m)
{
    if (m.id != behaviour_.timer_id()) {
        return forward(m);
    }
    double v = value_;
    if (behaviour_.step_toward_target(v, m.time_s)) {
        apply_step(v);
    } else if (behaviour_.gesture() == PotBehaviour::gesture_none) {
        behaviour_.stop_timer();
        request_redraw();
    }
    // Listeners get on_tick on every tick of this timer, including the one that stops it.
    for_each_listener([&](EventListenerInterface& l) { l.on_tick(*this, m.time_s); });
    return 0;
}

void Fader::on_hide()
{
    if (behaviour_.gesture() != PotBehaviour::gesture_none) {
        behaviour_.end();
        for_each_listener([&](EventListenerInterface& l) { l.on_gesture_end(*this); });
    }
    // The timer is stopped even when no gesture ran, so no settling continues while the fader is
    // hidden.
    behaviour_.stop_timer();
}

std::int32_t Fader::on_redraw(Redraw& m)
{
    const Point o = get_abs_position();
    if ((layer_mask_ & k_layer_rail) != 0 && rail_) {
        draw_item(rail_, m, o, opacity_);
    }
    if ((layer_mask_ & k_layer_handle) != 0 && handle_) {
        const double shift = handle_shift(value_);
        draw_item_shifted(handle_, m, o, vertical_ ? 0.0 : shift, vertical_ ? shift : 0.0, opacity_);
    }
    // The enabled layer needs its mask bit, a picture and the enabled look.
    if ((layer_mask_ & k_layer_enabled) != 0 && enabled_ && has_enabled_look()) {
        draw_item(enabled_, m, o, opacity_);
    }
    return 0;
}

}  // namespace skinui
