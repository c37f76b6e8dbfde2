/*
 * Background nodes pass only Redraw and ShowObject into their subtrees and answer 0 to everything
 * else. An item recomputes its box from the picture size and position whenever either changes,
 * then paints the overlapping part on Redraw.
 */
#include "skinui/background_node.h"

#include "skinui/messages.h"
#include "skinui/pic_data.h"

namespace skinui {

std::int32_t BackgroundNodeInterface::handle_local(MessageInterface&) { return 0; }

std::int32_t BackgroundSplit::handle_local(MessageInterface& msg)
{
    if (dynamic_cast<Redraw*>(&msg) != nullptr || dynamic_cast<ShowObject*>(&msg) != nullptr) {
        return SPTreeSplit::handle_local(msg);
    }
    return 0;
}

void BackgroundItem::set_picture(PicDataInterface* picture)
{
    picture_ = picture;
    update_box();
}

void BackgroundItem::set_position(Point pos)
{
    SPTreeNodeInterface::set_position(pos);
    update_box();
}

void BackgroundItem::update_box()
{
    if (picture_ != nullptr && has_position()) {
        // Without a picture or a position the previous box stays as it was.
        box_ = {pos_.x, pos_.y, pos_.x + picture_->width(), pos_.y + picture_->height()};
    }
}

std::int32_t BackgroundItem::handle_local(MessageInterface& msg)
{
    auto* redraw = dynamic_cast<Redraw*>(&msg);
    if (redraw == nullptr || picture_ == nullptr || !has_position()) {
        return 0;
    }
    // The rectangle is moved into picture coordinates: with the item at (100, 40), a Redraw
    // rectangle starting at (110, 50) draws the picture from (10, 10).
    return picture_->draw(redraw->rect.offset(-pos_.x, -pos_.y), redraw->buffer, picture_->bounds());
}

}  // namespace skinui
