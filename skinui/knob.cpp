/*
 * Turns pointer input and timer ticks into knob values, and draws the knob. A left press starts a
 * drag, or a spin when it lands in a lower corner triangle of the frame area. Moves and timer
 * ticks (on_notify) advance the PotBehaviour, and each step is stored through apply_step. Its
 * stepping_ flag lets on_value_changed tell the knob's own writes from outside ones. A release, a
 * lost capture or hiding ends the gesture and tells the listeners. on_redraw stacks the layers for
 * value_ clamped to 0..1, picking a frame with frame_index and placing the pointer with
 * pointer_angle.
 */
#include "skinui/knob.h"

#include "skinui/event_listener.h"
#include "skinui/geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace skinui {

Knob::Knob() : behaviour_(*this) {}

void Knob::drop_requests()
{
    behaviour_.forget();
    released_ = true;
}

// layer_bit must be exactly one of the k_layer_ bits; a combination or any other value matches no
// case and is ignored.
void Knob::set_layer_picture(unsigned layer_bit, const PictureItem& item)
{
    switch (layer_bit) {
    case k_layer_pointer: pointer_ = item; break;
    case k_layer_background: background_ = item; break;
    case k_layer_enabled: enabled_ = item; break;
    case k_layer_drag: drag_ = item; break;
    case k_layer_shadow: shadow_ = item; break;
    case k_layer_overlay: overlay_ = item; break;
    case k_layer_state: state_ = item; break;
    default: break;
    }
}

void Knob::set_frame_angles(double frame0_angle, double span, bool frames_rotate)
{
    frame0_angle_ = frame0_angle;
    frame_span_ = span;
    frames_rotate_ = frames_rotate;
}

void Knob::set_opacity(float opacity)
{
    if (opacity_ != opacity) {
        opacity_ = opacity;
        invalidate_self();
    }
}

double Knob::pointer_angle(double value) const
{
    // With the default start 0.625 and range -0.75 turn, value 0 gives 2 pi x 0.625 (225 degrees,
    // lower left) and value 1 gives -45 degrees (lower right), so the pointer sweeps three
    // quarters of a turn over the top.
    return 2.0 * std::numbers::pi * (value * angle_range_ + start_angle_);
}

int Knob::frame_index(double value, double* refine_angle) const
{
    const int n = static_cast<int>(frames_.size());
    if (refine_angle != nullptr) {
        *refine_angle = 0.0;
    }
    if (n == 0) {
        return -1;
    }
    const double turns = value * angle_range_ + start_angle_;
    // The 0.5/n centres each frame on its angle. With the defaults and 4 frames, value 0 gives
    // turns 0.625, u 0.125, f x n 0.5, frame 0. Value 1 gives turns -0.125, u 0.125 + 0.75 =
    // 0.875, f x n 3.5, frame 3. A zero span leaves u at 0.5/n, so the frame is always 0.
    double u = 0.5 / n;
    if (frame_span_ != 0.0) {
        u += (turns - frame0_angle_) / frame_span_;
    }
    // Taking the fraction wraps angles beyond one span around the table; the clamp catches f x n
    // rounding up to n.
    const double f = u - std::floor(u);
    const int index = std::clamp(floor_to_int(f * n), 0, n - 1);
    // The refinement is the distance from the frame's centre, in frames, times one frame's span,
    // in radians: 0 at the centre and up to half a frame either side.
    if (refine_angle != nullptr) {
        *refine_angle = 2.0 * std::numbers::pi * (frame_span_ / n) * (f * n - index - 0.5);
    }
    return index;
}

