/*
 * Ties a value control to one parameter's host bridge calls. A user change passes check_value,
 * where the host arbitrates by origin, and then on_value, which writes and automates it.
 * on_gesture_begin opens a begin_edit; on_gesture_end only marks the end as pending. poll closes
 * the gesture once is_busy reports the control idle; it runs from on_gesture_end, on_tick or the
 * editor's timer. show_value sets showing_ while it writes, so the callbacks that write raises are
 * not sent back.
 */
#include "editor/num_val_ctrl_listener.h"

#include "contract/host_gui_interface.h"
#include "skinui/control_interface.h"
#include "skinui/fader.h"
#include "skinui/knob.h"

using skinui::ControlInterface;

NumValCtrlListener::NumValCtrlListener(fxbase::GuiInterface& gui, Select on_select)
    : NumValListenerInterface(gui), on_select_(std::move(on_select))
{
}

bool NumValCtrlListener::is_busy(ControlInterface& ctrl)
{
    // A held control is busy whatever its kind. A released knob or fader stays busy while its
    // behaviour's timer runs.
    if (ctrl.is_pressed()) {
        return true;
    }
    if (auto* knob = dynamic_cast<skinui::Knob*>(&ctrl); knob != nullptr) {
        return knob->behaviour().timer_running();
    }
    if (auto* fader = dynamic_cast<skinui::Fader*>(&ctrl); fader != nullptr) {
        return fader->behaviour().timer_running();
    }
    return false;
}

int NumValCtrlListener::on_press(ControlInterface&)
{
    if (on_select_) {
        on_select_(index_);
    }
    return 0;
}

int NumValCtrlListener::check_value(ControlInterface&, double, int origin)
{
    fxbase::HostGuiInterface* h = host();
    // While show_value writes, or without a host or an index, 0 is answered unchecked; otherwise 1
    // means can_set_param refused this origin.
    if (showing_ || h == nullptr || index_ < 0) {
        return 0;
    }
    return h->can_set_param(index_, origin) ? 0 : 1;
}

int NumValCtrlListener::on_value(ControlInterface&, double value, int origin)
{
    fxbase::HostGuiInterface* h = host();
    if (showing_ || h == nullptr || index_ < 0) {
        return 0;
    }
    // A change outside a held gesture (a click, typed text) is a gesture of its own.
    const bool single = !gesture_open_;
    // Example: typed text with no gesture open gives begin_edit, set, end_edit; a drag step inside
    // an open gesture gives only the set.
    if (single) {
        h->begin_edit(index_);
    }
    h->set_param_and_automate(index_, static_cast<float>(value), origin);
    if (single) {
        h->end_edit(index_);
    }
    return 0;
}

int NumValCtrlListener::on_gesture_begin(ControlInterface&)
{
    if (gesture_open_) {
        end_gesture();  // a gesture whose settling a new press cut short
    }
    if (fxbase::HostGuiInterface* h = host(); h != nullptr && index_ >= 0) {
        h->begin_edit(index_);
        gesture_open_ = true;
        // end_edit later goes to this stored index, even if set_index rebinds the listener before
        // the control settles.
        gesture_index_ = index_;
    }
    return 0;
}

int NumValCtrlListener::on_gesture_end(ControlInterface&)
{
    // Only a gesture that really opened waits for its end.
    end_pending_ = gesture_open_;
    poll();
    return 0;
}

int NumValCtrlListener::on_tick(ControlInterface&, double)
{
    poll();
    return 0;
}

int NumValCtrlListener::on_detach(ControlInterface&)
{
    // Ends an open gesture at once, settled or not, so every begin_edit gets its end_edit.
    if (gesture_open_) {
        end_gesture();
    }
    return 0;
}

void NumValCtrlListener::poll()
{
    if (end_pending_ && (ctrl_ == nullptr || !is_busy(*ctrl_))) {
        end_gesture();
        refresh();  // a write the arbitration refused leaves the control where the parameter is
    }
}

void NumValCtrlListener::end_gesture()
{
    if (fxbase::HostGuiInterface* h = host(); h != nullptr) {
        h->end_edit(gesture_index_);
    }
    gesture_open_ = false;
    end_pending_ = false;
    gesture_index_ = -1;
}

void NumValCtrlListener::show_value(float norm)
{
    if (ctrl_ == nullptr || is_busy(*ctrl_)) {
        return;
    }
    showing_ = true;
    ctrl_->set_value(norm, ControlInterface::k_origin_animation);
    showing_ = false;
}
