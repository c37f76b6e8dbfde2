/*
 * Rounds the comb mode switch value to a mode and dims the pitch knob unless the mode is 0.
 */
#include "editor/comb_mode_listener.h"

#include "skinui/pot_interface.h"

#include <cmath>

// 0.3 gives floor(1.1) = 1.
int CombModeListener::mode_of(double value) { return static_cast<int>(std::floor(2.0 * value + 0.5)); }

int CombModeListener::on_value(skinui::ControlInterface&, double value, int)
{
    pitch_knob_.set_opacity(mode_of(value) == 0 ? 1.0f : k_dimmed);
    return 0;
}
