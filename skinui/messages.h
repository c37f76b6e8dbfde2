#pragma once
// The typed messages that travel through the widget tree. "Up" messages are requests
// toward the window (repaint, capture, timers, menus, text entry) and climb from a node to
// its parent; "down" messages come from the window and address a rectangle of the window.
// All messages are created and handled synchronously on the editor's window thread.

#include "skinui/geometry.h"

#include <cstdint>
#include <string>

namespace skinui {

class MessageHandlerInterface;
class RenderingBufferInterface;
class FontInterface;
class MenuList;

// The whole plane: the addressed area of a message meant for every node (ShowObject).
inline constexpr Rect k_whole_plane{-0x20000000, -0x20000000, 0x1FFFFFFF, 0x1FFFFFFF};

class MessageInterface {
public:
    virtual ~MessageInterface() = default;
};

// A request toward the window; nodes hand it to their parent.
class MessageUp : public MessageInterface {};

// An event from the window, addressed to the nodes under `rect`. Pointer messages address
// one point (x0 == x1, y0 == y1) and say so; every other message addresses an area, so an
// empty rectangle (a timer tick's) reaches nobody through the tree.
class MessageDown : public MessageInterface {
public:
    explicit MessageDown(const Rect& rect) : rect(rect) {}
    bool is_point() const { return point_; }

    Rect rect;

protected:
    struct AtPoint {};
    MessageDown(Point p, AtPoint) : rect{p.x, p.y, p.x, p.y}, point_(true) {}

private:
    bool point_ = false;
};

// Kind marks.
class MouseMessage {
public:
    virtual ~MouseMessage() = default;
};
class KeyboardMessage {
public:
    virtual ~KeyboardMessage() = default;
};
class TimerMessage {
public:
    virtual ~TimerMessage() = default;
};
class GraphicMessage {
public:
    virtual ~GraphicMessage() = default;
};

// ---------------------------------------------------------------------------- mouse

// A button went down or up. `buttons` holds the buttons still held after the event
// (bit 0 left, bit 1 right, bit 2 middle); `modifiers` bit 0 control, bit 1 shift;
// `double_click` 0 none, 1 left, 2 right, 4 middle.
class MouseClick : public MessageDown, public MouseMessage {
public:
    enum : int { left = 1, right = 2, middle = 4 };
    enum : int { control_key = 1, shift_key = 2 };

    MouseClick(Point point, int buttons, int modifiers = 0, int double_click = 0)
        : MessageDown(point, AtPoint{}), point(point), buttons(buttons), modifiers(modifiers),
          double_click(double_click)
    {
    }
    // A press: some button is held. A release leaves no button held.
    bool is_press() const { return buttons != 0; }

    Point point;
    int buttons;
    int modifiers;
    int double_click;
};

// The pointer moved. `point` is the window position, or, during a relative capture, the
// movement since the previous report.
class MouseMove : public MessageDown, public MouseMessage {
public:
    explicit MouseMove(Point point) : MessageDown(point, AtPoint{}), point(point) {}
    Point point;
};

// The wheel turned by `steps` notches over `point` (positive: away from the user, up).
// Knobs, faders and spins move by a small step per notch.
class MouseWheel : public MessageDown, public MouseMessage {
public:
    MouseWheel(Point point, int steps, int modifiers = 0)
        : MessageDown(point, AtPoint{}), point(point), steps(steps), modifiers(modifiers)
    {
    }
    Point point;
    int steps;
    int modifiers;
};

// The system took the capture away; ends a gesture like a release.
class MouseCaptureLost : public MessageDown, public MouseMessage {
public:
    explicit MouseCaptureLost(const Rect& rect = {}) : MessageDown(rect) {}
};

// Asks the window for every mouse message until MouseRelease. Mode 0: ordinary capture;
// 1: hidden cursor, absolute positions; 2: relative capture with hidden cursor.
class MouseCapture : public MessageUp, public MouseMessage {
public:
    enum : int { ordinary = 0, hidden = 1, relative = 2 };
    MouseCapture(MessageHandlerInterface* requester, int mode) : requester(requester), mode(mode) {}

