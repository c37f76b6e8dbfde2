#pragma once
// The background tree: splits of opaque pictures that paint the window behind the
// controls. Background nodes take part only in Redraw (and ShowObject).

#include "skinui/sp_tree_node.h"

namespace skinui {

class PicDataInterface;

class BackgroundNodeInterface : public virtual SPTreeNodeInterface {
public:
    // The base answers 0 to everything.
    std::int32_t handle_local(MessageInterface& msg) override;
};

class BackgroundSplit : public BackgroundNodeInterface, public SPTreeSplit {
public:
    explicit BackgroundSplit(std::int32_t left_to_right = 0) : SPTreeSplit(left_to_right) {}
    // Forwards Redraw and ShowObject to the children; answers 0 to anything else.
    std::int32_t handle_local(MessageInterface& msg) override;
};

// One picture (not owned) with its top-left corner at the item's position.
class BackgroundItem : public BackgroundNodeInterface {
public:
    explicit BackgroundItem(PicDataInterface* picture = nullptr) { set_picture(picture); }

    void set_picture(PicDataInterface* picture);
    PicDataInterface* get_picture() const { return picture_; }

    // Its box becomes the picture's rectangle at `pos`.
    void set_position(Point pos) override;
    // Draws the part of the picture under the Redraw rectangle.
    std::int32_t handle_local(MessageInterface& msg) override;

private:
    void update_box();

    PicDataInterface* picture_ = nullptr;
};

}  // namespace skinui
