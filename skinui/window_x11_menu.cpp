/*
 * Shows a pop-up menu as borderless windows on the root window, one per open level (the top list
 * and each sub-menu opened from it), each drawn through its own image. show closes any earlier
 * menu, opens the first level at the pointer or at a point of the editor window, and grabs the
 * pointer and keyboard to that first level's window. handle_event then turns motion, clicks and
 * keys into highlight, activate and step. Highlighting another row closes every deeper level.
 * close ungrabs, destroys all levels and clears the window's menu_requester_; choosing an item
 * closes the menu before the item's choose runs.
 */
#include "skinui/window_x11_menu.h"

#include "skinui/rendering_buffer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>

namespace skinui {

namespace {

// The skin's panel colours.
constexpr Pixel k_panel = 0x1C1D20;
constexpr Pixel k_border = 0x4A4945;
constexpr Pixel k_text = 0xE6E2D8;
constexpr Pixel k_greyed = 0x6A6760;
constexpr Pixel k_caption = 0x9A978F;
constexpr Pixel k_highlight = 0x3A5F8F;
constexpr std::int32_t k_tick_room = 14;   // left of the text, for the tick
constexpr std::int32_t k_arrow_room = 14;  // right of the text, for a sub-menu's arrow
constexpr std::int32_t k_pad = 3;

// The rect is clipped to the buffer first, so strokes near an edge write only inside it; an empty
// result writes nothing.
void fill(DefaultRenderingBuffer& b, const Rect& r, Pixel colour)
{
    const Rect c = r.intersect({0, 0, b.width(), b.height()});
    for (std::int32_t y = c.y0; y < c.y1; ++y) {
        for (std::int32_t x = c.x0; x < c.x1; ++x) {
            b.at(x, y) = colour;
        }
    }
}

}  // namespace

// The font is made once here; a null font makes every show fail with -1.
WindowX11::MenuPopup::MenuPopup(WindowX11& window) : window_(window), font_(font_factory().create("FONT_03")) {}

// The window has closed the menu (shut) before its own members go; the window object is
// no longer whole here, so only what is owned outright is freed.
WindowX11::MenuPopup::~MenuPopup()
{
    for (Level& level : levels_) {
        WindowX11::free_image(level.image);
    }
}

// Sub-menus are always selectable, items only when not greyed, and delimiters or any other kind
// never.
bool WindowX11::MenuPopup::selectable(const MenuEntry& entry)
{
    if (entry.kind() == MenuEntry::Kind::list) {
        return true;
    }
    return entry.kind() == MenuEntry::Kind::item && !static_cast<const MenuItem&>(entry).is_greyed();
}

int WindowX11::MenuPopup::show(MenuList& tree, Point pos)
{
    close();
    Display* display = window_.display_;
    if (display == nullptr || window_.window_gone_ || font_ == nullptr || tree.entries().empty()) {
        return -1;
    }
    // The screen size is kept for open_level, which keeps every level on the screen.
    screen_ = {DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display))};
    Point at{};
    Window child = 0;
    // A position of (0, 0) means the pointer's current root position; any other point is taken in
    // the editor window's coordinates and translated to the root's, so a real request for (0, 0)
    // also lands at the pointer.
    if (pos.x == 0 && pos.y == 0) {
        Window root = 0;
        int wx = 0;
        int wy = 0;
        unsigned mask = 0;
        XQueryPointer(display, window_.window_, &root, &child, &at.x, &at.y, &wx, &wy, &mask);
    } else {
        XTranslateCoordinates(display, window_.window_, DefaultRootWindow(display), pos.x, pos.y, &at.x, &at.y,
                              &child);
    }
    if (!open_level(tree, at)) {
        return -1;
    }
    // Everything the pointer and keyboard do goes to the menu until it closes.
    const Window first = levels_.front().window;
    // With owner_events False, every pointer event during the grab arrives on the first level's
    // window, whichever level it is over; this is why hit works from root coordinates.
    const int pointer = XGrabPointer(display, first, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                     GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    const int keyboard = XGrabKeyboard(display, first, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (pointer != GrabSuccess || keyboard != GrabSuccess) {
        close();
        return -1;
    }
    grabbed_ = true;
    XFlush(display);
    return 0;
}

// Rows start at y = 1 and x = 1 inside a 1-pixel border. With glyph_height 12 a row is 12 + 2 * 3
// = 18 high, and a delimiter without text is 7. With a widest text of 100 the level is 100 + 14 +
// 14 + 2 = 130 wide, and its rows run x 1 to 129.
bool WindowX11::MenuPopup::open_level(MenuList& list, Point at)
{
    Display* display = window_.display_;
    Level level;
    level.list = &list;
    const std::int32_t line = font_->glyph_height() + 2 * k_pad;
    std::int32_t width = 0;
    std::int32_t y = 1;
    for (const MenuEntry* e : list.entries()) {
        width = std::max(width, static_cast<std::int32_t>(font_->text_width(e->get_text())));
        const std::int32_t h = e->kind() == MenuEntry::Kind::delimiter && e->get_text().empty() ? 2 * k_pad + 1 : line;
        level.rows.push_back({1, y, 0, y + h});
        y += h;
    }
    width += k_tick_room + k_arrow_room + 2;
    for (Rect& r : level.rows) {
        r.x1 = width - 1;
    }
    const Size size{width, y + 1};
    // Kept on the screen: moved left or up where it would leave it.
    at.x = std::clamp(at.x, 0, std::max(0, screen_.width - size.width));
    at.y = std::clamp(at.y, 0, std::max(0, screen_.height - size.height));
    level.rect = {at.x, at.y, at.x + size.width, at.y + size.height};
    // On failure nothing has been created yet and levels_ is unchanged, so there is nothing to
    // undo.
    level.image = window_.make_image(size.width, size.height);
    if (level.image == nullptr) {
        return false;
    }
    XSetWindowAttributes attributes{};
    // Override-redirect keeps the window manager from placing or decorating the menu. No
    // background pixmap means the server doesn't clear the window before draw paints it. The
    // editor window's colormap, depth and visual match the images from make_image.
    attributes.override_redirect = True;
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask;
    attributes.colormap = window_.colormap_;
    attributes.border_pixel = 0;
    attributes.background_pixmap = None;
    level.window = XCreateWindow(display, DefaultRootWindow(display), at.x, at.y, static_cast<unsigned>(size.width),
                                 static_cast<unsigned>(size.height), 0, window_.depth_, InputOutput,
                                 static_cast<Visual*>(window_.visual_),
                                 CWOverrideRedirect | CWEventMask | CWColormap | CWBorderPixel | CWBackPixmap,
                                 &attributes);
    // The level is stored before it is drawn, and draw needs its window and image.
    XMapRaised(display, level.window);
    levels_.push_back(level);
    draw(levels_.back());
    return true;
}

// Destroys levels from the deepest until only `depth` remain, so 0 closes them all. Without a
// display, only the images are freed.
void WindowX11::MenuPopup::close_levels_from(std::size_t depth)
{
    Display* display = window_.display_;
    while (levels_.size() > depth) {
        Level& level = levels_.back();
        if (display != nullptr) {
            XDestroyWindow(display, level.window);
        }
        WindowX11::free_image(level.image);
        levels_.pop_back();
    }
}

void WindowX11::MenuPopup::close()
{
    Display* display = window_.display_;
    if (grabbed_ && display != nullptr) {
        XUngrabKeyboard(display, CurrentTime);
        XUngrabPointer(display, CurrentTime);
    }
    grabbed_ = false;
    close_levels_from(0);
    if (display != nullptr) {
        XFlush(display);
    }
    window_.menu_requester_ = nullptr;
}

// Searches from the deepest level, since a sub-menu overlaps its parent by 2 pixels. Returns
// (depth, -1) inside a level but off every row (its border), and (-1, -1) outside all levels.
std::pair<int, int> WindowX11::MenuPopup::hit(Point screen) const
{
    for (int d = static_cast<int>(levels_.size()) - 1; d >= 0; --d) {
        const Level& level = levels_[static_cast<std::size_t>(d)];
        if (!level.rect.contains(screen)) {
            continue;
        }
        const Point p{screen.x - level.rect.x0, screen.y - level.rect.y0};
        for (std::size_t r = 0; r < level.rows.size(); ++r) {
            if (level.rows[r].contains(p)) {
                return {d, static_cast<int>(r)};
            }
        }
        return {d, -1};
    }
    return {-1, -1};
}

// Non-selectable rows and -1 show no highlight. Only a change closes the deeper levels and
// redraws, so moving within one row keeps its open sub-menu.
void WindowX11::MenuPopup::highlight(std::size_t depth, int row)
{
    if (depth >= levels_.size()) {
        return;
    }
    Level& level = levels_[depth];
    const MenuEntry* entry = row >= 0 ? level.list->entries()[static_cast<std::size_t>(row)] : nullptr;
    const int shown = entry != nullptr && selectable(*entry) ? row : -1;
    if (level.highlighted != shown) {
        close_levels_from(depth + 1);
        level.highlighted = shown;
        draw(level);
    }
}

// A sub-menu opens only when this row's level is the deepest; highlight has already closed deeper
// levels if the row changed. It is placed 2 pixels into the parent's right edge, its top 1 pixel
// above the row. For example, parent x1 = 230 and y0 = 100 with a row at y0 = 19 gives (228, 118).
void WindowX11::MenuPopup::activate(std::size_t depth, int row)
{
    if (depth >= levels_.size() || row < 0) {
        return;
    }
    MenuEntry* entry = levels_[depth].list->entries()[static_cast<std::size_t>(row)];
    if (!selectable(*entry)) {
        return;
    }
    if (entry->kind() == MenuEntry::Kind::list) {
        highlight(depth, row);
        if (levels_.size() == depth + 1) {
            const Level& level = levels_[depth];
            const Rect& r = level.rows[static_cast<std::size_t>(row)];
            open_level(static_cast<MenuList&>(*entry), {level.rect.x1 - 2, level.rect.y0 + r.y0 - 1});
        }
        return;
    }
    // As on other systems: the menu is gone before the choice is acted on.
    auto& item = static_cast<MenuItem&>(*entry);
    close();
    item.choose();
}

// Wraps around and skips rows that cannot be chosen. With nothing highlighted it starts at the
// first row (down) or the last (up). With 4 rows, row 3 and direction 1 give row 0. After n tries
// without a selectable row, the highlight is left as it was.
void WindowX11::MenuPopup::step(int direction)
{
    Level& level = levels_.back();
    const int n = static_cast<int>(level.rows.size());
    int row = level.highlighted;
    for (int k = 0; k < n; ++k) {
        row = row < 0 ? (direction > 0 ? 0 : n - 1) : (row + direction + n) % n;
        if (selectable(*level.list->entries()[static_cast<std::size_t>(row)])) {
            highlight(levels_.size() - 1, row);
            return;
        }
    }
}

// Returns false when no menu is open or the event belongs to no level's window. Otherwise it
// returns true, even for events it ignores.
bool WindowX11::MenuPopup::handle_event(XEvent& event)
{
    if (levels_.empty()) {
        return false;
    }
    const auto mine = std::find_if(levels_.begin(), levels_.end(),
                                   [&](const Level& l) { return l.window == event.xany.window; });
    if (mine == levels_.end()) {
        return false;
    }
    switch (event.type) {
    case Expose:
        // Only the last Expose of a series repaints, and it repaints the whole level once.
        if (event.xexpose.count == 0) {
            draw(*mine);
        }
        break;
    // Hovering highlights a row and opens its sub-menu. Motion outside every level changes
    // nothing, so the last highlight stays.
    case MotionNotify: {
        const auto [depth, row] = hit({event.xmotion.x_root, event.xmotion.y_root});
        if (depth >= 0) {
            highlight(static_cast<std::size_t>(depth), row);
            const Level& level = levels_[static_cast<std::size_t>(depth)];
            if (row >= 0 && level.list->entries()[static_cast<std::size_t>(row)]->kind() == MenuEntry::Kind::list) {
                activate(static_cast<std::size_t>(depth), row);
            }
        }
        break;
    }
    case ButtonPress: {
        const auto [depth, row] = hit({event.xbutton.x_root, event.xbutton.y_root});
        // A press inside the menu does nothing; the choice comes on release, so press, drag and
        // release chooses the item under the release.
        if (depth < 0) {
            close();  // a click outside: no choice
        }
        break;
    }
    case ButtonRelease: {
        const auto [depth, row] = hit({event.xbutton.x_root, event.xbutton.y_root});
        if (depth >= 0 && row >= 0 &&
            levels_[static_cast<std::size_t>(depth)].list->entries()[static_cast<std::size_t>(row)]->kind() ==
                MenuEntry::Kind::item) {
            activate(static_cast<std::size_t>(depth), row);
        }
        break;
    }
    case KeyPress: {
        // Index 0 gives the key's unshifted symbol, so modifiers don't change the action.
        const KeySym key = XLookupKeysym(&event.xkey, 0);
        switch (key) {
        case XK_Down:
        case XK_KP_Down:
            step(1);
            break;
        case XK_Up:
        case XK_KP_Up:
            step(-1);
            break;
        // activate opens the sub-menu, which becomes the deepest level, so step(1) then highlights
        // its first selectable row. If the sub-menu was already open, it stays and step moves
        // within it.
        case XK_Right:
        case XK_KP_Right: {
            const Level& level = levels_.back();
            if (level.highlighted >= 0 &&
                level.list->entries()[static_cast<std::size_t>(level.highlighted)]->kind() == MenuEntry::Kind::list) {
                activate(levels_.size() - 1, level.highlighted);
                step(1);
            }
            break;
        }
        // Left closes only the deepest sub-menu; it never closes the top level.
        case XK_Left:
        case XK_KP_Left:
            if (levels_.size() > 1) {
                close_levels_from(levels_.size() - 1);
            }
            break;
        case XK_Return:
        case XK_KP_Enter: {
            const std::size_t depth = levels_.size() - 1;
            const int row = levels_.back().highlighted;
            // This is read before activate, because choosing an item closes the menu and empties
            // levels_, which step must not then touch.
            const bool list = row >= 0 &&
                              levels_.back().list->entries()[static_cast<std::size_t>(row)]->kind() ==
                                  MenuEntry::Kind::list;
            activate(depth, row);
            if (list) {
                step(1);
            }
            break;
        }
        // Escape backs out one level, and closes the whole menu from the top level.
        case XK_Escape:
            if (levels_.size() > 1) {
                close_levels_from(levels_.size() - 1);
            } else {
                close();
            }
            break;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
    // Sends the redraws, new or destroyed windows and ungrabs made above to the server now.
    if (window_.display_ != nullptr) {
        XFlush(window_.display_);
    }
    return true;
}

// Each call repaints the whole level into a fresh buffer filled with the border colour. The panel
// fill leaves a 1-pixel border.
void WindowX11::MenuPopup::draw(Level& level)
{
    const Size size{level.rect.width(), level.rect.height()};
    DefaultRenderingBuffer b(size.width, size.height, k_border);
    fill(b, {1, 1, size.width - 1, size.height - 1}, k_panel);
    const auto& entries = level.list->entries();
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const MenuEntry& e = *entries[k];
        const Rect& r = level.rows[k];
        // The text is centred in its row: an 18-high row with 12-high glyphs puts its top at r.y0
        // + 3.
        const std::int32_t text_top = r.y0 + (r.height() - font_->glyph_height()) / 2;
        auto text = [&](std::int32_t x, Pixel colour) {
            TextBoxInfo info;
            // The box is the text's own extent, at least 1 wide so empty text still gives a
            // non-empty box. draw_text gets the whole buffer shifted by (-x, -text_top).
            info.size = {std::max<std::int32_t>(1, static_cast<std::int32_t>(font_->text_width(e.get_text()))),
                         font_->glyph_height()};
            info.text = e.get_text();
            info.buffer = &b;
            font_->draw_text({-x, -text_top, size.width - x, size.height - text_top}, colour, info);
        };
        if (e.kind() == MenuEntry::Kind::delimiter) {
            // A separator line, with its caption over it when there is one.
            const std::int32_t mid = r.y0 + r.height() / 2;
            fill(b, {r.x0 + 2, mid, r.x1 - 2, mid + 1}, k_border);
            if (!e.get_text().empty()) {
                const std::int32_t w = static_cast<std::int32_t>(font_->text_width(e.get_text()));
                // Clears the separator line behind the caption, with 2 pixels to spare on each
                // side.
                fill(b, {k_tick_room - 2, r.y0, k_tick_room + w + 2, r.y1}, k_panel);
                text(k_tick_room, k_caption);
            }
            continue;
        }
        if (static_cast<int>(k) == level.highlighted) {
            // The highlight is filled before the text and marks so they are drawn over it.
            fill(b, r, k_highlight);
        }
        const bool greyed = e.kind() == MenuEntry::Kind::item && static_cast<const MenuItem&>(e).is_greyed();
        const Pixel colour = greyed ? k_greyed : k_text;
        text(k_tick_room, colour);
        const std::int32_t cy = r.y0 + r.height() / 2;
        if (e.kind() == MenuEntry::Kind::item && static_cast<const MenuItem&>(e).is_ticked()) {
            // A small tick: two strokes.
            for (int i = 0; i < 3; ++i) {
                // The first stroke goes down over columns 4 to 6, each 2 pixels high; the second,
                // below, rises over columns 7 to 11.
                fill(b, {4 + i, cy + i - 1, 5 + i, cy + i + 1}, colour);
            }
            for (int i = 0; i < 5; ++i) {
                fill(b, {7 + i, cy + 1 - i, 8 + i, cy + 3 - i}, colour);
            }
        }
        if (e.kind() == MenuEntry::Kind::list) {
            // A small arrow pointing right.
            for (int i = 0; i < 4; ++i) {
                // Four columns from r.x1 - 10, 7, 5, 3 and 1 pixels high, narrowing to the point.
                fill(b, {r.x1 - 10 + i, cy - 3 + i, r.x1 - 9 + i, cy + 4 - i}, colour);
            }
        }
    }
    // The stride equals the width, because the buffer is exactly the size of the level.
    window_.put_pixels(level.window, level.image, b.get_pixels(), size.width, {0, 0}, size);
}

}  // namespace skinui
