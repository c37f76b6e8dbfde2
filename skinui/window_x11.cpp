/*
 * Implements the toolkit's editor window on X11 as a child of the host's window, on a display
 * connection of its own, driven by polling. idle drains pending events through handle_event, which
 * offers each event to the text editor and the menu first. It then fires due timers and paints the
 * invalid areas tile by tile through one reused XImage. While the system runs a modal loop, the
 * modal pump services every open window with expose events, timers and painting only. Mouse
 * capture is a pointer grab, with a blank cursor in hidden modes and warps back to an anchor for
 * relative motion.
 */
#include "skinui/window_x11.h"

#include "skinui/window_x11_menu.h"
#include "skinui/window_x11_text_editor.h"
#include "skinui/menu.h"
#include "skinui/messages.h"
#include "skinui/rendering_buffer.h"
#include "skinui/sp_tree_node.h"
#include "skinui/toolkit_globals.h"
#include "sys/dialogs.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace skinui {

namespace {

XImage* as_image(void* p) { return static_cast<XImage*>(p); }
GC as_gc(void* p) { return static_cast<GC>(p); }

// The position of the lowest set bit of a colour mask and the number of its bits.
struct Channel {
    int shift = 0;
    int bits = 0;
};
Channel channel_of(unsigned long mask)
{
    Channel c;
    if (mask == 0) {
        return c;
    }
    // For example, a 16-bit visual's red mask 0xF800 gives shift 11 and 5 bits.
    c.shift = std::countr_zero(mask);
    c.bits = std::popcount(mask);
    return c;
}
unsigned long place(int value8, Channel c)
{
    // Scales an 8-bit value to the channel's width. With 5 bits, 200 >> 3 = 25, which is then
    // moved up by the shift; wider channels shift left instead.
    const unsigned long v = c.bits >= 8 ? static_cast<unsigned long>(value8) << (c.bits - 8)
                                        : static_cast<unsigned long>(value8) >> (8 - c.bits);
    return v << c.shift;
}

// The open windows of the module (user-interface thread), serviced by the modal pump.
std::vector<WindowX11*>& open_windows()
{
    // A function-local static, so the list exists before the first window opens.
    static std::vector<WindowX11*> windows;
    return windows;
}

}  // namespace

// The tile: a memory buffer whose blit puts it into the window through the image.
class WindowX11::TileBuffer : public DefaultRenderingBuffer {
public:
    explicit TileBuffer(WindowX11& window) : DefaultRenderingBuffer(k_tile_size, k_tile_size), window_(window) {}
    int blit(Point dest, Size size) override { return window_.put_tile(dest, size); }

private:
    WindowX11& window_;
};

WindowX11::WindowX11(std::int32_t width, std::int32_t height)
    : WindowInterface(width, height, nullptr, nullptr, nullptr)
{
    tile_ = std::make_unique<TileBuffer>(*this);
    editor_ = std::make_unique<TextEditor>(*this);
    menu_ = std::make_unique<MenuPopup>(*this);
}

WindowX11::TextEditor& WindowX11::text_editor() { return static_cast<TextEditor&>(*editor_); }
WindowX11::MenuPopup& WindowX11::menu_popup() { return static_cast<MenuPopup&>(*menu_); }

WindowX11::~WindowX11() { shut(); }

std::int64_t WindowX11::now_ms() const { return static_cast<std::int64_t>(std::llround(now_s() * 1000.0)); }

