#pragma once
// Value controls driven by the drag engine (knobs, faders): nine plain setters for their
// pictures, geometry and behaviour. Editor's window thread only.

#include "skinui/control_interface.h"
#include "skinui/picture_item.h"

#include <vector>

namespace skinui {

class PotInterface : public ControlInterface {
public:
    // 21: the body frames, one per step of the turn (a fader's handle: the first one).
    virtual void set_frames(std::vector<PictureItem> frames) = 0;
    // 22: the optional picture of layer `layer_bit` (the class's layer constants).
    virtual void set_layer_picture(unsigned layer_bit, const PictureItem& item) = 0;
    // 23: angle of frame 0 and span of all frames, in turns; whether frames may rotate.
    virtual void set_frame_angles(double frame0_angle, double span, bool frames_rotate) = 0;
    // 24: pointer movement for the full range, in pixels.
    virtual void set_sensitivity(double pixels) = 0;
    // 25: scale of the horizontal drag mode.
    virtual void set_factor(double factor) = 0;
    // 26: spin speed (range per second at the fastest).
    virtual void set_spin_speed(float speed) = 0;
    // 27: opacity of the whole control, 0..1.
    virtual void set_opacity(float opacity) = 0;
    // 28, 29: the detent values of a drag.
    virtual void set_detents(std::vector<double> detents) = 0;
    virtual void clear_detents() = 0;

    // The value change of one wheel notch (shift: a tenth of it).
    static constexpr double k_wheel_step = 1.0 / 100.0;
    // The value `notches` wheel notches from `value`, within 0..1.
    static double wheel_target(double value, int notches, int modifiers);
};

}  // namespace skinui
