/*
 * Connects the widget tree to a window. It holds two roots that it does not own, a tile buffer, a
 * text editor, a menu, and two timer tables keyed by id: timers_ names the node that asked for
 * each timer, and schedule_ holds its period and next due time. paint_tiles splits an update into
 * tile-sized pieces, lets each root draw into the one tile buffer, and blits each piece.
 * handle_common_request carries out the timer, text and menu requests, and notify_timer hands a
 * tick to its owner. forget_node and end_requests clear these tables, for one node or for all.
 */
#include "skinui/window_interface.h"

#include "skinui/menu.h"
#include "skinui/messages.h"
#include "skinui/rendering_buffer.h"
#include "skinui/sp_tree_node.h"
#include "sys/clock.h"

#include <algorithm>

namespace skinui {

WindowInterface::WindowInterface(std::int32_t width, std::int32_t height,
                                 std::unique_ptr<RenderingBufferInterface> tile,
                                 std::unique_ptr<TextLineEditorInterface> editor, std::unique_ptr<Menu> menu)
    : asked_size_{width, height}, size_{width, height}, tile_(std::move(tile)), editor_(std::move(editor)),
      menu_(std::move(menu))
{
}

WindowInterface::~WindowInterface()
{
    // Roots are detached and told to leave the window without any message being sent.
    for (SPTreeNodeInterface* root : {background_root_, control_root_}) {
        if (root != nullptr) {
            root->set_parent(nullptr);
            root->leave_window();
        }
    }
}

void WindowInterface::set_roots(SPTreeNodeInterface* background, SPTreeNodeInterface* controls)
{
    for (SPTreeNodeInterface* old : {background_root_, control_root_}) {
        // A previous root that is not passed again loses its parent; one that is passed again
        // keeps it.
        if (old != nullptr && old != background && old != controls) {
            old->set_parent(nullptr);
        }
    }
    background_root_ = background;
    control_root_ = controls;
    if (background != nullptr) {
        background->set_parent(this);
    }
    if (controls != nullptr) {
        controls->set_parent(this);
    }
}

double WindowInterface::now_s() const { return sys::get_time_s(); }

MessageHandlerInterface* WindowInterface::timer_node(std::int32_t id) const
{
    auto it = timers_.find(id);
    return it != timers_.end() ? it->second : nullptr;
}

std::vector<Rect> WindowInterface::tiles_for(const Rect& update) const
{
    std::vector<Rect> tiles;
    // The update is cut to the window; an empty area or a tile buffer with no size gives no tiles.
    const Rect area = update.intersect(Rect{0, 0, size_.width, size_.height});
    const std::int32_t tw = tile_->width();
    const std::int32_t th = tile_->height();
    if (area.empty() || tw <= 0 || th <= 0) {
        return tiles;
    }
    // For example, an area of 100x50 with 64x32 tiles gives (0,0,64,32), (64,0,100,32),
    // (0,32,64,50) and (64,32,100,50).
    for (std::int32_t y = area.y0; y < area.y1; y += th) {
        for (std::int32_t x = area.x0; x < area.x1; x += tw) {
            tiles.push_back({x, y, std::min(x + tw, area.x1), std::min(y + th, area.y1)});
        }
    }
    return tiles;
}

std::size_t WindowInterface::paint_tiles(const Rect& update)
{
    const std::vector<Rect> tiles = tiles_for(update);
    for (const Rect& t : tiles) {
        // Every tile reuses the same buffer; the background root draws first, so controls paint
        // over it.
        Redraw redraw(t, *tile_);
        if (background_root_ != nullptr) {
            background_root_->handle_message(redraw);
        }
        if (control_root_ != nullptr) {
            control_root_->handle_message(redraw);
        }
        tile_->blit(Point{t.x0, t.y0}, Size{t.width(), t.height()});
    }
    painted_tiles_ += tiles.size();
    return tiles.size();
}

void WindowInterface::show_roots(std::uint8_t show)
{
    ShowObject msg(show);
    if (background_root_ != nullptr) {
        background_root_->handle_message(msg);
    }
    if (control_root_ != nullptr) {
        control_root_->handle_message(msg);
    }
}

void WindowInterface::forget_node(const MessageHandlerInterface* node)
{
    // The node's timers go first; the second pass then drops the schedule entries whose ids no
    // longer have a timer, so the order matters.
    std::erase_if(timers_, [node](const auto& entry) { return entry.second == node; });
    std::erase_if(schedule_, [this](const auto& entry) { return timers_.count(entry.first) == 0; });
    if (menu_requester_ == node) {
        menu_->close();
        menu_requester_ = nullptr;
    }
    // The root pointers are cleared so that no later message goes to a forgotten root.
    if (node == background_root_) {
        background_root_ = nullptr;
    }
    if (node == control_root_) {
        control_root_ = nullptr;
    }
}

std::int32_t WindowInterface::notify_timer(std::int32_t id, double time_s)
{
    MessageHandlerInterface* node = timer_node(id);
    if (node == nullptr) {
        // An unknown id, for example one already cleared, gets -1.
        return -1;
    }
    Notify notify(id, time_s);
    return node->handle_message(notify);
}

void WindowInterface::end_requests()
{
    timers_.clear();
    schedule_.clear();
    editor_->close();
    menu_->close();
    menu_requester_ = nullptr;
}

bool WindowInterface::handle_common_request(MessageInterface& msg, std::int64_t now_ms, std::int32_t& result)
{
    // Every recognised request that does not succeed answers -1.
    result = -1;
    if (auto* m = dynamic_cast<SetTimer*>(&msg)) {
        if (m->id != 0 && m->requester != nullptr) {
            // The period is rounded to milliseconds with a minimum of 1: 0.03 s gives 30, 0.0004 s
            // gives 1. Reusing an id replaces both its owner and its schedule, and the first tick
            // falls one period after now.
            const std::int64_t period = std::max(1, nearest_to_int(static_cast<double>(m->period_s) * 1000.0));
            timers_[m->id] = m->requester;
            schedule_[m->id] = TimerSchedule{period, now_ms + period};
            result = 0;
        }
    } else if (auto* m = dynamic_cast<ClearTimer*>(&msg)) {
        // The schedule entry is erased even when the id was unknown.
        const bool known = timers_.erase(m->id) != 0;
        schedule_.erase(m->id);
        result = known ? 0 : -1;
    } else if (auto* m = dynamic_cast<TextInputRequest*>(&msg)) {
        // Any open editor is closed first, so only one request is edited at a time.
        editor_->close();
        result = editor_->open(*m);
    } else if (dynamic_cast<TextInputStop*>(&msg) != nullptr) {
        result = editor_->close();
    } else if (auto* m = dynamic_cast<MenuRequest*>(&msg)) {
        if (m->tree != nullptr && menu_->show(*m->tree, Point{m->x, m->y}) == 0) {
            // The requester is recorded only for a menu that was shown, so forget_node can close
            // it later.
            menu_requester_ = m->requester;
            result = 0;
        }
    } else if (dynamic_cast<MenuStop*>(&msg) != nullptr) {
        menu_->close();
        menu_requester_ = nullptr;
        result = 0;
    } else {
        // False leaves the message to the window's own handling.
        return false;
    }
    return true;
}

}  // namespace skinui
