#pragma once
// Ties a value control (knob, fader, switch, button, spin) to a parameter: the user's
// changes go to the plug-in through the host bridge with the control's origin code as
// priority, and values from elsewhere are shown without being sent back. A drag or a
// click is one host gesture: begin_edit before its first change, end_edit once the
// control has settled after the release, so every change of the gesture lies between.
// Editor's window thread only.

#include "editor/num_val_listener_interface.h"

#include <functional>

class NumValCtrlListener : public fxbase::NumValListenerInterface {
public:
    // Called with the parameter's index when the control is pressed; may be empty.
    using Select = std::function<void(int index)>;

    explicit NumValCtrlListener(fxbase::GuiInterface& gui, Select on_select = {});

    int on_press(skinui::ControlInterface& ctrl) override;
    int check_value(skinui::ControlInterface& ctrl, double value, int origin) override;
    int on_value(skinui::ControlInterface& ctrl, double value, int origin) override;
    int on_gesture_begin(skinui::ControlInterface& ctrl) override;
    int on_gesture_end(skinui::ControlInterface& ctrl) override;
    int on_tick(skinui::ControlInterface& ctrl, double time_s) override;
    int on_detach(skinui::ControlInterface& ctrl) override;

    // Not while the user holds or the control settles: the user's own value wins, and the
    // control shows the parameter's value when the gesture is over.
    void show_value(float norm) override;
    // Ends a gesture whose control has settled meanwhile. The editor's timer.
    void poll();
    bool is_gesture_open() const { return gesture_open_; }

    // Whether the user holds `ctrl` or it still moves toward the value of a drag.
    static bool is_busy(skinui::ControlInterface& ctrl);

private:
    void end_gesture();

    Select on_select_;
    bool showing_ = false;
    bool gesture_open_ = false;
    bool end_pending_ = false;
    int gesture_index_ = -1;
};
