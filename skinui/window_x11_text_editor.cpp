/*
 * Runs a one-line text field as an X child window over a box of the main window. open() picks a
 * font, makes the window and image, selects all the request's text and takes the focus if the main
 * window is viewable. handle_event() sends the editor's keys, clicks, exposures and focus changes
 * on, each change ending in draw(). close() and finish() hand the focus back and destroy the
 * window; finish() then tells the requester.
 */
#include "skinui/window_x11_text_editor.h"

#include "skinui/rendering_buffer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>

namespace skinui {

namespace {

// Fill colours of the box and of the selection, and the gap in pixels kept between the text and
// each side.
constexpr Pixel k_background = 0x101114;
constexpr Pixel k_selection = 0x3A5F8F;
constexpr std::int32_t k_margin = 2;
// The skin's two text fonts; the editor takes the one that fits the box's font height.
constexpr const char* k_font_names[2] = {"FONT_03", "FONT_04"};

}  // namespace

WindowX11::TextEditor::TextEditor(WindowX11& window) : window_(window)
{
    // Both fonts are made once; one the factory fails to make stays null and open() skips it.
    for (int k = 0; k < 2; ++k) {
        fonts_[k].reset(font_factory().create(k_font_names[k]));
    }
}

// The window has closed the editor (shut) before its own members go; the window object
// is no longer whole here, so only what is owned outright is freed.
WindowX11::TextEditor::~TextEditor() { WindowX11::free_image(image_); }

std::int32_t WindowX11::TextEditor::open(const TextInputRequest& request)
{
    // An editor already open is dropped without telling its requester; a box wholly outside the
    // window fails with -1.
    close();
    Display* display = window_.display_;
    const Rect box = request.geometry.rect.intersect({0, 0, window_.size_.width, window_.size_.height});
    if (display == nullptr || window_.window_gone_ || box.empty() || request.requester == nullptr) {
        return -1;
    }
    font_ = nullptr;
    // Takes the font whose glyph height is nearest the request; a tie keeps the earlier one.
    // Example: heights 10 and 14 with 13 asked give distances 3 and 1, so the second wins.
    for (auto& f : fonts_) {
        if (f != nullptr && (font_ == nullptr || std::abs(f->glyph_height() - request.geometry.font_height) <
                                                     std::abs(font_->glyph_height() - request.geometry.font_height))) {
            font_ = f.get();
        }
    }
    if (font_ == nullptr) {
        return -1;
    }
    size_ = {box.width(), box.height()};
    image_ = window_.make_image(size_.width, size_.height);
    if (image_ == nullptr) {
        return -1;
    }
    XSetWindowAttributes attributes{};
    attributes.event_mask = ExposureMask | KeyPressMask | ButtonPressMask | FocusChangeMask;
    attributes.background_pixmap = None;
    editor_ = XCreateWindow(display, window_.window_, box.x0, box.y0, static_cast<unsigned>(size_.width),
                            static_cast<unsigned>(size_.height), 0, CopyFromParent, InputOutput, CopyFromParent,
                            CWEventMask | CWBackPixmap, &attributes);
    requester_ = request.requester;
    focused_ = false;
    geometry_ = request.geometry;
    text_ = request.text;
    anchor_ = 0;  // everything selected, as a text field opens
    caret_ = text_.size();
    scroll_ = 0;
    XMapRaised(display, editor_);
    // The focus can only go to a window the user sees: a host that opened the editor in
    // a hidden window gets the text editor without the keyboard.
    XWindowAttributes info{};
    // Stays 0 when the window is hidden, so a later give_focus_back() targets the main window.
    previous_focus_ = 0;
    if (XGetWindowAttributes(display, window_.window_, &info) != 0 && info.map_state == IsViewable) {
        Window focus = 0;
        XGetInputFocus(display, &focus, &previous_revert_);
        previous_focus_ = focus;
        // RevertToParent makes X hand the focus to the main window if the editor vanishes while
        // holding it.
        XSetInputFocus(display, editor_, RevertToParent, CurrentTime);
    }
    draw();
    XFlush(display);
    return 0;
}

std::int32_t WindowX11::TextEditor::close()
{
    if (editor_ == 0) {
        return -1;
    }
    Display* display = window_.display_;
    if (display != nullptr && !window_.window_gone_) {
        // The focus is moved while the editor still holds it, so the chosen target, not the revert
        // rule, decides where it lands.
        give_focus_back();
        XDestroyWindow(display, editor_);
        XFlush(display);
    }
    // With the display or window gone, no X request is sent; only the image and local state are
    // released.
    WindowX11::free_image(image_);
    image_ = nullptr;
    editor_ = 0;
    requester_ = nullptr;
    return 0;
}

void WindowX11::TextEditor::give_focus_back()
{
    Display* display = window_.display_;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus != editor_) {
        return;  // the user has put it elsewhere already
    }
    // Back to where it was when that is the pointer root or a window above ours (both
    // exist while ours does); otherwise to our window, whose parent chain holds it.
    Window target = window_.window_;
    if (previous_focus_ == PointerRoot) {
        target = PointerRoot;
    } else if (previous_focus_ != 0) {
        // Climbs from the main window through its parents, stopping below the root; if the earlier
        // focus is among them it gets it back.
        for (Window w = window_.window_; w != 0;) {
            if (w == previous_focus_) {
                target = w;
                break;
            }
            Window root = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned count = 0;
            if (XQueryTree(display, w, &root, &parent, &children, &count) == 0) {
                break;
            }
            if (children != nullptr) {
                XFree(children);
            }
            w = parent == root ? 0 : parent;
        }
    }
    XSetInputFocus(display, target, RevertToParent, CurrentTime);
}