std::int32_t Knob::on_mouse_click(MouseClick& m)
{
    if ((m.buttons & MouseClick::left) != 0) {
        // A press while a gesture is already running is ignored.
        if (behaviour_.gesture() != PotBehaviour::gesture_none) {
            return 0;
        }
        request_redraw();
        press_point_ = m.point;
        released_ = false;

        // Presses in the two lower corner triangles of the frame area spin the knob.
        Rect area = !frames_.empty() ? frames_.front().box() : get_bounding_box();
        // An empty first frame box falls back to the whole bounding box.
        if (area.empty()) {
            area = get_bounding_box();
        }
        const std::int64_t x = m.point.x - get_abs_position().x - area.x0;
        const std::int64_t y = m.point.y - get_abs_position().y - area.y0;
        const std::int64_t w = area.width();
        const std::int64_t h = area.height();
        const float s = angle_range_ > 0.0 ? 1.0f : (angle_range_ < 0.0 ? -1.0f : 0.0f);
        float direction = 0.0f;
        if (w > 0 && h > 0 && s != 0.0f) {
            // With X = x/w and Y = y/h, the first test is Y > X + 2/3 (the lower-left triangle)
            // and the second is X + Y > 5/3 (the lower-right one); the 64-bit products keep both
            // exact. On a 30 x 30 area, (0, 29) gives 2610 > 1800, so lower left spins with the
            // range's sign and lower right against it. A zero range never spins.
            if (3 * y * w > 3 * x * h + 2 * w * h) {
                direction = s;
            } else if (3 * y * w > 5 * w * h - 3 * x * h) {
                direction = -s;
            }
        }
        behaviour_.set_release_cursor(m.point);
        bool started;
        if (direction != 0.0f) {
            spin_sign_ = direction;
            current_spin_speed_ = direction * spin_speed_;
            started = behaviour_.begin_spin(value_);
        } else {
            started = behaviour_.begin_drag(value_);
        }
        // Listeners hear of a gesture only when the behaviour reports that it started.
        if (started) {
            for_each_listener([&](EventListenerInterface& l) { l.on_gesture_begin(*this); });
        }
        return 0;
    }
    // Any click without the left button held, the left button's release included, ends the
    // gesture.
    release();
    return 0;
}

void Knob::release()
{
    end_gesture();
    released_ = true;
    invalidate_self();  // the drag and pressed-state layers go
}

void Knob::end_gesture()
{
    // Read before end() so the checks below see the gesture that was running; with none running,
    // no listener is told.
    const int was = behaviour_.gesture();
    behaviour_.end();
    if (was == PotBehaviour::gesture_spin) {
        behaviour_.stop_timer();  // a spin stops where it is; a drag settles on its target
    }
    if (was != PotBehaviour::gesture_none) {
        for_each_listener([&](EventListenerInterface& l) { l.on_gesture_end(*this); });
    }
}

std::int32_t Knob::on_mouse_move(MouseMove& m)
{
    if (behaviour_.gesture() == PotBehaviour::gesture_drag) {
        // Negating y makes upward movement count as positive; the value then steps toward the new
        // target at the window's current time.
        behaviour_.move(-static_cast<double>(m.point.y), m.point.x, sensitivity_, factor_);
        double v = value_;
        const bool changed = behaviour_.step_toward_target(v, window_time_s());
        if (changed) {
            apply_step(v, PotBehaviour::gesture_drag);
        }
    } else if (behaviour_.gesture() == PotBehaviour::gesture_spin && is_pressed()) {
        // While the spin is held, a sideways distance of more than 4 pixels from the press
        // replaces the corner's speed with one that takes the distance's sign and grows with its
        // square. For example, dx = 64 gives 64 x 64 / 65536 = 0.0625 x spin_speed_. Within 4
        // pixels the last speed stays.
        const double dx = m.point.x - press_point_.x;
        if (std::fabs(dx) > 4.0) {
            current_spin_speed_ = std::fabs(dx) * spin_speed_ * dx / 65536.0;
        }
    }
    return 0;
}

std::int32_t Knob::on_mouse_wheel(MouseWheel& m)
{
    if (behaviour_.gesture() == PotBehaviour::gesture_none && m.steps != 0) {
        // A refused wheel value still asks for a repaint.
        if (!set_value(wheel_target(value_, m.steps, m.modifiers), k_origin_user)) {
            request_redraw();
        }
    }
    return 0;
}

void Knob::apply_step(double v, int gesture)
{
    // The settling after a release finishes the user's gesture: it keeps the gesture's
    // origin, or the hold of the gesture's own writes would stop it short.
    stepping_ = true;
    const bool accepted = set_value(v, k_origin_user);
    stepping_ = false;
    // Only the settle's timer is stopped here; during a gesture the timer keeps running and later
    // steps try again.
    if (!accepted) {
        request_redraw();
        if (gesture == PotBehaviour::gesture_none) {
            behaviour_.stop_timer();  // a refused settle would retry forever
        }
    }
}

void Knob::on_value_changed()
{
    // stepping_ marks writes made from apply_step, so only other writes made outside a gesture
    // reset the settle target.
    if (!stepping_ && behaviour_.gesture() == PotBehaviour::gesture_none) {
        // Set from outside: forget a pending settle so it does not pull the value back.
        behaviour_.stop_timer();
        behaviour_.set_target(value_);
    }
    invalidate_self();
}

