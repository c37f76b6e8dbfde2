/*
 * Maps the value to one of n state pictures, where state k stands for value k/(n-1). A press on a
 * state's picture sets that value and holds the mouse capture until the release. A redraw shows
 * the background, then the picture of the nearest state, then the overlay while the enabled look
 * is on.
 */
#include "skinui/switch.h"

#include <algorithm>

namespace skinui {

void Switch::set_layer_picture(unsigned layer_bit, const PictureItem& item)
{
    if (layer_bit == k_layer_background) {
        background_ = item;
    } else if (layer_bit == k_layer_overlay) {
        overlay_ = item;
    }
}

int Switch::shown_state() const
{
    const int n = static_cast<int>(states_.size());
    if (n <= 1) {
        // With no pictures the answer is -1 and nothing is drawn; with one picture it is 0.
        return n - 1;
    }
    // For example, 4 states and value 0.4 give 1.2, which is state 1; the clamp covers values
    // outside 0 to 1.
    return std::clamp(nearest_to_int(value_ * (n - 1)), 0, n - 1);
}

int Switch::state_at(Point p) const
{
    const Point local{p.x - get_abs_position().x, p.y - get_abs_position().y};
    // Where boxes overlap, the first picture in table order wins.
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].box().contains(local)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::int32_t Switch::on_mouse_click(MouseClick& m)
{
    if (m.is_press()) {
        if (captured_) {
            return 0;
        }
        const int state = state_at(m.point);
        if (state < 0) {
            return 0;
        }
        const int n = static_cast<int>(states_.size());
        // For example, 3 states and state 2 give 1.0; a single state always gives 0.
        set_value(n > 1 ? static_cast<double>(state) / (n - 1) : 0.0, k_origin_user);
        MouseCapture capture(this, MouseCapture::ordinary);
        // captured_ is set only when the window accepted, so only then is a release sent.
        captured_ = send_up(capture) == 0;
        return 0;
    }
    // Any other click is treated as the release; a redraw follows either way.
    if (captured_) {
        captured_ = false;
        MouseRelease release(this);
        send_up(release);
    }
    request_redraw();
    return 0;
}

std::int32_t Switch::on_mouse_capture_lost(MouseCaptureLost&)
{
    // The capture is already gone, so no release is sent.
    captured_ = false;
    request_redraw();
    return 0;
}

void Switch::on_hide()
{
    if (captured_) {
        captured_ = false;
        MouseRelease release(this);
        send_up(release);
    }
}

std::int32_t Switch::on_redraw(Redraw& m)
{
    const Point o = get_abs_position();
    if ((layer_mask_ & k_layer_background) != 0) {
        draw_item(background_, m, o);
    }
    const int state = shown_state();
    if (state >= 0) {
        draw_item(states_[static_cast<std::size_t>(state)], m, o);
    }
    if ((layer_mask_ & k_layer_overlay) != 0 && has_enabled_look()) {
        draw_item(overlay_, m, o);
    }
    return 0;
}

}  // namespace skinui
