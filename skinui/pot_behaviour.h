#pragma once
// The drag engine shared by knobs and faders: a vertical/horizontal drag with hysteresis
// between the two modes, overshoot beyond the range, optional detents, smoothing of the
// control's value toward the dragged target, and a spin with acceleration. It sends the
// owner's capture and timer requests up through the owner. Editor's window thread only.

#include "skinui/geometry.h"

#include <cstdint>
#include <vector>

namespace skinui {

class ControlInterface;

class PotBehaviour {
public:
    enum Gesture : int { gesture_none = 0, gesture_drag = 1, gesture_spin = 2 };
    enum Mode : int { mode_vertical = 0, mode_horizontal = 1 };

    static constexpr float k_timer_period_s = 0.03f;
    // A jump of at least limit / 1.5 is followed at a capped speed (limit x 3 x 2 pi per
    // second); smaller ones at rate 3 (a 53 ms time constant), so a drag feels immediate.
    static constexpr double k_default_smoothing_limit = 0.5;
    // The spin velocity settles with a time constant of tau / 8 (0.125 s): a spin reaches
    // its speed in about half a second.
    static constexpr double k_default_spin_time_constant_s = 1.0;
    // Horizontal travel (pixels) after which detents no longer apply.
    static constexpr std::int32_t k_horizontal_free_distance = 16;

    explicit PotBehaviour(ControlInterface& owner) : owner_(owner) {}
    PotBehaviour(const PotBehaviour&) = delete;
    PotBehaviour& operator=(const PotBehaviour&) = delete;

    // Starts a drag from `value`: captures the mouse (relative mode, or ordinary in mouse
    // compatibility mode) and starts the 0.03 s timer. False, and nothing started, when the
    // window refuses the capture.
    bool begin_drag(double value);
    // The same for a spin, with an ordinary capture.
    bool begin_spin(double value);

    // One pointer report of a drag. d1 is the movement along the main axis (up positive),
    // d2 the movement across it; in mouse compatibility mode both are positions. `pixels`
    // is the movement for the full range, `factor` scales the horizontal mode.
    void move(double d1, double d2, double pixels, double factor);

    // Moves `value` toward the target for the time since the last step. True when it changed.
    bool step_toward_target(double& value, double now_s);
    // Moves `value` by the spin velocity, which approaches `speed` (range per second).
    bool step_spin(double& value, double now_s, double speed);

    // Sends MouseRelease (the cursor reappears at the release point) if captured.
    void release_mouse();
    // Ends the gesture and releases the mouse (also after the window took the capture
    // away: the release shows the hidden cursor again). The timer keeps running so that
    // the owner can let the value settle on the target; stop_timer ends it.
    void end();
    void stop_timer();
    // The window dropped the timer and the capture already (ForgetNode): forget them.
    void forget();

    void set_detents(std::vector<double> detents) { detents_ = std::move(detents); }
    void clear_detents() { detents_.clear(); }
    const std::vector<double>& get_detents() const { return detents_; }

    void set_release_cursor(Point p) { release_cursor_ = p; }
    void set_smoothing_limit(double limit) { smoothing_limit_ = limit; }
    void set_spin_time_constant(double tau_s) { spin_time_constant_ = tau_s; }
    // Re-aims the smoothing (a value set from outside while no gesture runs).
    void set_target(double target) { target_ = shown_ = raw_ = target; }

    int gesture() const { return gesture_; }
    bool is_captured() const { return captured_; }
    bool is_compatibility_mode() const { return compat_; }
    std::int32_t timer_id() const { return timer_id_; }
    bool timer_running() const { return timer_id_ != -1; }
    double raw() const { return raw_; }
    double shown() const { return shown_; }
    double target() const { return target_; }
    int mode() const { return mode_; }
    std::int32_t horizontal_distance() const { return h_distance_; }
    double spin_velocity() const { return spin_velocity_; }

private:
    bool begin(double value, int gesture, int capture_mode);
    bool start_timer();
    void apply_detents();

    ControlInterface& owner_;
    double raw_ = 0.0;
    double shown_ = 0.0;
    double target_ = 0.0;
    int mode_ = mode_vertical;
    float m_vertical_ = 0.0f;
    float m_horizontal_ = 1.0f;
    std::int32_t h_distance_ = 0;
    bool first_move_ = false;
    double prev1_ = 0.0;
    double prev2_ = 0.0;
    double spin_velocity_ = 0.0;
    double last_time_ = 0.0;
    std::int32_t timer_id_ = -1;
    int gesture_ = gesture_none;
    bool captured_ = false;
    bool compat_ = false;
    std::vector<double> detents_;
    Point release_cursor_{};
    double smoothing_limit_ = k_default_smoothing_limit;
    double spin_time_constant_ = k_default_spin_time_constant_s;
};

}  // namespace skinui
