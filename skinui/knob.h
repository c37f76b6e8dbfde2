#pragma once
// A rotary knob: a body drawn from a table of frames (refined by rotation between frames)
// or a rotating pointer, dragged vertically or finely sideways, spun from its lower
// corners. Editor's window thread only.

#include "skinui/pot_behaviour.h"
#include "skinui/pot_interface.h"

namespace skinui {

class Knob : public PotInterface {
public:
    // Layer bits.
    static constexpr unsigned k_layer_pointer = 1u << 0;
    static constexpr unsigned k_layer_background = 1u << 1;
    static constexpr unsigned k_layer_enabled = 1u << 2;  // while the enabled look is on
    static constexpr unsigned k_layer_drag = 1u << 3;     // while a drag runs
    static constexpr unsigned k_layer_shadow = 1u << 4;   // pointer shadow
    static constexpr unsigned k_layer_overlay = 1u << 5;
    static constexpr unsigned k_layer_state = 1u << 6;    // while pressed

    Knob();

    void set_frames(std::vector<PictureItem> frames) override { frames_ = std::move(frames); }
    void set_layer_picture(unsigned layer_bit, const PictureItem& item) override;
    void set_frame_angles(double frame0_angle, double span, bool frames_rotate) override;
    void set_sensitivity(double pixels) override { sensitivity_ = pixels; }
    void set_factor(double factor) override { factor_ = factor; }
    void set_spin_speed(float speed) override { spin_speed_ = speed; }
    void set_opacity(float opacity) override;
    void set_detents(std::vector<double> detents) override { behaviour_.set_detents(std::move(detents)); }
    void clear_detents() override { behaviour_.clear_detents(); }

    // Pointer angle 2 pi (value x range + start); start and range in turns.
    void set_angle_range(double start, double range)
    {
        start_angle_ = start;
        angle_range_ = range;
    }
    void set_pointer(double radius, bool rotates)
    {
        pointer_radius_ = radius;
        pointer_rotates_ = rotates;
    }
    void set_shadow_offset(double dx, double dy)
    {
        shadow_dx_ = dx;
        shadow_dy_ = dy;
    }
    void set_layer_mask(unsigned mask) { layer_mask_ = mask; }
    unsigned get_layer_mask() const { return layer_mask_; }
    float get_opacity() const { return opacity_; }

    // The frame shown for `value` and the extra turn (radians) that refines it.
    int frame_index(double value, double* refine_angle = nullptr) const;
    // The pointer angle in radians for `value`.
    double pointer_angle(double value) const;

    PotBehaviour& behaviour() { return behaviour_; }
    const PotBehaviour& behaviour() const { return behaviour_; }
    double current_spin_speed() const { return current_spin_speed_; }

    void on_hide() override;
    void on_value_changed() override;
    std::int32_t on_redraw(Redraw& m) override;
    std::int32_t on_mouse_click(MouseClick& m) override;
    std::int32_t on_mouse_move(MouseMove& m) override;
    // Moves by small steps while no gesture runs (a change of the user's, origin 200).
    std::int32_t on_mouse_wheel(MouseWheel& m) override;
    std::int32_t on_mouse_capture_lost(MouseCaptureLost& m) override;
    std::int32_t on_notify(Notify& m) override;
    std::int32_t on_show_object(ShowObject&) override { return 0; }

protected:
    void drop_requests() override;

private:
    // The button went up or the capture was lost: both end the gesture the same way.
    void release();
    void end_gesture();
    // Stores a step of the gesture `gesture` (gesture_none: the settling after it).
    void apply_step(double v, int gesture);

    std::vector<PictureItem> frames_;
    PictureItem background_, pointer_, shadow_, overlay_, state_, enabled_, drag_;
    double frame0_angle_ = 0.625;
    double frame_span_ = -1.0;
    bool frames_rotate_ = false;
    double start_angle_ = 0.625;
    double angle_range_ = -0.75;
    double pointer_radius_ = 0.0;
    double shadow_dx_ = 0.0;
    double shadow_dy_ = 0.0;
    bool pointer_rotates_ = false;
    float opacity_ = 1.0f;
    double sensitivity_ = 256.0;
    double factor_ = 0.03125;
    float spin_speed_ = 1.0f;
    float spin_sign_ = 1.0f;
    unsigned layer_mask_ = 0x7F;
    PotBehaviour behaviour_;
    Point press_point_{};
    double current_spin_speed_ = 0.0;
    bool released_ = true;
    bool stepping_ = false;
};

}  // namespace skinui
