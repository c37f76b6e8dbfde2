/*
 * Hosts a toolkit window as a child of a system window supplied by the host. The windows of the
 * module share one static record: the class registration, the count of open windows and the table
 * of system timers. The first open registers the class, and it is unregistered once no window
 * remains. System messages enter through Native::window_proc, which finds the object in the
 * window's user data and passes the message through dispatch to the on_ handlers. Up messages from
 * the roots arrive in handle_message, and input goes to the capturer if there is one, otherwise to
 * the control root.
 */
#include "skinui/window_win32.h"

#include "skinui/menu.h"
#include "skinui/messages.h"
#include "skinui/sp_tree_node.h"
#include "skinui/window_win32_menu.h"
#include "skinui/window_win32_rendering_buffer.h"
#include "skinui/window_win32_text_editor.h"
#include "sys/clock.h"
#include "sys/debug_out.h"
#include "sys/error_text.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <deque>

namespace skinui {

// Static entry points for the system callbacks, nested in the class so that they can reach its
// private members.
struct WindowWin32::Native {
    static LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
    static void CALLBACK timer_proc(HWND hwnd, UINT msg, UINT_PTR system_id, DWORD time);
    static LRESULT dispatch(WindowWin32& window, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
};

namespace {

// What the module shares between its windows (hosts load many instances into one process).
struct TimerEntry {
    // Maps the system's id of a thread timer made with no window to the toolkit id and the window
    // to notify. timer_proc is given only the system id.
    UINT_PTR system_id;
    std::int32_t toolkit_id;
    WindowWin32* window;
    std::int32_t period_ms;
};

// One record per loaded module. open_windows counts windows that were created and are not yet
// destroyed.
struct ModuleWindows {
    bool registered = false;
    int open_windows = 0;
    std::deque<TimerEntry> timers;
};

ModuleWindows& module_windows()
{
    static ModuleWindows state;
    return state;
}

HWND as_hwnd(void* p) { return static_cast<HWND>(p); }

HINSTANCE own_instance() { return static_cast<HINSTANCE>(WindowWin32::module_instance()); }

void log_system_error(const char* what)
{
    // The error code is read first, before debug output can change it.
    const DWORD code = ::GetLastError();
    sys::debug_out(what);
    char text[sys::k_error_text_size];
    sys::format_error_text(code, text, sizeof text);  // also to the debugger output
}

void unregister_class_when_unused()
{
    ModuleWindows& m = module_windows();
    // Only when the module has no window left. On failure the class still counts as registered,
    // and a later call tries again.
    if (m.registered && m.open_windows == 0) {
        if (::UnregisterClassA(WindowWin32::class_name().c_str(), own_instance())) {
            m.registered = false;
        } else {
            log_system_error("skinui::WindowWin32 : Cannot unregister the window class.\n");
        }
    }
}

// Signed 16-bit halves of a message's position word.
Point point_of(std::intptr_t position)
{
    // Signed halves keep positions left of or above the window negative, as happens during a
    // capture: a low word of 0xFFFF is x -1.
    return {static_cast<std::int16_t>(position & 0xFFFF), static_cast<std::int16_t>((position >> 16) & 0xFFFF)};
}

// The toolkit's modifier bits from a mouse message's key flags (MK_SHIFT 4, MK_CONTROL 8).
int modifier_bits(std::uint32_t flags)
{
    // Shift maps to 2 and control to 1. Flags 4 give (0 + 4) >> 1 = 2, flags 8 give (2 + 0) >> 1 =
    // 1, and both together give 3.
    return static_cast<int>((((flags >> 2) & 2) + (flags & 4)) >> 1);
}

}  // namespace

void* WindowWin32::module_instance()
{
    // Finds the module that holds window_proc, so a library gets its own instance rather than the
    // host's. The reference count is left unchanged, so there is nothing to free, and the answer
    // stays null if the lookup fails.
    HMODULE module = nullptr;
    ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCSTR>(&Native::window_proc), &module);
    return module;
}

const std::string& WindowWin32::class_name()
{
    // Built once. The low 32 bits of window_proc's address are part of the name, so copies of the
    // module loaded at different addresses register distinct classes.
    static const std::string name = [] {
        char text[40];
        std::snprintf(text, sizeof text, "TessarineAudioPlugin%08X",
                      static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&Native::window_proc)));
        return std::string(text);
    }();
    return name;
}

