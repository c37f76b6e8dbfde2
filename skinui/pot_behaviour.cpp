/*
 * Drives a pot gesture. begin asks the owner for mouse capture and a repeating timer. move turns
 * pointer reports into raw_ and the detent-filtered shown_, which becomes target_. The owner's
 * timer ticks then call step_toward_target or step_spin on its own value. captured_ and timer_id_
 * mirror what the window granted. end releases only the mouse, stop_timer only the timer, and
 * forget clears both without sending anything.
 */
#include "skinui/pot_behaviour.h"

#include "skinui/control_interface.h"
#include "skinui/geometry.h"
#include "skinui/messages.h"
#include "skinui/toolkit_globals.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace skinui {

bool PotBehaviour::begin_drag(double value)
{
    // Compatibility setting 1 takes an ordinary capture because move then receives positions
    // rather than movements.
    const int capture = get_mouse_compatibility() == 1 ? MouseCapture::ordinary : MouseCapture::relative;
    return begin(value, gesture_drag, capture);
}

bool PotBehaviour::begin_spin(double value) { return begin(value, gesture_spin, MouseCapture::ordinary); }

bool PotBehaviour::begin(double value, int gesture, int capture_mode)
{
    // Any earlier gesture is torn down first, so a new begin leaves no stale timer or capture
    // behind.
    stop_timer();
    release_mouse();
    gesture_ = gesture_none;
    compat_ = get_mouse_compatibility() == 1;

    MouseCapture capture(&owner_, capture_mode);
    // A non-zero answer means the window refused. gesture_ stays none and no timer is started.
    if (owner_.send_up(capture) != 0) {
        return false;
    }
    captured_ = true;
    last_time_ = owner_.window_time_s();
    start_timer();
    gesture_ = gesture;
    mode_ = mode_vertical;
    m_horizontal_ = 1.0f;
    m_vertical_ = 0.0f;
    h_distance_ = 0;
    raw_ = shown_ = target_ = value;
    spin_velocity_ = 0.0;
    first_move_ = true;
    return true;
}

bool PotBehaviour::start_timer()
{
    std::int32_t id = -1;
    SetTimer set(&owner_, k_timer_period_s, id);
    // timer_id_ stays -1 when the window refuses the timer, which timer_running reports.
    timer_id_ = owner_.send_up(set) == 0 ? id : -1;
    return timer_id_ != -1;
}

void PotBehaviour::stop_timer()
{
    if (timer_id_ != -1) {
        ClearTimer clear(timer_id_);
        owner_.send_up(clear);
        timer_id_ = -1;
    }
}

void PotBehaviour::release_mouse()
{
    if (captured_) {
        captured_ = false;
        MouseRelease release(&owner_, release_cursor_);
        owner_.send_up(release);
    }
}

void PotBehaviour::end()
{
    release_mouse();
    gesture_ = gesture_none;
}

void PotBehaviour::forget()
{
    // Only the local ids are cleared; nothing is sent, since the window already dropped both.
    timer_id_ = -1;
    captured_ = false;
    gesture_ = gesture_none;
}

