#pragma once
// A spin control: up and down arrows that step the value (repeating while held) and a
// handle dragged vertically. Editor's window thread only.

#include "skinui/control_interface.h"
#include "skinui/control_timer.h"
#include "skinui/picture_item.h"

namespace skinui {

class Spin : public ControlInterface {
public:
    static constexpr unsigned k_layer_background = 1u << 0;
    static constexpr unsigned k_layer_overlay = 1u << 1;
    static constexpr unsigned k_layer_up = 1u << 2;
    static constexpr unsigned k_layer_up_pressed = 1u << 3;
    static constexpr unsigned k_layer_down = 1u << 4;
    static constexpr unsigned k_layer_down_pressed = 1u << 5;
    static constexpr unsigned k_layer_handle = 1u << 6;
    static constexpr unsigned k_layer_handle_pressed = 1u << 7;
    static constexpr float k_timer_period_s = 0.03f;

    enum Part : int { part_none = 0, part_up, part_down, part_handle };

    // Layer pictures; the arrows' and handle's rest pictures also give their hit boxes.
    void set_layer_picture(unsigned layer_bit, const PictureItem& item);
    void set_layer_mask(unsigned mask) { layer_mask_ = mask; }
    // One arrow step, and the larger step taken when shift is held.
    void set_steps(double step, double large_step)
    {
        step_ = step;
        large_step_ = large_step;
    }
    // Value change per pixel of handle drag (up increases).
    void set_sensitivity(double per_pixel) { sensitivity_ = per_pixel; }
    void set_repeat(double first_delay_s, double repeat_delay_s)
    {
        first_delay_ = first_delay_s;
        repeat_delay_ = repeat_delay_s;
    }
    void set_handle_enabled(bool on) { handle_enabled_ = on; }

    // Which part holds `p` (window coordinates).
    int part_at(Point p) const;
    int active_part() const { return active_; }

    void on_hide() override;
    void on_value_changed() override { invalidate_self(); }
    std::int32_t on_redraw(Redraw& m) override;
    std::int32_t on_mouse_click(MouseClick& m) override;
    std::int32_t on_mouse_move(MouseMove& m) override;
    // One arrow step per notch (the large step with shift) while no gesture runs.
    std::int32_t on_mouse_wheel(MouseWheel& m) override;
    std::int32_t on_mouse_capture_lost(MouseCaptureLost& m) override;
    std::int32_t on_notify(Notify& m) override;
    std::int32_t on_show_object(ShowObject&) override { return 0; }

protected:
    void drop_requests() override;

private:
    void step_by(double delta);
    // Captures the mouse for `part`; false (nothing started) when the window refuses.
    bool begin(int part, int capture_mode);
    // Ends the gesture: timer, capture (the release also shows a hidden cursor again),
    // listeners' gesture end.
    void finish();

    PictureItem background_, overlay_, up_, up_pressed_, down_, down_pressed_, handle_, handle_pressed_;
    unsigned layer_mask_ = 0xFF;
    double step_ = 1.0 / 180.0;
    double large_step_ = 1.0 / 36.0;
    double sensitivity_ = 1.0 / 180.0;
    double first_delay_ = 0.4;
    double repeat_delay_ = 0.08;
    bool handle_enabled_ = true;
    int active_ = part_none;
    double active_step_ = 0.0;
    double next_repeat_ = 0.0;
    bool captured_ = false;
    bool compat_ = false;
    std::int32_t last_y_ = 0;
    ControlTimer timer_;
};

}  // namespace skinui
