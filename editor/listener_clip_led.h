#pragma once
// The clip light: on each tick of the editor's timer it reads and clears the DSP's clip
// flag and lights or darkens the light when the state differs from the one shown. So a
// clip lasting several ticks lights it once, and the first tick without one darkens it.
// Editor's window thread only (the flag itself is the DSP's lock-free latch).

#include "skinui/event_listener.h"

namespace dsp {
class ClipDetector;
}

class ListenerClipLed : public skinui::DefaultEventListener {
public:
    // The light (not owned) and the DSP's detector (not owned; null until the DSP is known).
    void bind(skinui::ControlInterface* light, dsp::ClipDetector* detector)
    {
        light_ = light;
        detector_ = detector;
    }
    void set_detector(dsp::ClipDetector* detector) { detector_ = detector; }

    // A tick of the control that carries the editor's timer.
    int on_tick(skinui::ControlInterface& ctrl, double time_s) override;
    bool is_lit() const { return lit_; }

private:
    skinui::ControlInterface* light_ = nullptr;
    dsp::ClipDetector* detector_ = nullptr;
    bool lit_ = false;
};