std::int32_t Knob::on_mouse_capture_lost(MouseCaptureLost&)
{
    release();
    return 0;
}

std::int32_t Knob::on_notify(Notify& m)
{
    // Ticks of other timers are passed on through forward.
    if (m.id != behaviour_.timer_id()) {
        return forward(m);
    }
    const int gesture = behaviour_.gesture();
    double v = value_;
    // A spin advances by its current speed; a drag, or the settle after it, moves toward the
    // target.
    const bool changed = gesture == PotBehaviour::gesture_spin ? behaviour_.step_spin(v, m.time_s, current_spin_speed_)
                                                                : behaviour_.step_toward_target(v, m.time_s);
    if (changed) {
        apply_step(v, gesture);
    } else if (gesture == PotBehaviour::gesture_none) {
        behaviour_.stop_timer();
        request_redraw();
    }
    // Listeners get every tick of this timer, whether or not the value moved.
    for_each_listener([&](EventListenerInterface& l) { l.on_tick(*this, m.time_s); });
    return 0;
}

void Knob::on_hide()
{
    // Hiding ends a running gesture with its listener call and stops any timer, a pending settle
    // included, so nothing steps while hidden.
    if (behaviour_.gesture() != PotBehaviour::gesture_none) {
        end_gesture();
    }
    behaviour_.stop_timer();
    released_ = true;
}

std::int32_t Knob::on_redraw(Redraw& m)
{
    const Point o = get_abs_position();
    const float op = opacity_;
    // Only drawing clamps the value to 0..1; the stored value_ is left as it is.
    const double value = std::clamp(value_, 0.0, 1.0);
    auto layer = [&](unsigned bit, const PictureItem& item) {
        if ((layer_mask_ & bit) != 0 && item) {
            draw_item(item, m, o, op);
        }
    };

    // Layers are drawn in this order: background, frame, shadow, pointer, overlay, then the
    // pressed, enabled and drag layers.
    layer(k_layer_background, background_);

    double refine = 0.0;
    const int index = frame_index(value, &refine);
    // The frame is drawn whenever frames exist; no layer bit switches it off.
    if (index >= 0) {
        const PictureItem& frame = frames_[static_cast<std::size_t>(index)];
        if (frames_rotate_ && frame.may_rotate) {
            draw_item_rotated(frame, m, o, refine, op);
        } else {
            draw_item(frame, m, o, op);
        }
    }

    const double a = pointer_angle(value);
    const bool with_shadow = (layer_mask_ & k_layer_shadow) != 0 && shadow_;
    const bool with_pointer = (layer_mask_ & k_layer_pointer) != 0 && pointer_;
    // A rotating pointer and its shadow turn by the pointer angle, the shadow first shifted by its
    // offset rounded to whole pixels.
    if (pointer_rotates_) {
        if (with_shadow) {
            PictureItem shifted = shadow_;
            shifted.offset.x += nearest_to_int(shadow_dx_);
            shifted.offset.y += nearest_to_int(shadow_dy_);
            draw_item_rotated(shifted, m, o, a, op);
        }
        if (with_pointer) {
            draw_item_rotated(pointer_, m, o, a, op);
        }
    } else {
        // A fixed pointer moves on a circle of pointer_radius_, with y negated so that positive
        // angles go up. At value 0 with the default angles, cos 225 degrees x r and -sin 225
        // degrees x r put it about 0.71 r left and 0.71 r down.
        const double dx = std::cos(a) * pointer_radius_;
        const double dy = -std::sin(a) * pointer_radius_;
        if (with_shadow) {
            draw_item_shifted(shadow_, m, o, dx + shadow_dx_, dy + shadow_dy_, op);
        }
        if (with_pointer) {
            draw_item_shifted(pointer_, m, o, dx, dy, op);
        }
    }

    layer(k_layer_overlay, overlay_);
    if (is_pressed()) {
        layer(k_layer_state, state_);
    }
    if (has_enabled_look()) {
        layer(k_layer_enabled, enabled_);
    }
    // The drag layer shows only between the press and the release of a drag.
    if (behaviour_.gesture() == PotBehaviour::gesture_drag && !released_) {
        layer(k_layer_drag, drag_);
    }
    return 0;
}

}  // namespace skinui
