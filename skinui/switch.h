#pragma once
// A switch with a few states, each shown by its own picture at its own place; a press on
// a state's picture selects that state. Editor's window thread only.

#include "skinui/control_interface.h"
#include "skinui/picture_item.h"

#include <vector>

namespace skinui {

class Switch : public ControlInterface {
public:
    static constexpr unsigned k_layer_background = 1u << 0;
    static constexpr unsigned k_layer_overlay = 1u << 1;  // while the enabled look is on

    // State k is shown by picture k (table order); the value of state k is k / (count - 1).
    void set_state_pictures(std::vector<PictureItem> pictures) { states_ = std::move(pictures); }
    const std::vector<PictureItem>& get_state_pictures() const { return states_; }
    void set_layer_picture(unsigned layer_bit, const PictureItem& item);
    void set_layer_mask(unsigned mask) { layer_mask_ = mask; }

    // The state shown for the current value (nearest rule).
    int shown_state() const;
    // The first state whose picture holds `p` (window coordinates), or -1.
    int state_at(Point p) const;

    void on_value_changed() override { invalidate_self(); }
    void on_hide() override;
    std::int32_t on_redraw(Redraw& m) override;
    std::int32_t on_mouse_click(MouseClick& m) override;
    std::int32_t on_mouse_capture_lost(MouseCaptureLost& m) override;
    std::int32_t on_show_object(ShowObject&) override { return 0; }

protected:
    void drop_requests() override { captured_ = false; }

private:
    std::vector<PictureItem> states_;
    PictureItem background_, overlay_;
    unsigned layer_mask_ = 0x3;
    bool captured_ = false;
};

}  // namespace skinui