void WindowX11::TextEditor::finish(bool accepted)
{
    if (editor_ == 0) {
        return;
    }
    // Copied first because close() clears requester_, so the message keeps what the user had
    // entered.
    MessageHandlerInterface* requester = requester_;
    const std::string text = text_;
    close();
    TextInputFinished finished(Rect{}, text, accepted);
    requester->handle_message(finished);
}

bool WindowX11::TextEditor::handle_event(XEvent& event)
{
    // Returns true for every event addressed to the editor window, including types it ignores.
    if (editor_ == 0 || event.xany.window != editor_) {
        return false;
    }
    switch (event.type) {
    case Expose:
        // Only the last Expose of a series (count 0) redraws, since draw() repaints the whole box.
        if (event.xexpose.count == 0) {
            draw();
        }
        break;
    case KeyPress:
        on_key(event);
        break;
    case ButtonPress:
        if (event.xbutton.button == Button1) {
            // The caret goes to the character boundary nearest the click.
            const std::int32_t x = event.xbutton.x - text_origin();
            // Ties keep the earlier boundary. Example: widths 0, 6, 12 for "ab" and a click at 8
            // give distances 8, 2, 4, so the caret lands after 'a'.
            std::size_t best = 0;
            for (std::size_t k = 0; k <= text_.size(); ++k) {
                const auto w = static_cast<std::int32_t>(font_->text_width(std::string_view(text_).substr(0, k)));
                if (std::abs(w - x) <
                    std::abs(static_cast<std::int32_t>(font_->text_width(std::string_view(text_).substr(0, best))) - x)) {
                    best = k;
                }
            }
            caret_ = best;
            if ((event.xbutton.state & ShiftMask) == 0) {
                anchor_ = best;
            }
            draw();
        }
        break;
    // Focus events about the pointer's window (detail NotifyPointer) come while the
    // focus follows the pointer; only the editor's own focus counts.
    case FocusIn:
        if (event.xfocus.mode == NotifyNormal && event.xfocus.detail != NotifyPointer) {
            focused_ = true;
        }
        break;
    case FocusOut:
        // The user went to another window: the entry is taken as it stands.
        if (focused_ && event.xfocus.mode == NotifyNormal && event.xfocus.detail != NotifyInferior &&
            event.xfocus.detail != NotifyPointer) {
            // focused_ ignores a FocusOut before the editor ever had the focus; NotifyInferior
            // means the focus only went into a child, and other modes come from grabs.
            finish(true);
        }
        break;
    default:
        break;
    }
    return true;
}

void WindowX11::TextEditor::erase_selection()
{
    // An empty selection erases nothing and merely joins caret and anchor, so typing can call this
    // unconditionally.
    const std::size_t b = selection_begin();
    text_.erase(b, selection_end() - b);
    caret_ = anchor_ = b;
}

