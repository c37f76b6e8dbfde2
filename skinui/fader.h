#pragma once
// A linear fader: a handle moved along a rail by the drag engine. Editor's window thread.

#include "skinui/pot_behaviour.h"
#include "skinui/pot_interface.h"

namespace skinui {

class Fader : public PotInterface {
public:
    static constexpr unsigned k_layer_rail = 1u << 0;
    static constexpr unsigned k_layer_handle = 1u << 1;
    static constexpr unsigned k_layer_enabled = 1u << 2;  // while the enabled look is on

    Fader();

    // The first frame is the handle; its offset is its place at value 0 of a horizontal
    // fader, at value 1 (the top) of a vertical one.
    void set_frames(std::vector<PictureItem> frames) override;
    void set_layer_picture(unsigned layer_bit, const PictureItem& item) override;
    void set_frame_angles(double, double, bool) override {}
    // -1 uses the travel.
    void set_sensitivity(double pixels) override { sensitivity_ = pixels; }
    void set_factor(double factor) override { factor_ = factor; }
    void set_spin_speed(float) override {}
    void set_opacity(float opacity) override;
    void set_detents(std::vector<double> detents) override { behaviour_.set_detents(std::move(detents)); }
    void clear_detents() override { behaviour_.clear_detents(); }

    // `vertical` faders grow upward; `travel` is the handle's path in pixels.
    void set_axis(bool vertical, std::int32_t travel)
    {
        vertical_ = vertical;
        travel_ = travel;
    }
    // The handle's shift from its offset for `value`, in pixels along the axis.
    double handle_shift(double value) const;

    PotBehaviour& behaviour() { return behaviour_; }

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
    void drop_requests() override { behaviour_.forget(); }

private:
    // The button went up or the capture was lost: both end the gesture the same way.
    void release();
    Point handle_centre() const;
    void apply_step(double v);

    PictureItem handle_, rail_, enabled_;
    bool vertical_ = true;
    std::int32_t travel_ = 117;
    double sensitivity_ = -1.0;
    double factor_ = 0.03125;
    float opacity_ = 1.0f;
    unsigned layer_mask_ = 0x7;
    PotBehaviour behaviour_;
    bool stepping_ = false;
};

}  // namespace skinui
