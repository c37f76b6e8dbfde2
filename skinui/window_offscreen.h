#pragma once
// A window without an operating system, for tests and snapshots: it paints into a frame
// in memory through the 128 x 128 tile, collects invalidated areas, grants mouse captures,
// runs timers on a clock that only moves when told to, and lets the caller play the user
// (clicks, moves, typed text, menu choices). One thread.

#include "skinui/menu.h"
#include "skinui/messages.h"
#include "skinui/rendering_buffer.h"
#include "skinui/window_interface.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace skinui {

class WindowOffscreen : public WindowInterface {
public:
    static constexpr std::int32_t k_tile_size = 128;

    WindowOffscreen(std::int32_t width, std::int32_t height);
    // Does not message the roots, which may be destroyed before the window.
    ~WindowOffscreen() override;

    std::int32_t open(void* parent = nullptr) override;
    std::int32_t close() override;
    std::int32_t resize(std::int32_t width, std::int32_t height) override;
    bool is_open() const { return open_; }

    // Carries out the up messages that reach the root.
    std::int32_t handle_message(MessageInterface& msg) override;

    // ---- clock and timers
    // The window's own clock: it starts at 1000 s and only advance() moves it.
    double now_s() const override { return static_cast<double>(now_ms_) * 0.001; }
    // Moves the clock forward, firing every timer that falls due on the way (in time
    // order; each Notify carries the time at which it fell due).
    void advance(double seconds);
    // The period in milliseconds of timer `id`, -1 when there is none.
    std::int32_t timer_period_ms(std::int32_t id) const;
    // The ids of the running timers, in increasing order.
    std::vector<std::int32_t> timer_ids() const;
    // How many timer ticks advance() has delivered since the window was made: the work a
    // window does by the clock alone.
    std::size_t timer_ticks() const { return timer_ticks_; }

    // ---- user input (window coordinates)
    void mouse_down(Point p, int button = MouseClick::left, int modifiers = 0);
    void mouse_up(Point p, int button = MouseClick::left, int modifiers = 0);
    // Moves the pointer to `p`. During a relative capture the capturer gets the movement.
    void mouse_move(Point p);
    void mouse_move_by(std::int32_t dx, std::int32_t dy) { mouse_move({cursor_.x + dx, cursor_.y + dy}); }
    // The wheel turns `steps` notches (positive: up) with the pointer at `p`.
    void mouse_wheel(Point p, int steps, int modifiers = 0);
    // The system takes the capture away. A hidden cursor stays hidden until the capturer
    // ends its gesture with MouseRelease (or goes away).
    void lose_capture();
    Point cursor() const { return cursor_; }
    // Whether a capture in mode 1 or 2 has hidden the cursor and nobody showed it again.
    bool cursor_hidden() const { return cursor_owner_ != nullptr; }

    // ---- capture
    MessageHandlerInterface* capturer() const { return capturer_; }
    int capture_mode() const { return capture_mode_; }
    // Refuse the following MouseCapture requests (to test refusals).
    void set_refuse_capture(bool refuse) { refuse_capture_ = refuse; }
    // Where the last release asked the cursor to reappear.
    std::optional<Point> last_release_cursor() const { return release_cursor_; }

    // ---- repainting
    const std::vector<Rect>& invalid_areas() const { return invalid_; }
    // Paints the smallest rectangle holding every invalid area and forgets them. Answers
    // the number of tiles painted.
    std::size_t paint_invalid();
    // Paints `area` now. Answers the number of tiles.
    std::size_t paint(const Rect& area);
    std::size_t paint_all() { return paint({0, 0, size_.width, size_.height}); }
    // The tiles of the latest paint, in the order they were drawn.
    const std::vector<Rect>& last_tiles() const { return last_tiles_; }
    // The window's pixels as painted so far.
    const DefaultRenderingBuffer& frame() const { return frame_; }

    // ---- text entry and menus
    const TextInputRequest* text_request() const;
    // Closes the text editor as the user would (Enter: accepted, Escape: not) and sends
    // TextInputFinished to the requester. -1 when no editor is open.
    std::int32_t finish_text_input(const std::string& text, bool accepted);
    MenuList* shown_menu() const;
    // Chooses item `id` of the shown menu: closes the menu, then calls the item's listener.
    // -1 when no menu is shown or it holds no such item.
    std::int32_t choose_menu_item(std::int32_t id);

private:
    class TileBuffer;
    class TextEditor;
    class MenuService;

    void send_input(MessageInterface& msg);
    // Forgets timers, capture, editor and menu, and counts the window as closed.
    void shut();

    bool open_ = false;
    std::int64_t now_ms_ = 1000000;
    std::size_t timer_ticks_ = 0;
    DefaultRenderingBuffer frame_;
    std::vector<Rect> invalid_;
    std::vector<Rect> last_tiles_;
    MessageHandlerInterface* capturer_ = nullptr;
    int capture_mode_ = 0;
    MessageHandlerInterface* cursor_owner_ = nullptr;  // who hid the cursor
    int cursor_mode_ = 0;
    bool refuse_capture_ = false;
    std::optional<Point> release_cursor_;
    Point cursor_{};
    Point previous_{};  // last reported position during a relative capture
    int buttons_ = 0;
};

}  // namespace skinui