void WindowX11::TextEditor::on_key(XEvent& event)
{
    char typed[8] = {};
    KeySym key = NoSymbol;
    // count is the number of text bytes the key produced, 0 for keys like arrows; key gets the
    // keysym the switch tests.
    const int count = XLookupString(&event.xkey, typed, sizeof typed, &key, nullptr);
    const bool shift = (event.xkey.state & ShiftMask) != 0;
    // Without Shift the anchor follows the caret, collapsing any selection; with Shift it stays
    // and the selection grows.
    auto move_to = [&](std::size_t position) {
        caret_ = position;
        if (!shift) {
            anchor_ = position;
        }
    };
    switch (key) {
    case XK_Return:
    case XK_KP_Enter:
        finish(true);
        return;
    case XK_Escape:
        finish(false);
        return;
    case XK_Left:
    case XK_KP_Left:
        move_to(caret_ > 0 ? caret_ - 1 : 0);
        if (!shift && selection_begin() != selection_end()) {
            anchor_ = caret_;
        }
        break;
    case XK_Right:
    case XK_KP_Right:
        move_to(std::min(caret_ + 1, text_.size()));
        break;
    case XK_Home:
    case XK_KP_Home:
        move_to(0);
        break;
    case XK_End:
    case XK_KP_End:
        move_to(text_.size());
        break;
    case XK_BackSpace:
        if (selection_begin() != selection_end()) {
            erase_selection();
        } else if (caret_ > 0) {
            text_.erase(--caret_, 1);
            anchor_ = caret_;
        }
        break;
    case XK_Delete:
    case XK_KP_Delete:
        if (selection_begin() != selection_end()) {
            erase_selection();
        } else if (caret_ < text_.size()) {
            text_.erase(caret_, 1);
        }
        break;
    default:
        // Latin-1 characters as the keyboard's layout makes them; control characters
        // and keys without text are left out.
        if (count == 1 && static_cast<unsigned char>(typed[0]) >= 0x20 && typed[0] != 0x7F &&
            (event.xkey.state & ControlMask) == 0) {
            erase_selection();
            text_.insert(caret_, 1, typed[0]);
            // Typing into a selection replaces it: it is erased, the byte inserted, and caret and
            // anchor both land after it.
            anchor_ = ++caret_;
        }
        break;
    }
    draw();
}

std::int32_t WindowX11::TextEditor::text_origin() const
{
    const auto full = static_cast<std::int32_t>(font_->text_width(text_));
    const std::int32_t room = size_.width - 2 * k_margin;
    std::int32_t x = k_margin;
    if (full <= room) {
        // Short text is placed by alignment: 0 left, 1 centred, anything else right. Example: box
        // 104 wide, text 40 wide, centred gives x = 32.
        x = geometry_.alignment == 0 ? k_margin : geometry_.alignment == 1 ? (size_.width - full) / 2
                                                                            : size_.width - k_margin - full;
        return x;
    }
    // Longer than the box: scrolled so that the caret stays inside.
    const auto caret_x = static_cast<std::int32_t>(font_->text_width(std::string_view(text_).substr(0, caret_)));
    // Long text scrolls just enough to keep the caret inside the margins. Example: room 100, text
    // 300, caret at 150 give clamp(50, 0, 200) = 50, so x = -48 and the caret sits at 102, the
    // right margin.
    x = k_margin - std::clamp(caret_x - room, 0, full - room);
    return x;
}

void WindowX11::TextEditor::draw()
{
    if (editor_ == 0 || window_.display_ == nullptr || window_.window_gone_) {
        return;
    }
    DefaultRenderingBuffer buffer(size_.width, size_.height, k_background);
    const std::int32_t x0 = text_origin();
    const std::int32_t top = (size_.height - font_->glyph_height()) / 2;
    auto x_at = [&](std::size_t k) {
        return x0 + static_cast<std::int32_t>(font_->text_width(std::string_view(text_).substr(0, k)));
    };
    // Full-height band clipped to the box's width; an empty selection has no width and paints
    // nothing.
    const Rect selection{std::max(0, x_at(selection_begin())), 0, std::min(size_.width, x_at(selection_end())),
                         size_.height};
    for (std::int32_t y = selection.y0; y < selection.y1; ++y) {
        for (std::int32_t x = selection.x0; x < selection.x1; ++x) {
            buffer.at(x, y) = k_selection;
        }
    }
    TextBoxInfo info;
    // The text's own width, at least 1 so that empty text still gives a non-empty box.
    info.size = {std::max<std::int32_t>(1, static_cast<std::int32_t>(font_->text_width(text_))), font_->glyph_height()};
    info.alignment = 0;
    info.text = text_;
    info.buffer = &buffer;
    font_->draw_text({-x0, -top, size_.width - x0, size_.height - top}, geometry_.colour, info);
    // The caret shows only without a selection: clamped into the box, one pixel short of top and
    // bottom.
    if (selection_begin() == selection_end()) {
        const std::int32_t cx = std::clamp(x_at(caret_), 0, size_.width - 1);
        for (std::int32_t y = 1; y + 1 < size_.height; ++y) {
            buffer.at(cx, y) = geometry_.colour;
        }
    }
    window_.put_pixels(editor_, image_, buffer.get_pixels(), size_.width, {0, 0}, size_);
}

}  // namespace skinui
