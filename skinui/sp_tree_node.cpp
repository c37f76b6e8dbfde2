/*
 * Routes messages through the widget tree. handle_message climbs up messages to the parent,
 * letting each node on the way see a passing ForgetNode, and hands down messages to handle_local.
 * A split places its children in order along its axis and forwards point messages to the first
 * child that answers, and area messages to the overlapping children. A destroyed node's ForgetNode
 * makes its parent split erase it. A destroyed split detaches its children, so their own
 * destructors later send it nothing.
 */
#include "skinui/sp_tree_node.h"

#include "skinui/messages.h"

#include <algorithm>

namespace skinui {

bool rects_overlap(const Rect& a, const Rect& b)
{
    // Rectangles are half-open: (0,0,10,10) and (10,0,20,10) share only the edge at x 10 and do
    // not overlap.
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

bool rect_holds(const Rect& outer, const Rect& inner)
{
    return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && inner.x1 <= outer.x1 && inner.y1 <= outer.y1;
}

bool addresses_everyone(const MessageDown& msg)
{
    // Only a ShowObject whose rect equals k_whole_plane qualifies; other messages with that rect
    // still go by overlap.
    return dynamic_cast<const ShowObject*>(&msg) != nullptr && msg.rect == k_whole_plane;
}

SPTreeNodeInterface::~SPTreeNodeInterface()
{
    if (parent_ != nullptr) {
        ForgetNode gone(this);
        // The message climbs while this node still exists; every node on the way up runs on_forget
        // with it.
        parent_->handle_message(gone);
    }
}

std::int32_t SPTreeNodeInterface::handle_message(MessageInterface& msg)
{
    if (dynamic_cast<MessageUp*>(&msg) != nullptr) {
        if (auto* gone = dynamic_cast<ForgetNode*>(&msg)) {
            on_forget(gone->node);
        }
        return parent_ != nullptr ? parent_->handle_message(msg) : -1;
    }
    if (auto* show = dynamic_cast<ShowObject*>(&msg)) {
        // A hide of part of the area hides the controls there, not the node as a whole.
        if (rect_holds(show->rect, box_)) {
            visible_ = show->show;
        }
    }
    return handle_local(msg);
}

void SPTreeNodeInterface::set_position(Point pos) { pos_ = pos; }

void SPTreeSplit::add_child(SPTreeNodeInterface& child, std::int32_t length)
{
    child.set_parent(this);
    children_.push_back({&child, length});
    layout_valid_ = false;
    // A split that is already placed lays itself out again, so the new child gets its position and
    // cell at once.
    if (has_position()) {
        set_position(pos_);
    }
    ShowObject show(visible_);
    child.handle_message(show);
}

SPTreeSplit::~SPTreeSplit()
{
    // Children end their window requests while their parent link still reaches the window, and
    // only then lose that link.
    leave_window();
    for (const Child& c : children_) {
        c.node->set_parent(nullptr);
    }
}

void SPTreeSplit::leave_window()
{
    for (const Child& c : children_) {
        c.node->leave_window();
    }
}

void SPTreeSplit::on_forget(const MessageHandlerInterface* node)
{
    // Compared as MessageHandlerInterface pointers, the type ForgetNode carries.
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const Child& c) { return static_cast<const MessageHandlerInterface*>(c.node) == node; });
    if (it != children_.end()) {
        children_.erase(it);
        layout_valid_ = false;
    }
}

std::int32_t SPTreeSplit::remove_child(SPTreeNodeInterface& child)
{
    auto it = std::find_if(children_.begin(), children_.end(), [&](const Child& c) { return c.node == &child; });
    if (it == children_.end()) {
        return -1;
    }
    // Hiding and leave_window come before set_parent(nullptr) so the child's requests can still
    // climb to the window.
    ShowObject hide(0);
    child.handle_message(hide);
    child.leave_window();
    child.set_parent(nullptr);
    children_.erase(it);
    layout_valid_ = false;
    if (has_position()) {
        set_position(pos_);
    }
    return 0;
}

void SPTreeSplit::set_position(Point pos)
{
    SPTreeNodeInterface::set_position(pos);
    std::int32_t along = 0;
    bool first = true;
    Rect box{};
    for (const Child& c : children_) {
        // Non-zero orientation advances x, zero advances y. Lengths 30 and 50 from (10, 20) top to
        // bottom place the children at (10, 20) and (10, 50).
        const Point p = orientation_ != 0 ? Point{pos.x + along, pos.y} : Point{pos.x, pos.y + along};
        c.node->set_cell(orientation_ != 0 ? Rect{p.x, cell_.y0, p.x + c.length, cell_.y1}
                                           : Rect{cell_.x0, p.y, cell_.x1, p.y + c.length});
        c.node->set_position(p);
        along += c.length;
        const Rect& cb = c.node->get_bounding_box();
        if (first) {
            box = cb;
            first = false;
        } else {
            box = {std::min(box.x0, cb.x0), std::min(box.y0, cb.y0), std::max(box.x1, cb.x1),
                   std::max(box.y1, cb.y1)};
        }
    }
    // With no children the box is the split's cell.
    box_ = first ? cell_ : box;
    layout_valid_ = true;
}

std::int32_t SPTreeSplit::handle_local(MessageInterface& msg)
{
    auto* down = dynamic_cast<MessageDown*>(&msg);
    if (down == nullptr) {
        return -1;
    }
    if (down->is_point()) {
        const Point p{down->rect.x0, down->rect.y0};
        // Children earlier in the deque win where their boxes overlap.
        for (const Child& c : children_) {
            if (c.node->get_bounding_box().contains(p)) {
                const std::int32_t r = c.node->handle_message(msg);
                if (r != -1) {
                    return r;
                }
            }
        }
        return -1;
    }
    const bool everyone = addresses_everyone(*down);
    std::int32_t result = 0;
    for (const Child& c : children_) {
        if (everyone || rects_overlap(c.node->get_bounding_box(), down->rect)) {
            result = c.node->handle_message(msg);
        }
    }
    return result;
}

}  // namespace skinui
