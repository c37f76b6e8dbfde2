#pragma once
// The one module-wide setting the controls read: the mouse-compatibility mode chosen in the
// setup menu. (The time the controls animate with belongs to their window: TimeQuery.)

namespace skinui {

// 0: knobs and spins drag with a relative, hidden-cursor capture; 1: ordinary capture
// with absolute positions. Read when a drag starts. Any thread.
int get_mouse_compatibility();
void set_mouse_compatibility(int mode);

}  // namespace skinui
