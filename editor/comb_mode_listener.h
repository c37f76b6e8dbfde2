#pragma once
// Dims the comb pitch knob while the comb mode lets MIDI notes set the pitch: full
// opacity for "Classic", 0.25 for "MIDI Mono" and "MIDI Poly". Editor's window thread.

#include "skinui/event_listener.h"

namespace skinui {
class PotInterface;
}

class CombModeListener : public skinui::DefaultEventListener {
public:
    static constexpr float k_dimmed = 0.25f;

    // `pitch_knob` (not owned) outlives this listener's use.
    explicit CombModeListener(skinui::PotInterface& pitch_knob) : pitch_knob_(pitch_knob) {}

    // 0 "Classic", 1 "MIDI Mono", 2 "MIDI Poly" for a switch value 0..1.
    static int mode_of(double value);
    // Every change, from the user or from elsewhere.
    int on_value(skinui::ControlInterface& ctrl, double value, int origin) override;

private:
    skinui::PotInterface& pitch_knob_;
};