std::int32_t WindowX11::open(void* parent)
{
    // Already open: nothing to do, and this counts as success.
    if (display_ != nullptr) {
        return 0;
    }
    // parent is the host's X window id passed as a pointer. An id of 0 or a non-positive size
    // fails before any connection is made.
    const auto parent_id = static_cast<Window>(reinterpret_cast<std::uintptr_t>(parent));
    if (parent_id == 0 || size_.width <= 0 || size_.height <= 0) {
        return -1;
    }
    // A separate connection to the display named by the environment; the window's events are read
    // from it here.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return -1;
    }
    XSetWindowAttributes attributes{};
    // StructureNotifyMask brings the DestroyNotify when the host destroys its window together with
    // ours. A None background keeps the server from clearing areas before they are painted.
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            StructureNotifyMask | EnterWindowMask | LeaveWindowMask;
    attributes.background_pixmap = None;
    const Window window =
        XCreateWindow(display, parent_id, 0, 0, static_cast<unsigned>(size_.width), static_cast<unsigned>(size_.height),
                      0, CopyFromParent, InputOutput, CopyFromParent, CWEventMask | CWBackPixmap, &attributes);
    // The created window's visual, depth and colormap decide the image format.
    XWindowAttributes info{};
    if (window == 0 || XGetWindowAttributes(display, window, &info) == 0) {
        XCloseDisplay(display);
        return -1;
    }
    display_ = display;
    window_ = window;
    visual_ = info.visual;
    depth_ = info.depth;
    colormap_ = info.colormap;
    // One tile image, reused for every tile.
    XImage* image = static_cast<XImage*>(make_image(k_tile_size, k_tile_size));
    if (image == nullptr) {
        display_ = nullptr;
        window_ = 0;
        XCloseDisplay(display);
        return -1;
    }
    // direct_copy_ holds when the image pixels are 32-bit 0x00RRGGBB words in the machine's byte
    // order, so rows can be copied without conversion.
    const bool native_order = (image->byte_order == LSBFirst) == (std::endian::native == std::endian::little);
    direct_copy_ = info.visual->c_class == TrueColor && image->bits_per_pixel == 32 && native_order &&
                   image->red_mask == 0xFF0000 && image->green_mask == 0x00FF00 && image->blue_mask == 0x0000FF;

    // An empty 1 x 1 bitmap is the hidden cursor.
    static const char empty[1] = {0};
    const Pixmap bitmap = XCreateBitmapFromData(display, window, empty, 1, 1);
    XColor black{};
    blank_cursor_ = XCreatePixmapCursor(display, bitmap, bitmap, &black, &black, 0, 0);
    XFreePixmap(display, bitmap);

    parent_ = parent_id;
    window_gone_ = false;
    image_ = image;
    gc_ = XCreateGC(display, window, 0, nullptr);
    XMapWindow(display, window);
    XFlush(display);
    // The whole window starts invalid, so the first service paints all of it.
    invalid_.assign(1, Rect{0, 0, size_.width, size_.height});
    // The first open window installs the modal pump; shut removes it with the last one.
    if (open_windows().empty()) {
        sys::set_modal_pump(&WindowX11::pump_open_windows, nullptr);
    }
    open_windows().push_back(this);
    show_roots(1);
    return 0;
}

std::int32_t WindowX11::close()
{
    if (display_ == nullptr) {
        return 0;
    }
    // close tells the roots before shut; the destructor calls only shut.
    show_roots(0);
    shut();
    return 0;
}

void WindowX11::shut()
{
    // The request and capture state is reset even when the display is already closed, so shut may
    // run twice.
    end_requests();
    capturer_ = nullptr;
    cursor_owner_ = nullptr;
    grabbed_ = false;
    buttons_ = 0;
    last_press_button_ = 0;
    invalid_.clear();
    if (display_ == nullptr) {
        return;
    }
    auto& windows = open_windows();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
    if (windows.empty()) {
        sys::set_modal_pump(nullptr, nullptr);
    }
    free_image(image_);
    image_ = nullptr;
    if (gc_ != nullptr) {
        XFreeGC(display_, as_gc(gc_));
        gc_ = nullptr;
    }
    // Destroying the window ends its grab; when the host destroyed its own window first,
    // ours went with it and is not named again (it would raise an error).
    if (!window_gone_) {
        XUngrabPointer(display_, CurrentTime);
        XDestroyWindow(display_, window_);
    }
    XFreeCursor(display_, blank_cursor_);
    // Waits for the server to process the requests above before the connection closes.
    XSync(display_, False);
    XCloseDisplay(display_);
    display_ = nullptr;
    window_ = 0;
    parent_ = 0;
    blank_cursor_ = 0;
}

