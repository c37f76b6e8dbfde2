#pragma once
// The editor's window on X11: a child of the host's window, on a display connection of
// its own (never the host's), so that closing it leaves nothing in the host's
// connection. Xlib has no callbacks into us: the host's idle call (idle) reads the
// pending events, fires the timers that fell due and paints what was invalidated.
// Painting goes through one 128 x 128 image reused tile after tile. The host's
// process-wide X error handler is never replaced. Host's user-interface thread only.

#include "skinui/window_interface.h"

#include <cstdint>
#include <map>
#include <cstddef>
#include <vector>

struct _XDisplay;
union _XEvent;

namespace skinui {

class WindowX11 : public WindowInterface {
public:
    static constexpr std::int32_t k_tile_size = 128;
    // Two presses of one button closer than this in time and distance make a double click.
    static constexpr std::int64_t k_double_click_ms = 500;
    static constexpr std::int32_t k_double_click_distance = 2;

    WindowX11(std::int32_t width, std::int32_t height);
    // Closes the window (without messaging the roots, which may be gone already).
    ~WindowX11() override;

    // `parent` is the host's X window id, passed as a pointer-sized number.
    std::int32_t open(void* parent) override;
    std::int32_t close() override;
    std::int32_t resize(std::int32_t width, std::int32_t height) override;
    std::int32_t handle_message(MessageInterface& msg) override;
    // Handles the pending events, fires the timers that are due, paints what is invalid.
    void idle() override;

    // Waits until the server has carried out every request sent so far (measurements).
    void sync();

    bool is_open() const { return display_ != nullptr; }
    // The window's X id, 0 while closed.
    unsigned long window_id() const { return window_; }

private:
    class TileBuffer;
    class TextEditor;  // window_x11_text_editor.cpp
    class MenuPopup;   // window_x11_menu.cpp

    void handle_event(_XEvent& event);
    // While a dialog program keeps the thread waiting: paints exposed areas and fires the
    // timers of every open window, leaving input for the next idle.
    static void pump_open_windows(void* unused);
    void service_while_modal();
    void on_button(_XEvent& event, bool press);
    void on_motion(_XEvent& event);
    void send_input(MessageInterface& msg);
    void add_invalid(const Rect& r);
    void paint_invalid();
    void fire_timers();
    // Fires the due timers, paints what is invalid and flushes (the window may close meanwhile).
    void fire_timers_and_paint();
    // Copies the top-left `size` of the tile to `dest` in the window.
    int put_tile(Point dest, Size size);
    // An image of the window's visual for up to `width` x `height` pixels; null on failure.
    void* make_image(std::int32_t width, std::int32_t height);
    static void free_image(void* image);
    // Puts `size` pixels of `src` (rows `stride` pixels apart) at `dest` of `drawable`
    // through `image` (from make_image), converted to the window's visual where needed.
    void put_pixels(unsigned long drawable, void* image, const Pixel* src, std::int32_t stride, Point dest,
                    Size size);
    TextEditor& text_editor();
    MenuPopup& menu_popup();
    void hide_cursor();
    void show_cursor();
    void end_grab();
    // Whether the window and all its ancestors are mapped (a round trip to the server).
    bool viewable();
    // Forgets capture, timers and the connection; the server destroys the window, its
    // cursor and its grab with the connection.
    void shut();
    std::int64_t now_ms() const;

    _XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
    unsigned long parent_ = 0;
    void* gc_ = nullptr;        // GC
    void* image_ = nullptr;     // XImage of one tile
    bool direct_copy_ = false;  // images take the tile's 0x00RRGGBB words as they are
    void* visual_ = nullptr;    // the window's Visual, for the pop-up windows and images
    int depth_ = 0;
    unsigned long colormap_ = 0;
    unsigned long blank_cursor_ = 0;
    bool window_gone_ = false;  // destroyed with the host's window

    // The areas to paint at the next idle: apart from each other, at most k_max_areas.
    static constexpr std::size_t k_max_areas = 8;
    std::vector<Rect> invalid_;

    MessageHandlerInterface* capturer_ = nullptr;
    int capture_mode_ = 0;
    bool grabbed_ = false;
    unsigned long grab_serial_ = 0;  // the request that started the current grab
    MessageHandlerInterface* cursor_owner_ = nullptr;  // who hid the cursor
    int cursor_mode_ = 0;
    Point anchor_{};
    Point previous_{};
    Point previous_before_warp_{};
    unsigned long warp_serial_ = 0;
    std::int64_t capture_start_ms_ = 0;
    std::int64_t last_warp_ms_ = 0;

    int buttons_ = 0;
    int last_press_button_ = 0;
    std::int64_t last_press_ms_ = 0;
    Point last_press_{};
    bool last_was_double_ = false;
};

}  // namespace skinui
