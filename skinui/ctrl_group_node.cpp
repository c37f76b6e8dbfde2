/*
 * Keeps a group's control pointers in insertion order. Each control is attached to the group on
 * add and detached on removal or when the group is destroyed, and the group is marked changed
 * whenever its list changes. handle_local routes down messages: a point goes to the first control
 * whose hit test accepts it, and an area goes to every present control whose offset box overlaps
 * it. Moving the group resets its box to its cell and makes each control recompute its absolute
 * position.
 */
#include "skinui/ctrl_group_node.h"

#include "skinui/control_interface.h"
#include "skinui/messages.h"

#include <algorithm>

namespace skinui {

CtrlGroupItem::~CtrlGroupItem()
{
    for (ControlInterface* c : controls_) {
        c->detach();
    }
}

void CtrlGroupItem::forget_control(const ControlInterface& ctrl)
{
    auto it = std::find(controls_.begin(), controls_.end(), &ctrl);
    if (it != controls_.end()) {
        controls_.erase(it);
        changed_ = true;
    }
}

void CtrlGroupItem::add_control(ControlInterface& ctrl)
{
    controls_.push_back(&ctrl);
    ctrl.attach_to(this);
    changed_ = true;
    ShowObject show(visible_);
    ctrl.handle_message(show);
}

std::int32_t CtrlGroupItem::remove_control(ControlInterface& ctrl)
{
    auto it = std::find(controls_.begin(), controls_.end(), &ctrl);
    // A control that is not listed gets no message, so a second removal only answers -1.
    if (it == controls_.end()) {
        return -1;
    }
    // The hide is sent before detach, while the control is still attached to the group.
    ShowObject hide(0);
    ctrl.handle_message(hide);
    ctrl.detach();
    it = std::find(controls_.begin(), controls_.end(), &ctrl);  // the hide may have changed the list
    if (it != controls_.end()) {
        controls_.erase(it);
    }
    changed_ = true;
    return 0;
}

bool CtrlGroupItem::contains(const ControlInterface& ctrl) const
{
    return std::find(controls_.begin(), controls_.end(), &ctrl) != controls_.end();
}

void CtrlGroupItem::leave_window()
{
    for (ControlInterface* c : controls_) {
        c->leave_window();
    }
}

void CtrlGroupItem::set_position(Point pos)
{
    SPTreeNodeInterface::set_position(pos);
    box_ = cell_;
    for (ControlInterface* c : controls_) {
        c->update_abs_position();
    }
}

std::int32_t CtrlGroupItem::handle_local(MessageInterface& msg)
{
    if (controls_.empty()) {
        return 0;
    }
    auto* down = dynamic_cast<MessageDown*>(&msg);
    if (down == nullptr) {
        // Only MessageDown messages are dispatched; any other kind answers -1 without reaching a
        // control.
        return -1;
    }
    // Work on a copy: a control may add or remove controls of this group while handling.
    const std::deque<ControlInterface*> snapshot = controls_;
    if (down->is_point()) {
        const Point p{down->rect.x0, down->rect.y0};
        for (ControlInterface* c : snapshot) {
            if (c->hit_test(p)) {
                return c->handle_message(msg);
            }
        }
        return -1;
    }
    // Showing or hiding the whole window concerns every member, wherever it lies.
    const bool everyone = addresses_everyone(*down);
    std::int32_t result = 0;
    for (ControlInterface* c : snapshot) {
        // The snapshot may still list a control that an earlier member's handling removed in this
        // same pass, so that control is skipped.
        if (!contains(*c)) {
            continue;
        }
        if (everyone) {
            result = c->handle_message(msg);
            continue;
        }
        const Point at = c->get_abs_position();  // group position + relative position
        // The bounding box is relative to the control, so it is offset into the coordinates of the
        // addressed rectangle: a box {0,0,20,10} of a control at (100,40) becomes {100,40,120,50}.
        const Rect box = c->get_bounding_box().offset(at.x, at.y);
        if (rects_overlap(box, down->rect)) {
            result = c->handle_message(msg);
        }
    }
    return result;
}

}  // namespace skinui