bool WindowWin32::class_registered() { return module_windows().registered; }
int WindowWin32::open_window_count() { return module_windows().open_windows; }
std::size_t WindowWin32::timer_table_size() { return module_windows().timers.size(); }

std::int32_t WindowWin32::system_timer_period_ms(std::int32_t id)
{
    // Searches the timers of every window and answers the period of the first match.
    for (const TimerEntry& e : module_windows().timers) {
        if (e.toolkit_id == id) {
            return e.period_ms;
        }
    }
    return -1;
}

WindowWin32::WindowWin32(std::int32_t width, std::int32_t height)
    : WindowInterface(width, height, std::make_unique<RenderingBufferWin32>(k_tile_size, k_tile_size), nullptr,
                      nullptr)
{
    // The editor and menu are made in the body because they take the finished window.
    editor_ = std::make_unique<TextLineEditorWin32>(*this);
    menu_ = std::make_unique<MenuWin32>(*this);
}

WindowWin32::~WindowWin32()
{
    shut();
    unregister_class_when_unused();
}

RenderingBufferWin32& WindowWin32::tile() { return static_cast<RenderingBufferWin32&>(*tile_); }
TextLineEditorWin32& WindowWin32::text_editor() { return static_cast<TextLineEditorWin32&>(*editor_); }

std::int32_t WindowWin32::open(void* parent)
{
    if (hwnd_ != nullptr) {
        return 0;
    }
    // Refused without a parent, with an empty size, or when the tile has no pixels.
    if (parent == nullptr || size_.width <= 0 || size_.height <= 0 || tile().get_pixels() == nullptr) {
        return -1;
    }
    // open_ without hwnd_ means on_destroy has already run, so shut resets the state before a new
    // window is made.
    if (open_) {
        shut();  // the host destroyed its window without closing the editor first
    }
    ModuleWindows& m = module_windows();
    const HINSTANCE instance = own_instance();
    // Registered once for the module and shared by all its windows.
    if (!m.registered) {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof(wc);
        wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
        wc.lpfnWndProc = &Native::window_proc;
        wc.hInstance = instance;
        wc.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        wc.hbrBackground = nullptr;  // every pixel is painted
        wc.lpszClassName = class_name().c_str();
        if (::RegisterClassExA(&wc) == 0) {
            log_system_error("skinui::WindowWin32::open() : Cannot register the window class.\n");
            return -1;
        }
        m.registered = true;
    }
    // The window procedure learns of the object from the creation data (WM_NCCREATE).
    const HWND hwnd = ::CreateWindowExA(0, class_name().c_str(), "Tessarine Audio Plug-in", WS_CHILD | WS_VISIBLE, 0, 0,
                                        size_.width, size_.height, as_hwnd(parent), nullptr, instance, this);
    if (hwnd == nullptr) {
        log_system_error("skinui::WindowWin32::open() : Cannot create the window.\n");
        // hwnd_ stays null, and the class is removed if no other window uses it.
        hwnd_ = nullptr;
        unregister_class_when_unused();
        return -1;
    }
    hwnd_ = hwnd;
    parent_ = parent;
    open_ = true;
    // Counted here and uncounted in on_destroy.
    ++m.open_windows;
    show_roots(1);
    return 0;
}

std::int32_t WindowWin32::close()
{
    if (!open_) {
        return 0;
    }
    show_roots(0);
    shut();
    return 0;
}

void WindowWin32::shut()
{
    // Order: requests end, this window's timers are killed, the capture is released while the
    // window still exists, the cursor is shown, then the window is destroyed and the class removed
    // if it was the last.
    end_requests();
    drop_unmapped_timers();
    if (capturer_ != nullptr) {
        capturer_ = nullptr;  // first: the capture's end is then no loss to report
        if (hwnd_ != nullptr && ::GetCapture() == as_hwnd(hwnd_)) {
            ::ReleaseCapture();
        }
    }
    show_cursor();
    if (hwnd_ != nullptr) {
        ::DestroyWindow(as_hwnd(hwnd_));  // WM_DESTROY counts it closed
    }
    hwnd_ = nullptr;
    parent_ = nullptr;
    open_ = false;
    unregister_class_when_unused();
}

