#include "skinui/sp_tree_node.h"

#include "skinui/messages.h"

#include <algorithm>

namespace skinui {

bool rects_overlap(const Rect& a, const Rect& b)
{
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

std::int32_t SPTreeNodeInterface::handle_message(MessageInterface& msg)
{
    if (dynamic_cast<MessageUp*>(&msg) != nullptr) {
        return parent_ != nullptr ? parent_->handle_message(msg) : -1;
    }
    if (auto* show = dynamic_cast<ShowObject*>(&msg)) {
        visible_ = show->show;
    }
    return handle_local(msg);
}

void SPTreeNodeInterface::set_position(Point pos) { pos_ = pos; }

void SPTreeSplit::add_child(SPTreeNodeInterface& child, std::int32_t length)
{
    child.set_parent(this);
    children_.push_back({&child, length});
    layout_valid_ = false;
    if (has_position()) {
        set_position(pos_);
    }
    ShowObject show(visible_);
    child.handle_message(show);
}

std::int32_t SPTreeSplit::remove_child(SPTreeNodeInterface& child)
{
    auto it = std::find_if(children_.begin(), children_.end(), [&](const Child& c) { return c.node == &child; });
    if (it == children_.end()) {
        return -1;
    }
    ShowObject hide(0);
    child.handle_message(hide);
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
        const Point p = orientation_ != 0 ? Point{pos.x + along, pos.y} : Point{pos.x, pos.y + along};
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
    if (!first) {
        box_ = box;
    }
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
    const bool everyone = dynamic_cast<ShowObject*>(&msg) != nullptr;
    std::int32_t result = 0;
    for (const Child& c : children_) {
        if (everyone || rects_overlap(c.node->get_bounding_box(), down->rect)) {
            result = c.node->handle_message(msg);
        }
    }
    return result;
}

}  // namespace skinui