void PotBehaviour::move(double d1, double d2, double pixels, double factor)
{
    if (gesture_ != gesture_drag) {
        return;
    }
    // The first report of a gesture seeds prev1_ and prev2_. In compatibility mode it then yields
    // a zero difference and moves nothing.
    if (first_move_) {
        first_move_ = false;
        prev1_ = d1;
        prev2_ = d2;
    }
    if (d1 == 0.0 && d2 == 0.0) {
        return;
    }
    if (compat_) {
        const double p1 = d1;
        const double p2 = d2;
        d1 -= prev1_;
        d2 -= prev2_;
        prev1_ = p1;
        prev2_ = p2;
        if (d1 == 0.0 && d2 == 0.0) {
            return;
        }
    }

    // Running averages of absolute movement, each new report weighing 0.9. Their angle picks the
    // mode with hysteresis: horizontal below 22.5 degrees, and vertical again only from 67.5
    // degrees, which also resets the horizontal distance.
    m_vertical_ += static_cast<float>((std::fabs(d1) - m_vertical_) * 0.9);
    m_horizontal_ += static_cast<float>((std::fabs(d2) - m_horizontal_) * 0.9);
    const double angle = m_horizontal_ < 1e-9f ? std::numbers::pi : std::atan(m_vertical_ / m_horizontal_);
    if (mode_ == mode_horizontal) {
        if (angle >= 0.375 * std::numbers::pi) {
            mode_ = mode_vertical;
            h_distance_ = 0;
        }
    } else if (angle < 0.125 * std::numbers::pi) {
        mode_ = mode_horizontal;
    }

    double delta = d1;
    if (mode_ == mode_horizontal) {
        delta = d2 * factor;
        const std::int32_t before = h_distance_;
        // Sums whole pixels of horizontal travel. Crossing 16 replaces the overshoot held in raw_
        // with shown_, and from then on detents no longer apply.
        h_distance_ += std::abs(nearest_to_int(d2));
        if (before <= k_horizontal_free_distance && h_distance_ > k_horizontal_free_distance) {
            raw_ = shown_;
        }
    }
    // A pixels of 0 leaves delta unscaled. With pixels 200, a movement of 50 adds 0.25.
    if (pixels != 0.0) {
        delta /= pixels;
    }

    // Overshoot past an end stays in raw_, but reversing restarts from the edge: raw 1.3 with
    // delta -0.05 gives 0.95, not 1.25.
    if (raw_ > 1.0 && delta < 0.0) {
        raw_ = 1.0 + delta;
    } else if (raw_ < 0.0 && delta > 0.0) {
        raw_ = 0.0 + delta;
    } else {
        raw_ += delta;
    }

    if (h_distance_ > k_horizontal_free_distance || detents_.empty()) {
        shown_ = raw_;
    } else {
        apply_detents();
    }
    target_ = shown_;
}

void PotBehaviour::apply_detents()
{
    // The current shown_ stays unless a detent is more than three times closer to the clamped raw
    // value. With raw 0.52 and shown 0.40 (0.12 away), detent 0.5 (0.02 away, 0.06 < 0.12) wins. A
    // shown_ outside 0..1 has no claim.
    const double raw = std::clamp(raw_, 0.0, 1.0);
    double candidate = -1.0;
    double best = 1e6;
    if (shown_ >= 0.0 && shown_ <= 1.0) {
        candidate = shown_;
        best = std::fabs(raw - shown_);
    }
    double smallest = 1e6;
    for (double d : detents_) {
        const double e = std::fabs(raw - d);
        if (e < smallest && 3.0 * e < best) {
            candidate = d;
            smallest = e;
        }
    }
    shown_ = candidate;
}

bool PotBehaviour::step_toward_target(double& value, double now_s)
{
    // Each step covers 1 - exp(-2 pi rate dt) of the remaining gap, about 43% for rate 3 and dt
    // 0.03. Gaps of 1e-6 or less snap straight to the target.
    const double dt = std::max(0.0, now_s - last_time_);
    const double diff = target_ - value;
    double next = target_;
    if (std::fabs(diff) > 1e-6) {
        double rate = 3.0;
        // Large gaps lower the rate so that the speed stays near limit x 3 x 2 pi. With limit 0.5
        // and a gap of 0.9 the rate is 1.67.
        if (std::fabs(diff) * 1.5 >= smoothing_limit_) {
            rate = smoothing_limit_ / std::fabs(diff) * 3.0;
        }
        next = value + diff * (1.0 - std::exp(-2.0 * std::numbers::pi * rate * dt));
    }
    next = std::clamp(next, 0.0, 1.0);
    last_time_ = now_s;
    const bool changed = next != value;
    value = next;
    return changed;
}

bool PotBehaviour::step_spin(double& value, double now_s, double speed)
{
    const double dt = std::max(0.0, now_s - last_time_);
    last_time_ = now_s;
    // v += (8 speed - 8 v) dt / tau, never passing the speed it settles on.
    double dv = (8.0 * speed - 8.0 * spin_velocity_) * dt / spin_time_constant_;
    if ((dv > 0.0 && spin_velocity_ + dv > speed) || (dv < 0.0 && spin_velocity_ + dv < speed)) {
        dv = speed - spin_velocity_;
    }
    spin_velocity_ += dv;
    const double next = std::clamp(value + dt * spin_velocity_, 0.0, 1.0);
    const bool changed = next != value;
    value = next;
    // Keeps raw_, shown_ and target_ on the spun value so that later smoothing or a drag starts
    // from it.
    raw_ = shown_ = target_ = next;
    return changed;
}

}  // namespace skinui