    MessageHandlerInterface* requester;
    int mode;
};

// Ends a capture. After a relative capture the cursor reappears at `cursor` (window
// coordinates).
class MouseRelease : public MessageUp, public MouseMessage {
public:
    explicit MouseRelease(MessageHandlerInterface* requester, Point cursor = {})
        : requester(requester), cursor(cursor)
    {
    }
    MessageHandlerInterface* requester;
    Point cursor;
};

// ---------------------------------------------------------------------------- keyboard

class KeyPressed : public MessageDown, public KeyboardMessage {
public:
    KeyPressed(const Rect& rect, int key) : MessageDown(rect), key(key) {}
    int key;
};

// What the one-line text editor needs to sit over a text box.
struct TextInputGeometry {
    Rect rect;               // the box, window coordinates
    std::int32_t font_height = 0;
    int alignment = 1;       // 0 left, 1 centred, other right
    Pixel colour = 0;
};

// Opens the window's text editor over a text box; the result comes back to the requester
// as TextInputFinished.
class TextInputRequest : public MessageUp, public KeyboardMessage {
public:
    TextInputRequest(MessageHandlerInterface* requester, std::string text, const TextInputGeometry& geometry)
        : requester(requester), text(std::move(text)), geometry(geometry)
    {
    }
    MessageHandlerInterface* requester;
    std::string text;
    TextInputGeometry geometry;
};

// Closes the text editor without a result.
class TextInputStop : public MessageUp, public KeyboardMessage {
public:
    explicit TextInputStop(MessageHandlerInterface* requester) : requester(requester) {}
    MessageHandlerInterface* requester;
};

// The text editor closed: `accepted` is false when the user cancelled (Escape).
class TextInputFinished : public MessageDown, public KeyboardMessage {
public:
    TextInputFinished(const Rect& rect, std::string text, bool accepted)
        : MessageDown(rect), text(std::move(text)), accepted(accepted)
    {
    }
    std::string text;
    bool accepted;
};

// ---------------------------------------------------------------------------- timers

// Starts a periodic timer whose ticks (Notify) go to `requester`. The constructor hands
// out a fresh id through `id_out`; keep it to send ClearTimer later.
class SetTimer : public MessageUp, public TimerMessage {
public:
    // Module-wide counter: starts at 0 and is incremented before each use, so ids begin at
    // 1 and never repeat while the module is loaded. Any thread.
    class TimerIdGenerator {
    public:
        static std::int32_t next();
    };

    SetTimer(MessageHandlerInterface* requester, float period_s, std::int32_t& id_out)
        : requester(requester), period_s(period_s), id(TimerIdGenerator::next())
    {
        id_out = id;
    }
    MessageHandlerInterface* requester;
    float period_s;
    std::int32_t id;
};

class ClearTimer : public MessageUp, public TimerMessage {
public:
    explicit ClearTimer(std::int32_t id) : id(id) {}
    std::int32_t id;
};

// Asks the window for the time on its clock, which its controls time their animations
// with. The window writes `time_s` and answers 0; -1 means no window was reached.
class TimeQuery : public MessageUp, public TimerMessage {
public:
    double time_s = 0.0;
};

// A timer tick, sent straight to the node that asked for the timer. `time_s` is the
// window's clock (the system millisecond clock x 0.001 in a real window).
class Notify : public MessageDown, public TimerMessage {
public:
    Notify(std::int32_t id, double time_s) : MessageDown(Rect{}), id(id), time_s(time_s) {}
    std::int32_t id;
    double time_s;
};

// ---------------------------------------------------------------------------- graphics

// Asks the window to repaint `rect` (window coordinates) later.
class Invalidate : public MessageUp, public GraphicMessage {
public:
    explicit Invalidate(const Rect& rect) : rect(rect) {}
    Rect rect;
};

// Draw `rect` (window coordinates) into `buffer`, whose pixel (0, 0) is the window's
// pixel (rect.x0, rect.y0).
class Redraw : public MessageDown, public GraphicMessage {
public:
    Redraw(const Rect& rect, RenderingBufferInterface& buffer) : MessageDown(rect), buffer(buffer) {}
    RenderingBufferInterface& buffer;
};

// ---------------------------------------------------------------------------- other

// Shows (flag 1) or hides (flag 0) the addressed nodes.
class ShowObject : public MessageDown {
public:
    explicit ShowObject(std::uint8_t show, const Rect& rect = k_whole_plane) : MessageDown(rect), show(show) {}
    std::uint8_t show;
};

// Shows a pop-up menu of `tree` (not owned) for `requester`, whose going away closes it.
// The product passes (0, 0) as the position, which the window reads as "at the pointer".
class MenuRequest : public MessageUp {
public:
    MenuRequest(MessageHandlerInterface* requester, MenuList* tree, std::int32_t x = 0, std::int32_t y = 0)
        : requester(requester), tree(tree), x(x), y(y)
    {
    }
    MessageHandlerInterface* requester;
    MenuList* tree;
    std::int32_t x;
    std::int32_t y;
};

class MenuStop : public MessageUp {};

// `node` leaves the window's reach (it is destroyed, or the tree above it is): the window
// ends every timer, capture, hidden cursor, text entry and menu that the node asked for
// and keeps no pointer to it (nor to it as a root). Sent by the node's tree on its way out.
class ForgetNode : public MessageUp {
public:
    explicit ForgetNode(const MessageHandlerInterface* node) : node(node) {}
    const MessageHandlerInterface* node;
};

}  // namespace skinui