std::int32_t WindowWin32::resize(std::int32_t width, std::int32_t height)
{
    asked_size_ = size_ = {width, height};
    // The window sits at the parent's origin, and the whole area is invalidated without erasing,
    // since on_paint covers every pixel.
    if (hwnd_ != nullptr) {
        ::MoveWindow(as_hwnd(hwnd_), 0, 0, width, height, TRUE);
        ::InvalidateRect(as_hwnd(hwnd_), nullptr, FALSE);
    }
    return 0;
}

// ---------------------------------------------------------------------------- up messages

std::int32_t WindowWin32::handle_message(MessageInterface& msg)
{
    if (auto* m = dynamic_cast<TimeQuery*>(&msg)) {
        m->time_s = now_s();
        return 0;
    }
    if (auto* m = dynamic_cast<ForgetNode*>(&msg)) {
        forget_node(m->node);
        // Kills this window's timers whose ids forget_node has left unmapped.
        drop_unmapped_timers();
        if (capturer_ != nullptr && capturer_ == m->node) {
            capturer_ = nullptr;
            // The system capture is released only while this window holds it.
            if (hwnd_ != nullptr && ::GetCapture() == as_hwnd(hwnd_)) {
                ::ReleaseCapture();
            }
            show_cursor();
        }
        if (text_editor().requester() == m->node) {
            editor_->close();
        }
        return 0;
    }
    // Every request below needs the system window.
    if (hwnd_ == nullptr) {
        return -1;
    }
    if (auto* m = dynamic_cast<Invalidate*>(&msg)) {
        const Rect r = m->rect.intersect({0, 0, size_.width, size_.height});
        if (!r.empty()) {
            const RECT area{r.x0, r.y0, r.x1, r.y1};
            ::InvalidateRect(as_hwnd(hwnd_), &area, FALSE);
        }
        return 0;
    }
    if (auto* m = dynamic_cast<MouseCapture*>(&msg)) {
        return capture(m->requester, m->mode);
    }
    if (auto* m = dynamic_cast<MouseRelease*>(&msg)) {
        return release(m->requester, m->cursor);
    }
    if (auto* m = dynamic_cast<SetTimer*>(&msg)) {
        return set_system_timer(m->id, m->requester, m->period_s);
    }
    if (auto* m = dynamic_cast<ClearTimer*>(&msg)) {
        return clear_system_timer(m->id);
    }
    if (auto* m = dynamic_cast<MenuRequest*>(&msg)) {
        // The pop-up menu runs its own message loop: it has closed when show returns.
        if (m->tree == nullptr) {
            return -1;
        }
        menu_requester_ = m->requester;
        const int result = menu_->show(*m->tree, Point{m->x, m->y});
        // Cleared only if it still names this requester; a value set while the menu ran is kept.
        if (menu_requester_ == m->requester) {
            menu_requester_ = nullptr;
        }
        return result;
    }
    // Uses the system clock in milliseconds.
    if (std::int32_t result = -1; handle_common_request(msg, sys::get_time_ms(), result)) {
        return result;
    }
    return -1;
}

std::int32_t WindowWin32::set_system_timer(std::int32_t id, MessageHandlerInterface* requester, float period_s)
{
    if (id == 0 || requester == nullptr) {
        return -1;
    }
    // Seconds round to whole milliseconds, and negatives become 0. Example: 0.0333 s gives 33 ms.
    const std::int32_t period_ms = std::max(0, nearest_to_int(static_cast<double>(period_s) * 1000.0));
    // A thread timer with no window: the system picks the id, and timer_proc maps it back through
    // the module table.
    const UINT_PTR system_id = ::SetTimer(nullptr, 0, static_cast<UINT>(period_ms), &Native::timer_proc);
    if (system_id == 0) {
        log_system_error("skinui::WindowWin32 : Cannot create a timer.\n");
        return -1;
    }
    timers_[id] = requester;
    module_windows().timers.push_back({system_id, id, this, period_ms});
    return 0;
}

