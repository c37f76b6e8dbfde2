#pragma once
// The two module-wide settings the controls read: the clock they time animations with and
// the mouse-compatibility mode chosen in the setup menu.

namespace skinui {

// A source of toolkit time in seconds.
class ClockInterface {
public:
    virtual ~ClockInterface() = default;
    virtual double now_s() = 0;
};

// The toolkit time: the installed clock, else the system millisecond clock x 0.001.
// Editor's window thread.
double toolkit_time_s();

// Installs `clock` (not owned; null restores the system clock) and answers the previous
// one. An off-screen window installs its steppable clock so that animations follow it.
ClockInterface* set_toolkit_clock(ClockInterface* clock);

// 0: knobs and spins drag with a relative, hidden-cursor capture; 1: ordinary capture
// with absolute positions. Read when a drag starts. Any thread.
int get_mouse_compatibility();
void set_mouse_compatibility(int mode);

}  // namespace skinui
