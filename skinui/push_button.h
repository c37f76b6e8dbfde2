#pragma once
// A momentary button: a press sets the value to 1 and lights the button up and down again
// over its pulse duration. Editor's window thread only.

#include "skinui/control_interface.h"
#include "skinui/control_timer.h"
#include "skinui/picture_item.h"

#include <vector>

namespace skinui {

class PushButton : public ControlInterface {
public:
    static constexpr unsigned k_layer_background = 1u << 0;
    static constexpr unsigned k_layer_overlay = 1u << 1;
    static constexpr float k_timer_period_s = 0.03f;

    // The light-up level `t` seconds after a press with pulse duration `d`: a triangle
    // rising to 1 at d / 2 and back to 0 at d.
    static double pulse_level(double t, double d);

    // Pictures from rest (first) to fully lit (last); a level in between blends the two
    // neighbouring pictures.
    void set_state_pictures(std::vector<PictureItem> pictures) { states_ = std::move(pictures); }
    void set_layer_picture(unsigned layer_bit, const PictureItem& item);
    void set_layer_mask(unsigned mask) { layer_mask_ = mask; }
    void set_pulse_duration(double seconds) { duration_ = seconds; }
    double get_pulse_duration() const { return duration_; }
    double level() const { return level_; }
    bool is_pulsing() const { return timer_.running(); }

    void on_hide() override;
    void on_value_changed() override { invalidate_self(); }
    std::int32_t on_redraw(Redraw& m) override;
    std::int32_t on_mouse_click(MouseClick& m) override;
    std::int32_t on_notify(Notify& m) override;
    std::int32_t on_show_object(ShowObject&) override { return 0; }

protected:
    void drop_requests() override
    {
        timer_.forget();
        level_ = 0.0;
    }

private:
    std::vector<PictureItem> states_;
    PictureItem background_, overlay_;
    unsigned layer_mask_ = 0x3;
    double duration_ = 0.25;
    double press_time_ = 0.0;
    double level_ = 0.0;
    ControlTimer timer_;
};

// Draws the pictures of `states` for `level` 0..1: the first at full strength, then the
// step reached by the level, blending into the next one.
void draw_state_blend(const std::vector<PictureItem>& states, double level, Redraw& m, Point origin);

}  // namespace skinui
