/*
 * Implements a window that exists only in memory. Painting goes tile by tile through a TileBuffer,
 * which copies each finished tile into frame_. Text entry and menus only record what was asked, so
 * the caller can answer as the user would. Up messages arrive in handle_message, which tracks
 * capture and who hid the cursor. Input from the caller goes to the capturer first, otherwise to
 * the control root, and the clock moves only in advance(), which fires due timers in time order.
 * close and the destructor both end in shut, so they drop requests, capture and cursor ownership
 * the same way.
 */
#include "skinui/window_offscreen.h"

#include "skinui/sp_tree_node.h"

#include <algorithm>
#include <cstring>

namespace skinui {

// The tile: a memory buffer whose blit copies into the window's frame.
class WindowOffscreen::TileBuffer : public DefaultRenderingBuffer {
public:
    // The tile is k_tile_size square. It keeps the window so that blit can reach frame_, which is
    // built before the tile.
    TileBuffer(WindowOffscreen& window) : DefaultRenderingBuffer(k_tile_size, k_tile_size), window_(window) {}

    // Copies the tile's top-left `size` pixels to `dest` in the frame, clipped to the frame.
    // Example: dest (-10, 5), size 128 x 128 and frame 300 x 200 give a target of x 0..118, y
    // 5..133, and each row is read from tile column 10 and tile row y - 5. Answers -1 when nothing
    // lands in the frame or the size exceeds the tile, and 0 otherwise.
    int blit(Point dest, Size size) override
    {
        DefaultRenderingBuffer& frame = window_.frame_;
        const Rect target = Rect{dest.x, dest.y, dest.x + size.width, dest.y + size.height}
                                .intersect({0, 0, frame.width(), frame.height()});
        if (target.empty() || size.width > width() || size.height > height()) {
            return -1;
        }
        for (std::int32_t y = target.y0; y < target.y1; ++y) {
            std::memcpy(&frame.at(target.x0, y), &at(target.x0 - dest.x, y - dest.y),
                        static_cast<std::size_t>(target.width()) * sizeof(Pixel));
        }
        return 0;
    }

private:
    WindowOffscreen& window_;
};

class WindowOffscreen::TextEditor : public TextLineEditorInterface {
public:
    std::int32_t open(const TextInputRequest& request) override
    {
        // A second open replaces the recorded request without closing the first one. The window
        // keeps its own request, built from the three fields.
        request_.emplace(request.requester, request.text, request.geometry);
        return 0;
    }
    std::int32_t close() override
    {
        // Answers -1 when nothing is open, so a second close is reported.
        if (!request_) {
            return -1;
        }
        request_.reset();
        return 0;
    }
    bool is_open() const override { return request_.has_value(); }
    // Null while closed. The pointer leads into request_ and stops being valid at the next open or
    // close.
    const TextInputRequest* request() const { return request_ ? &*request_ : nullptr; }

private:
    std::optional<TextInputRequest> request_;
};

class WindowOffscreen::MenuService : public Menu {
public:
    // Only records the tree and ignores the position. show returns at once, and the menu counts as
    // shown until close or choose_menu_item.
    int show(MenuList& tree, Point) override
    {
        tree_ = &tree;
        return 0;
    }
    void close() override { tree_ = nullptr; }
    MenuList* tree() const { return tree_; }

private:
    MenuList* tree_ = nullptr;
};

// The base gets no tile, because TileBuffer needs the whole window, including frame_, which is
// built after the base.
WindowOffscreen::WindowOffscreen(std::int32_t width, std::int32_t height)
    : WindowInterface(width, height, nullptr, std::make_unique<TextEditor>(), std::make_unique<MenuService>()),
      frame_(width, height)
{
    tile_ = std::make_unique<TileBuffer>(*this);
}

WindowOffscreen::~WindowOffscreen()
{
    // The roots may be gone already (they are not owned): stop without messaging them.
    shut();
}

// Opening twice does no harm, and the parent is ignored. open_ is set before show_roots, so roots
// that message the window during it are answered.
std::int32_t WindowOffscreen::open(void*)
{
    if (open_) {
        return 0;
    }
    open_ = true;
    show_roots(1);
    return 0;
}

std::int32_t WindowOffscreen::close()
{
    if (!open_) {
        return 0;
    }
    // The roots are told they are hidden while they can still reach the window; shut then resets
    // the state.
    show_roots(0);
    shut();
    return 0;
}

void WindowOffscreen::shut()
{
    // Clearing capturer_ and cursor_owner_ sends no MouseCaptureLost, so a reopened window starts
    // with no capture and a visible cursor.
    end_requests();
    capturer_ = nullptr;
    cursor_owner_ = nullptr;
    open_ = false;
}

std::int32_t WindowOffscreen::resize(std::int32_t width, std::int32_t height)
{
    asked_size_ = size_ = {width, height};
    frame_.resize(width, height);
    // The whole new area counts as invalid, so the next paint_invalid repaints all of it.
    invalid_.push_back({0, 0, width, height});
    return 0;
}

std::int32_t WindowOffscreen::handle_message(MessageInterface& msg)
{
    // TimeQuery and ForgetNode are served before the open check, so roots can ask the time or be
    // forgotten while the window is closed.
    if (auto* m = dynamic_cast<TimeQuery*>(&msg)) {
        m->time_s = now_s();  // a closed window keeps its clock
        return 0;
    }
    if (auto* m = dynamic_cast<ForgetNode*>(&msg)) {
        // Drops every reference the window holds to the node: the capture, cursor ownership and
        // any open text request the node made.
        forget_node(m->node);
        if (capturer_ == m->node) {
            capturer_ = nullptr;
        }
        if (cursor_owner_ == m->node) {
            cursor_owner_ = nullptr;  // shown again where it is
        }
        const TextInputRequest* request = text_request();
        if (request != nullptr && request->requester == m->node) {
            editor_->close();
        }
        return 0;
    }
    if (!open_) {
        return -1;
    }
    if (auto* m = dynamic_cast<Invalidate*>(&msg)) {
        // Clipped to the window. Example: (-5, -5, 20, 20) in a 100 x 100 window stores (0, 0, 20,
        // 20), and an area wholly outside stores nothing.
        const Rect r = m->rect.intersect({0, 0, size_.width, size_.height});
        if (!r.empty()) {
            invalid_.push_back(r);
        }
        return 0;
    }
    if (auto* m = dynamic_cast<MouseCapture*>(&msg)) {
        if (refuse_capture_) {
            return -1;
        }
        capturer_ = m->requester;
        capture_mode_ = m->mode;
        // previous_ starts at the current cursor, so the first relative move reports only motion
        // since the capture. An ordinary capture leaves cursor ownership alone; other modes hide
        // the cursor and keep the mode for MouseRelease.
        previous_ = cursor_;
        if (m->mode != MouseCapture::ordinary) {
            cursor_owner_ = m->requester;
            cursor_mode_ = m->mode;
        }
        return 0;
    }
    if (auto* m = dynamic_cast<MouseRelease*>(&msg)) {
        // Also the end of a gesture whose capture was lost: the hidden cursor comes back.
        const bool captures = capturer_ != nullptr && m->requester == capturer_;
        const bool hid_cursor = cursor_owner_ != nullptr && m->requester == cursor_owner_;
        if (!captures && !hid_cursor) {
            return -1;
        }
        if (hid_cursor) {
            // Only a relative capture moves the cursor to the requested point, which
            // last_release_cursor() then answers. Other modes show the cursor where it is.
            if (cursor_mode_ == MouseCapture::relative) {
                release_cursor_ = m->cursor;
                cursor_ = m->cursor;
            }
            cursor_owner_ = nullptr;
        }
        if (captures) {
            capturer_ = nullptr;
        }
        return 0;
    }
    // The remaining requests go to the shared handler, with the window's own clock in
    // milliseconds.
    if (std::int32_t result = -1; handle_common_request(msg, now_ms_, result)) {
        return result;
    }
    return -1;
}

void WindowOffscreen::advance(double seconds)
{
    // Negative durations clamp to zero. Each pass fires the earliest timer due by `end`; on a tie,
    // the first in iteration order wins. Example: at 1000000 ms, advance(0.25) sets end to
    // 1000250, and a timer due at 1000100 with period 100 fires at 1000100 and 1000200 and is left
    // due at 1000300.
    const std::int64_t end = now_ms_ + std::max<std::int64_t>(0, nearest_to_int(seconds * 1000.0));
    for (;;) {
        auto next = schedule_.end();
        for (auto it = schedule_.begin(); it != schedule_.end(); ++it) {
            if (it->second.due_ms <= end && (next == schedule_.end() || it->second.due_ms < next->second.due_ms)) {
                next = it;
            }
        }
        if (next == schedule_.end()) {
            break;
        }
        const std::int32_t id = next->first;
        // The clock is set to the due time before notifying, so handlers that read now_s() see
        // when the timer fell due.
        now_ms_ = next->second.due_ms;
        // The timer is rescheduled before notifying, since the handler may change the schedule.
        next->second.due_ms += next->second.period_ms;
        ++timer_ticks_;
        notify_timer(id, now_s());
    }
    // After the last firing, the clock lands exactly on end.
    now_ms_ = end;
}

std::int32_t WindowOffscreen::timer_period_ms(std::int32_t id) const
{
    auto it = schedule_.find(id);
    return it != schedule_.end() ? static_cast<std::int32_t>(it->second.period_ms) : -1;
}

std::vector<std::int32_t> WindowOffscreen::timer_ids() const
{
    std::vector<std::int32_t> ids;
    for (const auto& entry : schedule_) {
        ids.push_back(entry.first);
    }
    return ids;
}

void WindowOffscreen::send_input(MessageInterface& msg)
{
    // A capturer receives every input, even outside its own area; otherwise the control root
    // dispatches it.
    if (capturer_ != nullptr) {
        capturer_->handle_message(msg);
    } else if (control_root_ != nullptr) {
        control_root_->handle_message(msg);
    }
}

void WindowOffscreen::mouse_down(Point p, int button, int modifiers)
{
    cursor_ = p;
    // buttons_ holds every button still down, so the click carries the state after the change.
    // Pressing right while holding left sends both.
    buttons_ |= button;
    MouseClick click(p, buttons_, modifiers);
    send_input(click);
}

void WindowOffscreen::mouse_wheel(Point p, int steps, int modifiers)
{
    cursor_ = p;
    MouseWheel wheel(p, steps, modifiers);
    send_input(wheel);
}

void WindowOffscreen::mouse_up(Point p, int button, int modifiers)
{
    cursor_ = p;
    // Releasing a button sends the buttons still held, which is none once all are up.
    buttons_ &= ~button;
    MouseClick click(p, buttons_, modifiers);
    send_input(click);
}

void WindowOffscreen::mouse_move(Point p)
{
    cursor_ = p;
    // During a relative capture only the capturer is told, and it gets the difference from the
    // last reported position. Example: from (50, 50), a move to (53, 48) sends (3, -2). A zero
    // difference is still sent.
    if (capturer_ != nullptr && capture_mode_ == MouseCapture::relative) {
        MouseMove move(Point{p.x - previous_.x, p.y - previous_.y});
        previous_ = p;
        capturer_->handle_message(move);
        return;
    }
    MouseMove move(p);
    send_input(move);
}

void WindowOffscreen::lose_capture()
{
    MessageHandlerInterface* requester = capturer_;
    // capturer_ is cleared before notifying, so the handler sees no capture. cursor_owner_ stays,
    // so a hidden cursor stays hidden.
    capturer_ = nullptr;
    if (requester != nullptr) {
        MouseCaptureLost lost;
        requester->handle_message(lost);
    }
}

std::size_t WindowOffscreen::paint(const Rect& area)
{
    // tiles_for splits the area, and that list stays readable through last_tiles(). The method
    // answers the sum of what paint_tiles reports.
    last_tiles_ = tiles_for(area);
    std::size_t count = 0;
    for (const Rect& t : last_tiles_) {
        // Each tile starts black so that areas without a background are reproducible.
        static_cast<TileBuffer&>(*tile_).fill(0);
        count += paint_tiles(t);
    }
    return count;
}

std::size_t WindowOffscreen::paint_invalid()
{
    if (invalid_.empty()) {
        // Cleared so that last_tiles() shows that nothing was painted.
        last_tiles_.clear();
        return 0;
    }
    // The bounding box can cover more than the invalid areas. Example: (0, 0, 10, 10) and (50, 50,
    // 60, 60) repaint (0, 0, 60, 60).
    Rect all = invalid_.front();
    for (const Rect& r : invalid_) {
        all = {std::min(all.x0, r.x0), std::min(all.y0, r.y0), std::max(all.x1, r.x1), std::max(all.y1, r.y1)};
    }
    invalid_.clear();
    return paint(all);
}

const TextInputRequest* WindowOffscreen::text_request() const
{
    // editor_ is the TextEditor that the constructor handed to the base.
    return static_cast<const TextEditor&>(*editor_).request();
}

std::int32_t WindowOffscreen::finish_text_input(const std::string& text, bool accepted)
{
    const TextInputRequest* request = text_request();
    if (request == nullptr) {
        return -1;
    }
    // The requester is read before close(), which resets the request that `request` points into.
    MessageHandlerInterface* requester = request->requester;
    editor_->close();
    TextInputFinished finished(Rect{}, text, accepted);
    // Answers the requester's reply, or -1 when the request named no requester.
    return requester != nullptr ? requester->handle_message(finished) : -1;
}

MenuList* WindowOffscreen::shown_menu() const { return static_cast<const MenuService&>(*menu_).tree(); }

std::int32_t WindowOffscreen::choose_menu_item(std::int32_t id)
{
    MenuList* tree = shown_menu();
    MenuItem* item = tree != nullptr ? tree->find_item(id) : nullptr;
    if (item == nullptr) {
        return -1;
    }
    // The menu is closed and its requester forgotten before the listener runs, so the listener can
    // show a new menu that stays shown.
    menu_->close();
    menu_requester_ = nullptr;
    item->choose();
    return 0;
}

}  // namespace skinui
