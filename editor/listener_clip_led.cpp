/*
 * Mirrors the DSP's clip flag onto the light once per editor tick.
 */
#include "editor/listener_clip_led.h"

#include "dsp/clip_detector.h"
#include "skinui/control_interface.h"

int ListenerClipLed::on_tick(skinui::ControlInterface&, double)
{
    if (detector_ == nullptr || light_ == nullptr) {
        return 0;
    }
    const bool clipped = detector_->is_clipped();
    // Cleared each tick, so that each tick sees only the clips since the previous one.
    detector_->clear();
    if (clipped != lit_) {
        // Written only on change, so a steady state leaves the light untouched.
        light_->set_value(clipped ? 1.0 : 0.0, skinui::ControlInterface::k_origin_user);
        lit_ = clipped;
    }
    return 0;
}