std::int32_t WindowX11::resize(std::int32_t width, std::int32_t height)
{
    // The size is recorded even while closed; open uses it.
    asked_size_ = size_ = {width, height};
    if (display_ != nullptr && !window_gone_ && width > 0 && height > 0) {
        XResizeWindow(display_, window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
        add_invalid({0, 0, width, height});
    }
    return 0;
}

void WindowX11::add_invalid(const Rect& r)
{
    // Clipped to the window; an area wholly outside it is dropped.
    Rect area = r.intersect({0, 0, size_.width, size_.height});
    if (area.empty()) {
        return;
    }
    auto join = [](const Rect& a, const Rect& b) {
        return Rect{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
    };
    // Areas that overlap become one; apart ones stay apart, so that two small changes far
    // from each other (a knob and a meter) do not repaint everything between them.
    for (auto it = invalid_.begin(); it != invalid_.end();) {
        // After a merge the scan restarts, because the grown area may now overlap entries already
        // passed. With (0,0,10,10) and (20,0,30,10) held, adding (5,0,25,10) merges the first,
        // restarts, and then merges the second into (0,0,30,10).
        if (!it->intersect(area).empty()) {
            area = join(area, *it);
            invalid_.erase(it);
            it = invalid_.begin();
        } else {
            ++it;
        }
    }
    invalid_.push_back(area);
    // Beyond k_max_areas, all areas collapse into their bounding box.
    if (invalid_.size() > k_max_areas) {
        Rect all = invalid_.front();
        for (const Rect& a : invalid_) {
            all = join(all, a);
        }
        invalid_.assign(1, all);
    }
}

std::int32_t WindowX11::handle_message(MessageInterface& msg)
{
    // Time queries and forgotten nodes are handled even while closed; the other messages need a
    // display.
    if (auto* m = dynamic_cast<TimeQuery*>(&msg)) {
        m->time_s = now_s();
        return 0;
    }
    if (auto* m = dynamic_cast<ForgetNode*>(&msg)) {
        // A forgotten node loses the capture, the hidden cursor and the text editor it asked for.
        forget_node(m->node);
        if (capturer_ == m->node) {
            capturer_ = nullptr;
            end_grab();
        }
        if (cursor_owner_ == m->node) {
            show_cursor();
        }
        if (text_editor().requester() == m->node) {
            editor_->close();
        }
        return 0;
    }
    if (display_ == nullptr) {
        return -1;
    }
    if (auto* m = dynamic_cast<Invalidate*>(&msg)) {
        add_invalid(m->rect);
        return 0;
    }
    if (auto* m = dynamic_cast<MouseCapture*>(&msg)) {
        if (window_gone_ || m->requester == nullptr) {
            return -1;
        }
        const bool hides = m->mode != MouseCapture::ordinary;
        // The serial of the grab request lets later crossing events tell an ungrab of this grab
        // from that of an earlier one.
        grab_serial_ = NextRequest(display_);
        // While grabbed, pointer events come to our window; hidden modes show the blank cursor
        // during the grab.
        const int result =
            XGrabPointer(display_, window_, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                         GrabModeAsync, GrabModeAsync, None, hides ? blank_cursor_ : None, CurrentTime);
        if (result != GrabSuccess) {
            return -1;
        }
        grabbed_ = true;
        capturer_ = m->requester;
        capture_mode_ = m->mode;
        Window root = 0;
        Window child = 0;
        int root_x = 0;
        int root_y = 0;
        int x = 0;
        int y = 0;
        unsigned mask = 0;
        // The pointer's place at the start of capture is the anchor that relative mode warps back
        // to.
        XQueryPointer(display_, window_, &root, &child, &root_x, &root_y, &x, &y, &mask);
        anchor_ = previous_ = previous_before_warp_ = Point{x, y};
        warp_serial_ = 0;
        if (hides) {
            // Warp timing starts now, so a relative capture has no warp in its first 250 ms.
            capture_start_ms_ = last_warp_ms_ = now_ms();
            cursor_owner_ = m->requester;
            cursor_mode_ = m->mode;
            hide_cursor();
        }
        XFlush(display_);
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
            // In relative mode the pointer is put at the position given in the release, but only
            // once the capture has lasted more than 249 ms.
            if (cursor_mode_ == MouseCapture::relative && now_ms() - capture_start_ms_ > 249 && !window_gone_) {
                XWarpPointer(display_, None, window_, 0, 0, 0, 0, m->cursor.x, m->cursor.y);
            }
            show_cursor();
        }
        if (captures) {
            capturer_ = nullptr;
            end_grab();
        }
        XFlush(display_);
        return 0;
    }
    // Other messages go to the shared handling, which sets result when it takes a message.
    if (std::int32_t result = -1; handle_common_request(msg, now_ms(), result)) {
        return result;
    }
    return -1;
}

void WindowX11::hide_cursor()
{
    if (!window_gone_) {
        XDefineCursor(display_, window_, blank_cursor_);
    }
}

void WindowX11::show_cursor()
{
    // The owner is cleared even with no display or window left to show the cursor on.
    cursor_owner_ = nullptr;
    if (display_ != nullptr && !window_gone_) {
        XUndefineCursor(display_, window_);
        XFlush(display_);
    }
}

bool WindowX11::viewable()
{
    XWindowAttributes attributes{};
    return !window_gone_ && XGetWindowAttributes(display_, window_, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

void WindowX11::end_grab()
{
    if (grabbed_ && display_ != nullptr) {
        XUngrabPointer(display_, CurrentTime);
        XFlush(display_);
    }
    grabbed_ = false;
}

void WindowX11::idle()
{
    if (display_ == nullptr) {
        return;
    }
    // display_ is checked on each pass because a handler may close the window.
    while (display_ != nullptr && XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        handle_event(event);
    }
    fire_timers_and_paint();
}

void WindowX11::pump_open_windows(void*)
{
    // A timer may close a window: each one is looked up again before it is serviced.
    const std::vector<WindowX11*> windows = open_windows();
    for (WindowX11* w : windows) {
        const auto& now_open = open_windows();
        if (std::find(now_open.begin(), now_open.end(), w) != now_open.end()) {
            w->service_while_modal();
        }
    }
}

void WindowX11::service_while_modal()
{
    XEvent event;
    // Only expose events are taken while modal; input stays queued for the next idle.
    while (display_ != nullptr && XCheckMaskEvent(display_, ExposureMask, &event)) {
        handle_event(event);
    }
    fire_timers_and_paint();
}

void WindowX11::fire_timers_and_paint()
{
    if (display_ == nullptr) {
        return;
    }
    fire_timers();
    paint_invalid();
    if (display_ != nullptr) {
        XFlush(display_);
    }
}

void WindowX11::sync()
{
    if (display_ != nullptr) {
        XSync(display_, False);
    }
}

void WindowX11::fire_timers()
{
    const std::int64_t now = now_ms();
    std::vector<std::int32_t> due;
    for (const auto& [id, schedule] : schedule_) {
        if (schedule.due_ms <= now) {
            due.push_back(id);
        }
    }
    // A tick may start or stop timers: each one is looked up again before it fires.
    for (std::int32_t id : due) {
        auto it = schedule_.find(id);
        if (it == schedule_.end()) {
            continue;
        }
        // The next due time advances by one period, keeping the phase. With period 50, due 1000
        // and now 1020, it becomes 1050; with now 1120 that would already be past, so it becomes
        // 1170.
        it->second.due_ms += it->second.period_ms;
        if (it->second.due_ms <= now) {
            it->second.due_ms = now + it->second.period_ms;  // idle came late: no burst of ticks
        }
        notify_timer(id, static_cast<double>(now) * 0.001);
        // A tick may close the window; the loop stops then.
        if (display_ == nullptr) {
            return;
        }
    }
}

void WindowX11::paint_invalid()
{
    // A destroyed window cannot be drawn, so its areas are dropped.
    if (window_gone_) {
        invalid_.clear();
    }
    while (!invalid_.empty()) {
        const Rect area = invalid_.back();
        invalid_.pop_back();
        // Each tile starts black, as off-screen, so that areas without a background match.
        for (const Rect& t : tiles_for(area)) {
            static_cast<TileBuffer&>(*tile_).fill(0);
            paint_tiles(t);
        }
    }
}

int WindowX11::put_tile(Point dest, Size size)
{
    if (display_ == nullptr || image_ == nullptr || window_gone_ || size.width <= 0 || size.height <= 0 ||
        size.width > k_tile_size || size.height > k_tile_size) {
        return -1;
    }
    // Tile rows are k_tile_size pixels long, whatever part of the tile is used.
    put_pixels(window_, image_, tile_->get_pixels(), k_tile_size, dest, size);
    return 0;
}

void* WindowX11::make_image(std::int32_t width, std::int32_t height)
{
    if (display_ == nullptr || width <= 0 || height <= 0) {
        return nullptr;
    }
    // A ZPixmap in the window's visual and depth, with 32-bit scanline padding. Its data starts
    // null and is given below.
    XImage* image = XCreateImage(display_, static_cast<Visual*>(visual_), static_cast<unsigned>(depth_), ZPixmap, 0,
                                 nullptr, static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (image == nullptr) {
        return nullptr;
    }
    // The pixels are ours until XDestroyImage frees them.
    image->data = static_cast<char*>(std::calloc(static_cast<std::size_t>(image->bytes_per_line),
                                                 static_cast<std::size_t>(height)));
    if (image->data == nullptr) {
        XDestroyImage(image);
        return nullptr;
    }
    return image;
}

void WindowX11::free_image(void* image)
{
    if (image != nullptr) {
        XDestroyImage(as_image(image));
    }
}

void WindowX11::put_pixels(unsigned long drawable, void* image_ptr, const Pixel* src, std::int32_t stride, Point dest,
                           Size size)
{
    XImage* image = as_image(image_ptr);
    // Clipped to the image, which is the tile's size.
    size.width = std::min(size.width, image->width);
    size.height = std::min(size.height, image->height);
    if (direct_copy_) {
        for (std::int32_t y = 0; y < size.height; ++y) {
            std::memcpy(image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line, src + y * stride,
                        static_cast<std::size_t>(size.width) * sizeof(Pixel));
        }
    } else {
        const Channel r = channel_of(image->red_mask);
        const Channel g = channel_of(image->green_mask);
        const Channel b = channel_of(image->blue_mask);
        for (std::int32_t y = 0; y < size.height; ++y) {
            for (std::int32_t x = 0; x < size.width; ++x) {
                // Each channel is scaled and shifted into the visual's mask, then stored with
                // XPutPixel in the image's own format.
                const Pixel p = src[y * stride + x];
                XPutPixel(image, x, y, place(pixel_red(p), r) | place(pixel_green(p), g) | place(pixel_blue(p), b));
            }
        }
    }
    // Only the used top-left part of the image is sent.
    XPutImage(display_, drawable, as_gc(gc_), image, 0, 0, dest.x, dest.y, static_cast<unsigned>(size.width),
              static_cast<unsigned>(size.height));
}

void WindowX11::send_input(MessageInterface& msg)
{
    // Input goes to the capturer when there is one, otherwise to the control root.
    if (capturer_ != nullptr) {
        capturer_->handle_message(msg);
    } else if (control_root_ != nullptr) {
        control_root_->handle_message(msg);
    }
}

void WindowX11::handle_event(XEvent& event)
{
    // The pop-ups get each event first; an event one of them takes goes no further.
    if (text_editor().handle_event(event) || menu_popup().handle_event(event)) {
        return;
    }
    if (event.xany.window != window_) {
        return;  // a pop-up window that has just closed
    }
    switch (event.type) {
    case Expose:
        // Converts the exposed origin and size to corner coordinates.
        add_invalid({event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                     event.xexpose.y + event.xexpose.height});
        break;
    case ButtonPress:
        on_button(event, true);
        break;
    case ButtonRelease:
        on_button(event, false);
        break;
    case MotionNotify:
        on_motion(event);
        break;
    case LeaveNotify:
    case EnterNotify:
        // The gesture ends when another client's grab took the pointer from ours, or when
        // the server ended ours: it does so without a word when the window stops being
        // viewable (the host unmapped it or an ancestor), and the pointer then leaves it.
        // An ungrab reported before this grab started is the end of an earlier one.
        if (grabbed_ && capturer_ != nullptr &&
            (event.xcrossing.mode == NotifyGrab ||
             (event.xcrossing.mode == NotifyUngrab && event.xcrossing.serial >= grab_serial_) ||
             (event.type == LeaveNotify && !viewable()))) {
            // The capturer is cleared before it is told, so a capture requested from its handler
            // starts afresh.
            MessageHandlerInterface* requester = capturer_;
            capturer_ = nullptr;
            grabbed_ = false;
            MouseCaptureLost lost;
            requester->handle_message(lost);
        }
        break;
    case DestroyNotify:
        if (event.xdestroywindow.window == window_) {
            // window_gone_ keeps later calls from naming the destroyed window; the grab ended with
            // it.
            window_gone_ = true;
            grabbed_ = false;
        }
        break;
    default:
        break;
    }
}

namespace {

// X's button numbers to the toolkit's bits; 0 for the wheel and extra buttons.
int button_bit(unsigned button)
{
    switch (button) {
    case Button1:
        return MouseClick::left;
    case Button2:
        return MouseClick::middle;
    case Button3:
        return MouseClick::right;
    default:
        return 0;
    }
}

int held_buttons(unsigned state)
{
    // Only the first three buttons count; state masks for the wheel buttons are ignored.
    return ((state & Button1Mask) != 0 ? MouseClick::left : 0) | ((state & Button3Mask) != 0 ? MouseClick::right : 0) |
           ((state & Button2Mask) != 0 ? MouseClick::middle : 0);
}

int modifier_bits(unsigned state)
{
    return ((state & ControlMask) != 0 ? MouseClick::control_key : 0) |
           ((state & ShiftMask) != 0 ? MouseClick::shift_key : 0);
}

}  // namespace

void WindowX11::on_button(XEvent& event, bool press)
{
    const XButtonEvent& e = event.xbutton;
    const int bit = button_bit(e.button);
    // X reports each wheel notch as a press and a release of button 4 (up) or 5 (down).
    if (press && (e.button == Button4 || e.button == Button5)) {
        // Button 4 gives +1 and button 5 gives -1. The release of a notch has bit 0 and stops at
        // the check below.
        MouseWheel wheel({e.x, e.y}, e.button == Button4 ? 1 : -1, modifier_bits(e.state));
        send_input(wheel);
        return;
    }
    if (bit == 0) {
        return;
    }
    const Point p{e.x, e.y};
    // A press beside the open text editor accepts the entry, then counts as usual.
    if (press && editor_->is_open()) {
        text_editor().finish(true);
    }
    // The state holds the buttons before the event.
    buttons_ = press ? (held_buttons(e.state) | bit) : (held_buttons(e.state) & ~bit);
    int double_click = 0;
    if (press) {
        const std::int64_t t = static_cast<std::int64_t>(e.time);
        // X has no double clicks: the second of two close presses of one button is one,
        // and a third starts over, as on other systems.
        if (!last_was_double_ && bit == last_press_button_ && t - last_press_ms_ <= k_double_click_ms &&
            std::abs(p.x - last_press_.x) <= k_double_click_distance &&
            std::abs(p.y - last_press_.y) <= k_double_click_distance) {
            double_click = bit;
        }
        last_was_double_ = double_click != 0;
        last_press_button_ = bit;
        last_press_ms_ = t;
        last_press_ = p;
    }
    MouseClick click(p, buttons_, modifier_bits(e.state), double_click);
    send_input(click);
}

void WindowX11::on_motion(XEvent& event)
{
    const XMotionEvent& e = event.xmotion;
    const Point p{e.x, e.y};
    // Without a relative capture, moves report absolute positions to whoever gets input.
    if (capturer_ == nullptr || capture_mode_ != MouseCapture::relative) {
        MouseMove move(p);
        send_input(move);
        return;
    }
    // Reports made before the server moved the pointer back count from the place before
    // the warp; the later ones from the anchor.
    Point delta{};
    // Events with a serial below the warp request were generated before the warp took effect.
    if (warp_serial_ != 0 && e.serial < warp_serial_) {
        delta = {p.x - previous_before_warp_.x, p.y - previous_before_warp_.y};
        previous_before_warp_ = p;
    } else {
        delta = {p.x - previous_.x, p.y - previous_.y};
        previous_ = p;
    }
    const std::int64_t now = now_ms();
    // At most one warp per 100 ms, and none in the first 250 ms. After a warp, previous_ is the
    // anchor, so the jump back is not reported as motion.
    if (now - last_warp_ms_ >= 100 && now - capture_start_ms_ >= 250 && !window_gone_) {
        previous_before_warp_ = p;
        previous_ = anchor_;
        warp_serial_ = NextRequest(display_);
        XWarpPointer(display_, None, window_, 0, 0, 0, 0, anchor_.x, anchor_.y);
        last_warp_ms_ = now;
    }
    // A warp event that lands exactly on the expected point yields no delta and is not sent.
    if (delta.x == 0 && delta.y == 0) {
        return;
    }
    MouseMove move(delta);
    capturer_->handle_message(move);
}

}  // namespace skinui