std::int32_t WindowWin32::clear_system_timer(std::int32_t id)
{
    auto& table = module_windows().timers;
    // Searches across the module's windows. The timer is killed only while its window still maps
    // the id, but the table entry is erased either way; an unknown id answers -1.
    const auto it = std::find_if(table.begin(), table.end(), [id](const TimerEntry& e) { return e.toolkit_id == id; });
    if (it == table.end()) {
        return -1;
    }
    if (it->window->timers_.erase(id) != 0) {
        ::KillTimer(nullptr, it->system_id);
    }
    table.erase(it);
    return 0;
}

void WindowWin32::drop_unmapped_timers()
{
    auto& table = module_windows().timers;
    std::erase_if(table, [this](const TimerEntry& e) {
        // Only this window's entries that have no mapping in timers_ are killed and erased; other
        // windows are untouched.
        if (e.window != this || timers_.count(e.toolkit_id) != 0) {
            return false;
        }
        ::KillTimer(nullptr, e.system_id);
        return true;
    });
}

void CALLBACK WindowWin32::Native::timer_proc(HWND, UINT, UINT_PTR system_id, DWORD)
{
    const auto& table = module_windows().timers;
    const auto it = std::find_if(table.begin(), table.end(),
                                 [system_id](const TimerEntry& e) { return e.system_id == system_id; });
    // A tick for a timer that is no longer in the table is ignored.
    if (it == table.end()) {
        return;
    }
    // The window and id are copied out first, because the handler may clear timers and erase the
    // entry that `it` points to.
    WindowWin32* window = it->window;
    const std::int32_t id = it->toolkit_id;
    // Exceptions stop here for the same reason as in window_proc.
    try {
        window->notify_timer(id, window->now_s());
    } catch (...) {
        sys::debug_out("skinui::WindowWin32 : A timer's handler failed.\n");
    }
}

std::int32_t WindowWin32::capture(MessageHandlerInterface* requester, int mode)
{
    const HWND hwnd = as_hwnd(hwnd_);
    if (requester == nullptr) {
        return -1;
    }
    ::SetCapture(hwnd);
    // SetCapture may not take the capture, so success is checked by asking who holds it.
    if (::GetCapture() != hwnd) {
        return -1;
    }
    // The capturing thread is recorded, and release refuses calls from any other thread.
    capture_thread_ = ::GetCurrentThreadId();
    capturer_ = requester;
    capture_mode_ = mode;
    if (mode != MouseCapture::ordinary) {
        // The cursor is hidden once, however many captures follow, so the system's show count
        // stays balanced with show_cursor.
        if (!cursor_hidden_) {
            ::ShowCursor(FALSE);
            cursor_hidden_ = true;
        }
        // The start time holds back the first warp until k_warp_delay_ms has passed, and the last
        // warp time spaces out later ones.
        capture_start_ms_ = last_warp_ms_ = sys::get_time_ms();
    }
    POINT p{};
    ::GetCursorPos(&p);
    ::ScreenToClient(hwnd, &p);
    // Warps bring the pointer back to anchor_, and deltas count from previous_; both start at the
    // pointer's client position.
    anchor_ = previous_ = Point{p.x, p.y};
    return 0;
}

std::int32_t WindowWin32::release(MessageHandlerInterface* requester, Point cursor)
{
    if (capturer_ == nullptr || requester != capturer_ || ::GetCurrentThreadId() != capture_thread_) {
        return -1;
    }
    // Before k_warp_delay_ms no warp has moved the pointer, so it stays where the user put it.
    // After that, it is placed at the requested client point.
    if (capture_mode_ == MouseCapture::relative && sys::get_time_ms() - capture_start_ms_ >= k_warp_delay_ms) {
        POINT p{cursor.x, cursor.y};
        ::ClientToScreen(as_hwnd(hwnd_), &p);
        ::SetCursorPos(p.x, p.y);
    }
    capturer_ = nullptr;  // first: the capture's end is then no loss to report
    show_cursor();
    // Answers -1 when the system refuses the release.
    return ::ReleaseCapture() ? 0 : -1;
}

