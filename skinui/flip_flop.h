#pragma once
// Two-state controls shown by a strip of transition pictures: the FlipFlop button toggles
// on a press, the Diode light follows its value; both fade between their states over a
// duration. Editor's window thread only.

#include "skinui/control_interface.h"
#include "skinui/control_timer.h"
#include "skinui/picture_item.h"

#include <vector>

namespace skinui {

// Shared by both: pictures from state 0 (first) to state 1 (last), a level 0..1 and the
// timer of a running transition.
class TransitionControl : public ControlInterface {
public:
    static constexpr unsigned k_layer_background = 1u << 0;
    static constexpr unsigned k_layer_overlay = 1u << 1;
    static constexpr float k_timer_period_s = 0.03f;

    void set_frames(std::vector<PictureItem> frames) { frames_ = std::move(frames); }
    const std::vector<PictureItem>& get_frames() const { return frames_; }
    void set_layer_picture(unsigned layer_bit, const PictureItem& item);
    void set_layer_mask(unsigned mask) { layer_mask_ = mask; }

    double level() const { return level_; }
    bool is_transiting() const { return timer_.running(); }
    // The picture shown: (count - 1) x level to the nearest integer.
    int shown_frame() const;

    void on_hide() override;
    std::int32_t on_redraw(Redraw& m) override;
    std::int32_t on_notify(Notify& m) override;
    std::int32_t on_show_object(ShowObject&) override { return 0; }

protected:
    void drop_requests() override
    {
        timer_.forget();
        level_ = end_level_;
    }
    // Starts a transition toward `to` (0 or 1) lasting `duration` seconds.
    void start_transition(double to, double duration);
    // Ends any transition and shows `level`.
    void settle(double level);

    double level_ = 0.0;

private:
    std::vector<PictureItem> frames_;
    PictureItem background_, overlay_;
    unsigned layer_mask_ = 0x3;
    ControlTimer timer_;
    double start_time_ = 0.0;
    double duration_ = 0.0;
    double to_ = 0.0;
    double end_level_ = 0.0;
};

// A press toggles the value between 0 and 1 (origin 200) and animates the change.
class FlipFlop : public TransitionControl {
public:
    void set_transition_time(double seconds) { duration_s_ = seconds; }

    void on_value_changed() override;
    std::int32_t on_mouse_click(MouseClick& m) override;

private:
    double duration_s_ = 0.1;
    bool pressing_ = false;
};

// A light: every change of its value fades it on (lighting time) or off (dark time).
class Diode : public TransitionControl {
public:
    void set_fade_times(double lighting_s, double dark_s)
    {
        lighting_s_ = lighting_s;
        dark_s_ = dark_s;
    }

    void on_value_changed() override;
    std::int32_t on_mouse_click(MouseClick&) override { return 0; }

private:
    double lighting_s_ = 0.3;
    double dark_s_ = 0.3;
    double shown_value_ = 0.0;
};

}  // namespace skinui
