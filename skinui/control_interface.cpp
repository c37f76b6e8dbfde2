/*
 * Implements the base control: handle_message picks the virtual handler by the message's dynamic
 * type, wraps it in the listeners' before/after hooks, and keeps the visible, pressed and
 * dispatching flags. Up messages travel through the group set by attach_to; the absolute position
 * is the group's position plus the relative one and is recomputed only while attached. Listener
 * changes are refused during dispatch because for_each_listener walks the list by index.
 * leave_window and the destructor send ForgetNode up so the window drops what belongs to this
 * control.
 */
#include "skinui/control_interface.h"

#include "skinui/ctrl_group_node.h"
#include "skinui/event_listener.h"
#include "skinui/sp_tree_node.h"
#include "sys/clock.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace skinui {
namespace {

// Sums that may start from the "unset" position wrap instead of overflowing.
std::int32_t wrap_add(std::int32_t a, std::int32_t b)
{
    // Unsigned addition wraps by definition: INT32_MIN plus -1 gives INT32_MAX instead of signed
    // overflow.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

ControlInterface::~ControlInterface()
{
    // The derived parts are gone: only the window's side can be ended here.
    if (attached_ != 0) {
        ForgetNode gone(this);
        send_up(gone);
    }
    // dynamic_cast answers null when the group is absent or not a CtrlGroupItem, and then nothing
    // is removed.
    if (auto* group = dynamic_cast<CtrlGroupItem*>(group_)) {
        group->forget_control(*this);
    }
}

void ControlInterface::leave_window()
{
    if (attached_ != 0) {
        ForgetNode gone(this);
        send_up(gone);
    }
    // Runs after ForgetNode so the control's state matches what the window has dropped; it also
    // runs when not attached.
    drop_requests();
}

bool ControlInterface::hit_test(Point p) const
{
    // A point (130, 45) with the control at (100, 40) becomes (30, 5), matching the box's
    // control-relative coordinates.
    const Point local{wrap_add(p.x, -abs_pos_.x), wrap_add(p.y, -abs_pos_.y)};
    return custom_checker_ != nullptr ? custom_checker_->check(local) : check(local);
}

void ControlInterface::request_redraw() { invalidate_self(); }

void ControlInterface::invalidate_self()
{
    if (attached_ == 0) {
        return;
    }
    Invalidate inv(box_.offset(abs_pos_.x, abs_pos_.y));
    send_up(inv);
}

std::int32_t ControlInterface::send_up(MessageInterface& msg)
{
    return group_ != nullptr ? group_->handle_message(msg) : -1;
}

double ControlInterface::window_time_s()
{
    TimeQuery query;
    // Any non-zero answer, including -1 with no group, falls back to the system clock.
    return send_up(query) == 0 ? query.time_s : sys::get_time_s();
}

std::int32_t ControlInterface::handle_message(MessageInterface& msg)
{
    // The previous flag is restored rather than cleared so nested dispatch keeps it set; Restore's
    // destructor also runs when a handler throws.
    const std::uint8_t was_dispatching = dispatching_;
    dispatching_ = 1;
    struct Restore {
        std::uint8_t& flag;
        std::uint8_t value;
        ~Restore() { flag = value; }
    } restore{dispatching_, was_dispatching};

    for_each_listener([&](EventListenerInterface& l) { l.before_message(*this, msg); });

    std::int32_t result = -1;
    if (auto* m = dynamic_cast<Invalidate*>(&msg)) {
        result = on_invalidate(*m);
    } else if (auto* m = dynamic_cast<Redraw*>(&msg)) {
        result = visible_ != 0 ? on_redraw(*m) : 0;
    } else if (auto* m = dynamic_cast<MouseCapture*>(&msg)) {
        result = on_mouse_capture(*m);
    } else if (auto* m = dynamic_cast<MouseRelease*>(&msg)) {
        result = on_mouse_release(*m);
    } else if (auto* m = dynamic_cast<MouseCaptureLost*>(&msg)) {
        result = on_mouse_capture_lost(*m);
        // Losing the capture ends a press, so listeners that saw on_press also get on_release.
        if (pressed_ != 0) {
            pressed_ = 0;
            for_each_listener([&](EventListenerInterface& l) { l.on_release(*this); });
        }
    } else if (auto* m = dynamic_cast<MouseMove*>(&msg)) {
        result = on_mouse_move(*m);
    } else if (auto* m = dynamic_cast<MouseClick*>(&msg)) {
        // Listeners get on_release only if a press was recorded before this click and the handler
        // did not clear it meanwhile (clear_pressed).
        const bool was_pressed = pressed_ != 0;
        // A press on a hidden control sets no pressed state but still reaches on_mouse_click.
        if (m->is_press() && visible_ != 0) {
            pressed_ = 1;
            for_each_listener([&](EventListenerInterface& l) { l.on_press(*this); });
            set_pressed(1);
        }
        result = on_mouse_click(*m);
        if (!m->is_press() && was_pressed && pressed_ != 0) {
            pressed_ = 0;
            for_each_listener([&](EventListenerInterface& l) { l.on_release(*this); });
        }
    } else if (auto* m = dynamic_cast<MouseWheel*>(&msg)) {
        // A hidden control answers -1, as a handler without sub-handler does.
        result = visible_ != 0 ? on_mouse_wheel(*m) : -1;
    } else if (auto* m = dynamic_cast<SetTimer*>(&msg)) {
        result = on_set_timer(*m);
    } else if (auto* m = dynamic_cast<ClearTimer*>(&msg)) {
        result = on_clear_timer(*m);
    } else if (auto* m = dynamic_cast<Notify*>(&msg)) {
        result = on_notify(*m);
    } else if (auto* m = dynamic_cast<KeyPressed*>(&msg)) {
        result = on_key_pressed(*m);
    } else if (auto* m = dynamic_cast<TextInputFinished*>(&msg)) {
        result = on_text_input_finished(*m);
    } else if (auto* m = dynamic_cast<ShowObject*>(&msg)) {
        // The old area is invalidated while still marked visible and the new one after showing; a
        // ShowObject that changes nothing still calls on_show_object but no on_show.
        const bool changed = (visible_ != 0) != (m->show != 0);
        if (changed && visible_ != 0) {
            invalidate_self();  // the area it leaves must be repainted
        }
        visible_ = m->show != 0 ? 1 : 0;
        result = on_show_object(*m);
        if (m->show == 0) {
            on_hide();
        }
        if (changed) {
            if (visible_ != 0) {
                invalidate_self();
            }
            for_each_listener([&](EventListenerInterface& l) { l.on_show(*this, visible_ != 0); });
        }
    } else if (dynamic_cast<MessageUp*>(&msg) != nullptr) {
        // Up messages not matched above go to the group; any other message answers -1.
        result = send_up(msg);
    }

    for_each_listener([&](EventListenerInterface& l) { l.after_message(*this, msg); });
    return result;
}

void ControlInterface::check_not_dispatching(const char* operation) const
{
    if (dispatching_ != 0) {
        // Thrown before any change, so the list stays as it was.
        throw std::runtime_error(std::string("skinui::ControlInterface::") + operation + "() : Recursive call.");
    }
}

void ControlInterface::set_listener(EventListenerInterface* listener)
{
    check_not_dispatching("set_listener");
    // Listeners removed here get no on_detach.
    listeners_.clear();
    if (listener != nullptr) {
        listeners_.push_back(listener);
        listener->on_attach(*this);
    }
}

void ControlInterface::push_back_listener(EventListenerInterface* listener)
{
    check_not_dispatching("push_back_listener");
    if (listener != nullptr) {
        listeners_.push_back(listener);
        listener->on_attach(*this);
    }
}

void ControlInterface::remove_listener(EventListenerInterface* listener)
{
    check_not_dispatching("remove_listener");
    const auto old_size = listeners_.size();
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
    // erase removes every copy of the listener, yet on_detach is called once.
    if (listener != nullptr && listeners_.size() != old_size) {
        listener->on_detach(*this);
    }
}

void ControlInterface::move_listener_to_back(EventListenerInterface* listener)
{
    remove_listener(listener);
    push_back_listener(listener);
}

bool ControlInterface::set_value(double value, int origin)
{
    // A refusal returns before any listener is told and before value_ changes.
    for (std::size_t i = 0; i < listeners_.size(); ++i) {
        if (listeners_[i]->check_value(*this, value, origin) != 0) {
            return false;
        }
    }
    for_each_listener([&](EventListenerInterface& l) { l.on_value(*this, value, origin); });
    // value_ is stored after on_value, so get_value inside on_value still answers the old value.
    value_ = value;
    on_value_changed();
    return true;
}

void ControlInterface::set_position(Point rel)
{
    rel_pos_ = rel;
    update_abs_position();
}

void ControlInterface::update_abs_position()
{
    // While detached, abs_pos_ keeps its last value.
    if (group_ != nullptr && attached_ != 0) {
        const Point g = group_->get_position();
        abs_pos_ = {wrap_add(g.x, rel_pos_.x), wrap_add(g.y, rel_pos_.y)};
    }
}

void ControlInterface::attach_to(SPTreeNodeInterface* group)
{
    group_ = group;
    attached_ = group != nullptr ? 1 : 0;
    update_abs_position();
}

void ControlInterface::detach()
{
    // leave_window runs while group_ is still set, so ForgetNode can still travel up.
    leave_window();
    attached_ = 0;
    group_ = nullptr;
}

void ControlInterface::set_enabled_look(bool on)
{
    // Repaints only when the look actually changes.
    if (enabled_look_ != on) {
        enabled_look_ = on;
        invalidate_self();
    }
}

}  // namespace skinui
