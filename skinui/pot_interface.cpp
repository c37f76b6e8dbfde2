/*
 * Adds notches times the step and clamps to 0..1; shift takes a tenth of the step. Three notches
 * from 0.5 give 0.53, or 0.503 with shift.
 */
#include "skinui/pot_interface.h"

#include <algorithm>

namespace skinui {

double PotInterface::wheel_target(double value, int notches, int modifiers)
{
    const double step = (modifiers & MouseClick::shift_key) != 0 ? k_wheel_step / 10.0 : k_wheel_step;
    return std::clamp(value + step * notches, 0.0, 1.0);
}

}  // namespace skinui
