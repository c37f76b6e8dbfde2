#pragma once
// The control tree: splits that mirror the background layout, and groups that hold the
// controls of one area and dispatch down messages to them. Editor's window thread only.

#include "skinui/sp_tree_node.h"

#include <deque>

namespace skinui {

class ControlInterface;

class CtrlGroupNodeInterface : public virtual SPTreeNodeInterface {};

class CtrlGroupSplit : public CtrlGroupNodeInterface, public SPTreeSplit {
public:
    explicit CtrlGroupSplit(std::int32_t left_to_right = 0) : SPTreeSplit(left_to_right) {}
    std::int32_t handle_local(MessageInterface& msg) override { return SPTreeSplit::handle_local(msg); }
};

// Holds controls (not owned) in insertion order.
class CtrlGroupItem : public CtrlGroupNodeInterface {
public:
    CtrlGroupItem() = default;
    CtrlGroupItem(const CtrlGroupItem&) = delete;
    CtrlGroupItem& operator=(const CtrlGroupItem&) = delete;
    // Detaches the controls still held, so that none keeps a pointer to the group.
    ~CtrlGroupItem() override;

    // Appends `ctrl`, attaches it to this group and sends it a ShowObject with the group's
    // visibility.
    void add_control(ControlInterface& ctrl);
    // Hides (ShowObject 0), detaches and erases `ctrl`. Answers -1 when it is not here.
    std::int32_t remove_control(ControlInterface& ctrl);
    bool contains(const ControlInterface& ctrl) const;
    // Drops `ctrl` without messages (the control is being destroyed).
    void forget_control(const ControlInterface& ctrl);
    const std::deque<ControlInterface*>& controls() const { return controls_; }

    // True after a control was added or removed; cleared by the caller.
    bool is_changed() const { return changed_; }
    void clear_changed() { changed_ = false; }

    // Moves every control along with the group; the group's box becomes its cell, so a
    // split hands it only what falls inside its area.
    void set_position(Point pos) override;
    // Point messages go to the first control (insertion order) whose hit test accepts the
    // point, -1 when none does; areas go to every control whose box strictly overlaps the
    // addressed rectangle (every control for a whole-plane ShowObject), answering the last
    // result. An empty group answers 0.
    std::int32_t handle_local(MessageInterface& msg) override;
    void leave_window() override;

private:
    std::deque<ControlInterface*> controls_;
    bool changed_ = false;
};

}  // namespace skinui