void WindowWin32::show_cursor()
{
    // Pairs with the single ShowCursor(FALSE) in capture.
    if (cursor_hidden_) {
        ::ShowCursor(TRUE);
        cursor_hidden_ = false;
    }
}

// ---------------------------------------------------------------------------- system messages

LRESULT CALLBACK WindowWin32::Native::window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
    // WM_NCCREATE arrives during CreateWindowExA, before it returns, and the object passed there
    // is stored in the user data. Messages that come before it go to the default procedure.
    if (msg == WM_NCCREATE) {
        auto* window = static_cast<WindowWin32*>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams);
        ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    }
    auto* window = reinterpret_cast<WindowWin32*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (window == nullptr) {
        return ::DefWindowProcA(hwnd, msg, wparam, lparam);
    }
    // A fault in a handler must not unwind through the system's frames into the host.
    try {
        return dispatch(*window, hwnd, msg, wparam, lparam);
    } catch (...) {
        sys::debug_out("skinui::WindowWin32 : A message handler failed.\n");
        return 0;
    }
}

LRESULT WindowWin32::Native::dispatch(WindowWin32& window, HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
    // For mouse messages, the key flags are in wparam's low bits.
    const auto flags = static_cast<std::uint32_t>(wparam);
    switch (msg) {
    case WM_MOUSEMOVE:
        window.on_move(static_cast<std::intptr_t>(lparam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        window.on_click(flags, static_cast<std::intptr_t>(lparam), 0);
        return 0;
    case WM_LBUTTONDBLCLK:
        // Double clicks name their button, while plain presses and releases pass 0.
        window.on_click(flags, static_cast<std::intptr_t>(lparam), MouseClick::left);
        return 0;
    case WM_RBUTTONDBLCLK:
        window.on_click(flags, static_cast<std::intptr_t>(lparam), MouseClick::right);
        return 0;
    case WM_MBUTTONDBLCLK:
        window.on_click(flags, static_cast<std::intptr_t>(lparam), MouseClick::middle);
        return 0;
    case WM_MOUSEWHEEL:
        window.on_wheel(flags, static_cast<std::intptr_t>(lparam));
        return 0;
    case WM_CAPTURECHANGED:
        // lparam names the window that gains the capture; when that is this window, no capture was
        // lost.
        if (reinterpret_cast<HWND>(lparam) != hwnd) {
            window.on_capture_changed();
        }
        return 0;
    case WM_PAINT:
        window.on_paint();
        return 0;
    case WM_DESTROY:
        window.on_destroy();
        ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        return 0;
    default:
        return ::DefWindowProcA(hwnd, msg, wparam, lparam);
    }
}

void WindowWin32::send_input(MessageInterface& msg)
{
    if (capturer_ != nullptr) {
        capturer_->handle_message(msg);
    } else if (control_root_ != nullptr) {
        control_root_->handle_message(msg);
    }
}

void WindowWin32::on_click(std::uint32_t flags, std::intptr_t position, int double_click)
{
    // Key flags: MK_LBUTTON 1, MK_RBUTTON 2, MK_SHIFT 4, MK_CONTROL 8, MK_MBUTTON 16.
    const int buttons = static_cast<int>(((flags >> 2) & 4) | (flags & 3));
    // Example: flags 17 (left and middle held) give buttons 1 | 4 = 5, and right alone gives 2.
    MouseClick click(point_of(position), buttons, modifier_bits(flags), double_click);
    send_input(click);
}

void WindowWin32::on_wheel(std::uint32_t flags, std::intptr_t screen_position)
{
    // The high word is the turn in 120ths of a notch; finer wheels send parts of one,
    // which add up until they make a whole notch.
    wheel_rest_ += static_cast<std::int16_t>((flags >> 16) & 0xFFFF);
    // Example with a notch of 120: two turns of 60 send nothing and then one step. Division
    // truncates toward zero, so -180 gives -1 step and leaves -60.
    const int steps = wheel_rest_ / k_wheel_notch;
    wheel_rest_ -= steps * k_wheel_notch;
    if (steps == 0) {
        return;
    }
    // Unlike the other mouse messages, the wheel's position is on the screen.
    const Point screen = point_of(screen_position);
    POINT p{screen.x, screen.y};
    ::ScreenToClient(as_hwnd(hwnd_), &p);
    // The low word of wparam holds the key flags, hence the mask.
    MouseWheel wheel({p.x, p.y}, steps, modifier_bits(flags & 0xFFFF));
    send_input(wheel);
}

void WindowWin32::on_move(std::intptr_t position)
{
    const Point p = point_of(position);
    // Outside a relative capture, the absolute position goes through send_input.
    if (capturer_ == nullptr || capture_mode_ != MouseCapture::relative) {
        MouseMove move(p);
        send_input(move);
        return;
    }
    const Point delta{p.x - previous_.x, p.y - previous_.y};
    previous_ = p;
    const std::uint32_t now = sys::get_time_ms();
    // Warps wait k_warp_delay_ms after the capture starts, then come at most once every
    // k_warp_interval_ms.
    if (now - last_warp_ms_ >= k_warp_interval_ms && now - capture_start_ms_ >= k_warp_delay_ms) {
        // Back to the anchor, so that the pointer never runs into the screen's edge. The
        // move the warp itself reports is then no movement.
        previous_ = anchor_;
        POINT screen{anchor_.x, anchor_.y};
        ::ClientToScreen(as_hwnd(hwnd_), &screen);
        ::SetCursorPos(screen.x, screen.y);
        last_warp_ms_ = now;
    }
    // Zero deltas are dropped, including the one that follows a warp.
    if (delta.x == 0 && delta.y == 0) {
        return;
    }
    MouseMove move(delta);
    capturer_->handle_message(move);
}

void WindowWin32::on_capture_changed()
{
    // Another window took the capture. The cursor is shown, and capturer_ is cleared before the
    // capturer is told, so its reaction sees no capture.
    show_cursor();
    if (MessageHandlerInterface* requester = capturer_; requester != nullptr) {
        capturer_ = nullptr;
        MouseCaptureLost lost;
        requester->handle_message(lost);
    }
}

void WindowWin32::on_paint()
{
    const HWND hwnd = as_hwnd(hwnd_);
    PAINTSTRUCT ps{};
    const HDC dc = ::BeginPaint(hwnd, &ps);
    // BeginPaint supplies the update rectangle and validates it; without a device context nothing
    // is painted.
    if (dc == nullptr) {
        return;
    }
    const Rect update{ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom};
    RenderingBufferWin32& buffer = tile();
    // The tile targets this paint's device context only until EndPaint.
    buffer.set_target(dc);
    for (const Rect& t : tiles_for(update)) {
        // Each tile starts black, as off-screen, so that areas without a background match.
        buffer.fill(0);
        paint_tiles(t);
    }
    buffer.set_target(nullptr);
    // The client area beyond the window's size (a host that made its window larger).
    RECT client{};
    ::GetClientRect(hwnd, &client);
    const HBRUSH face = ::GetSysColorBrush(COLOR_3DFACE);
    // Example: size 400 x 300 in a 500 x 350 client gives a right strip of x 400..500 at full
    // height and a lower strip of x 0..400, y 300..350, so the two never overlap.
    if (client.right > size_.width) {
        const RECT right{size_.width, 0, client.right, client.bottom};
        ::FillRect(dc, &right, face);
    }
    if (client.bottom > size_.height) {
        const RECT below{0, size_.height, std::min<LONG>(size_.width, client.right), client.bottom};
        ::FillRect(dc, &below, face);
    }
    ::EndPaint(hwnd, &ps);
}

void WindowWin32::on_destroy()
{
    // Also when the host destroys its window first: the object stays open until close.
    show_cursor();
    capturer_ = nullptr;
    // Cleared so that a later open builds a new window.
    hwnd_ = nullptr;
    ModuleWindows& m = module_windows();
    // Guarded so the count never drops below zero.
    if (m.open_windows > 0) {
        --m.open_windows;
    }
}

}  // namespace skinui
