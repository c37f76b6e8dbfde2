#pragma once
// Nodes of the widget tree: the common node (position, parent, visibility, bounding box)
// and the split that lays its children out in a row or a column. Up messages climb to the
// parent; down messages are the node's own (handle_local). Editor's window thread only.

#include "skinui/geometry.h"
#include "skinui/message_handler_interface.h"

#include <cstdint>
#include <deque>

namespace skinui {

class MessageInterface;
class MessageDown;

// The strict overlap test of areas: rectangles that only touch along an edge do not meet.
bool rects_overlap(const Rect& a, const Rect& b);
// Whether `inner` lies wholly inside `outer`.
bool rect_holds(const Rect& outer, const Rect& inner);
// Whether a down message of this area concerns every node wherever it lies: a ShowObject
// for the whole plane (the window showing or hiding its roots).
bool addresses_everyone(const MessageDown& msg);

class SPTreeNodeInterface : public MessageHandlerInterface {
public:
    static constexpr std::int32_t k_unset = INT32_MIN;  // 0x80000000: position not set yet

    SPTreeNodeInterface() = default;
    SPTreeNodeInterface(const SPTreeNodeInterface&) = delete;
    SPTreeNodeInterface& operator=(const SPTreeNodeInterface&) = delete;
    // Tells the parent (a split drops the child, the window a root) that the node is gone.
    ~SPTreeNodeInterface() override;

    // Up messages go to the parent (-1 at the root); a ShowObject stores its flag first
    // when its area holds the node's whole box; then handle_local runs.
    std::int32_t handle_message(MessageInterface& msg) override;

    // Places the node (window coordinates). Splits lay their children out from here.
    virtual void set_position(Point pos);
    // The node's own handling of a down message (and of up messages nobody above took).
    virtual std::int32_t handle_local(MessageInterface& msg) = 0;
    // The subtree below loses its way to the window: its controls end what the window
    // holds for them (timers, capture, text entry) while the way still exists.
    virtual void leave_window() {}

    // The area a split gives this node (its length along the split's axis, the split's
    // own extent across it); the whole plane outside a split. Control groups take it as
    // their box.
    void set_cell(const Rect& cell) { cell_ = cell; }
    const Rect& get_cell() const { return cell_; }

    Point get_position() const { return pos_; }
    bool has_position() const { return pos_.x != k_unset || pos_.y != k_unset; }
    void set_parent(MessageHandlerInterface* parent) { parent_ = parent; }
    MessageHandlerInterface* get_parent() const { return parent_; }
    bool is_visible() const { return visible_ != 0; }
    const Rect& get_bounding_box() const { return box_; }
    void set_bounding_box(const Rect& box) { box_ = box; }

protected:
    Point pos_{k_unset, k_unset};
    MessageHandlerInterface* parent_ = nullptr;
    std::uint8_t visible_ = 0;
    Rect box_{-0x20000000, -0x20000000, 0x1FFFFFFF, 0x1FFFFFFF};
    Rect cell_{-0x20000000, -0x20000000, 0x1FFFFFFF, 0x1FFFFFFF};

private:
    // An up message passing through: a split drops a child that is going away.
    virtual void on_forget(const MessageHandlerInterface*) {}
};

// Children laid out along one axis, each with its length along that axis. A child added
// to the split gets the split as parent and a ShowObject with the split's visibility.
class SPTreeSplit : public virtual SPTreeNodeInterface {
public:
    // `left_to_right` non-zero lays children out left to right, 0 top to bottom.
    explicit SPTreeSplit(std::int32_t left_to_right = 0) : orientation_(left_to_right) {}
    // The children stay, without a parent and without anything the window held for them.
    ~SPTreeSplit() override;

    // Appends `child` (not owned) with `length` pixels along the axis.
    void add_child(SPTreeNodeInterface& child, std::int32_t length);
    // Hides and detaches `child`. Answers -1 when it is not a child.
    std::int32_t remove_child(SPTreeNodeInterface& child);
    std::size_t child_count() const { return children_.size(); }
    // False after a child was added or removed until the next layout.
    bool is_layout_valid() const { return layout_valid_; }

    // Each child gets pos + the lengths of the children before it along the axis, and as
    // its cell its length along the axis by the split's cell across it; the box becomes
    // the union of the children's boxes (the cell when there are none).
    void set_position(Point pos) override;
    // Forwards down messages: a point to the children whose box holds it, in order, until
    // one answers other than -1; an area to every child whose box overlaps it (every
    // child for a whole-plane ShowObject), answering the last result (0 when none).
    std::int32_t handle_local(MessageInterface& msg) override;
    void leave_window() override;

private:
    struct Child {
        SPTreeNodeInterface* node;
        std::int32_t length;
    };

    void on_forget(const MessageHandlerInterface* node) override;

    std::int32_t orientation_;
    std::deque<Child> children_;
    bool layout_valid_ = false;
};

}  // namespace skinui
