#pragma once
// The root of the widget tree: the window that turns system events into down messages and
// carries out the up messages (repaint, capture, timers, text entry, menus). It paints
// through a small rendering buffer, tile by tile. Implementations: the platform window
// and WindowOffscreen. Editor's window thread only.

#include "skinui/geometry.h"
#include "skinui/message_handler_interface.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace skinui {

class Menu;
class RenderingBufferInterface;
class SPTreeNodeInterface;
class TextInputRequest;

// The one-line text editor a window opens over a text box.
class TextLineEditorInterface {
public:
    virtual ~TextLineEditorInterface() = default;
    // Opens the editor for `request` (closing a previous one). Answers 0 or -1.
    virtual std::int32_t open(const TextInputRequest& request) = 0;
    // Closes it without a result. Answers 0, or -1 when it was not open.
    virtual std::int32_t close() = 0;
    virtual bool is_open() const = 0;
};

class WindowInterface : public MessageHandlerInterface {
public:
    // Takes ownership of the rendering buffer (the tile), the text editor and the menu.
    WindowInterface(std::int32_t width, std::int32_t height, std::unique_ptr<RenderingBufferInterface> tile,
                    std::unique_ptr<TextLineEditorInterface> editor, std::unique_ptr<Menu> menu);
    // Lets go of the roots (which may outlive the window) without messaging them; the
    // controls below drop what they held of this window.
    ~WindowInterface() override;

    // Opens the window inside `parent` (a system handle, or null off-screen); 0 when open
    // (also when it was open already), -1 on failure. Shows both roots.
    virtual std::int32_t open(void* parent) = 0;
    // Hides the roots, stops this window's timers and closes it.
    virtual std::int32_t close() = 0;
    virtual std::int32_t resize(std::int32_t width, std::int32_t height) = 0;
    // The host's regular idle call. Windows whose system delivers nothing by itself (X11)
    // read their events, fire their timers and paint here; the others have nothing to do.
    virtual void idle() {}

    // The two roots (not owned): backgrounds are drawn first, then controls. Their up
    // messages come to this window.
    void set_roots(SPTreeNodeInterface* background, SPTreeNodeInterface* controls);
    SPTreeNodeInterface* get_background_root() const { return background_root_; }
    SPTreeNodeInterface* get_control_root() const { return control_root_; }

    // The window's clock in seconds, which its controls time their animations with (the
    // window answers their TimeQuery with it): the system millisecond clock x 0.001.
    // Each window has its own, so windows may come and go in any order.
    virtual double now_s() const;

    Size get_size() const { return size_; }
    Size get_asked_size() const { return asked_size_; }
    RenderingBufferInterface& get_tile_buffer() { return *tile_; }
    TextLineEditorInterface& get_text_editor() { return *editor_; }
    Menu& get_menu() { return *menu_; }
    // The node that asked for toolkit timer `id`, or null.
    MessageHandlerInterface* timer_node(std::int32_t id) const;
    std::size_t timer_count() const { return timers_.size(); }

    // The tiles (window coordinates) that cover `update` cut to the window, row by row
    // from the top-left, each at most the tile buffer's size.
    std::vector<Rect> tiles_for(const Rect& update) const;
    // How many tiles the window has painted since it was made (a count of its drawing
    // work, for measurements).
    std::size_t painted_tiles() const { return painted_tiles_; }

protected:
    // Paints `update`: for each tile a Redraw to the background root, then to the control
    // root, then blit to the tile's place. Answers the number of tiles.
    std::size_t paint_tiles(const Rect& update);
    // Sends ShowObject(show) to both roots.
    void show_roots(std::uint8_t show);
    // Sends Notify(id, time) to the node that owns the timer; -1 when none.
    std::int32_t notify_timer(std::int32_t id, double time_s);
    // Drops the timers of `node`, its menu and, when it is a root, the root (ForgetNode).
    // Platform windows add their capture, cursor and text editor.
    void forget_node(const MessageHandlerInterface* node);
    // Stops every timer and closes the text editor and the menu (the window closes).
    void end_requests();
    // The requests every window carries out alike: SetTimer and ClearTimer (scheduled on
    // the window's millisecond clock, now `now_ms`), TextInputRequest and TextInputStop
    // through the text editor, MenuRequest and MenuStop through the menu. True, with the
    // answer in `result`, when `msg` was one of them.
    bool handle_common_request(MessageInterface& msg, std::int64_t now_ms, std::int32_t& result);

    Size asked_size_;
    Size size_;
    SPTreeNodeInterface* background_root_ = nullptr;
    SPTreeNodeInterface* control_root_ = nullptr;
    std::unique_ptr<RenderingBufferInterface> tile_;
    std::unique_ptr<TextLineEditorInterface> editor_;
    std::unique_ptr<Menu> menu_;
    std::map<std::int32_t, MessageHandlerInterface*> timers_;
    // The running timers' periods and next due times, in ms of the window's clock.
    struct TimerSchedule {
        std::int64_t period_ms;
        std::int64_t due_ms;
    };
    std::map<std::int32_t, TimerSchedule> schedule_;
    const MessageHandlerInterface* menu_requester_ = nullptr;
    std::size_t painted_tiles_ = 0;
};

}  // namespace skinui
