#pragma once
// Listeners connect controls to the product. A control calls them synchronously on the
// editor's window thread; it does not own them. Every operation answers an int; 0 is the
// neutral answer (for check_value: "allowed").

#include <string>

namespace skinui {

class ControlInterface;
class MessageInterface;

class EventListenerInterface {
public:
    virtual ~EventListenerInterface() = default;

    // 1: a press on the control begins (before the control's own handling).
    virtual int on_press(ControlInterface& ctrl) = 0;
    // 2: the press ended (button released or capture lost).
    virtual int on_release(ControlInterface& ctrl) = 0;
    // 3: may the value change to `value`? `origin` is 200 for a gesture, 50 for an
    // animation step. Non-zero refuses.
    virtual int check_value(ControlInterface& ctrl, double value, int origin) = 0;
    // 4, 5: a drag or spin started (mouse captured) / ended.
    virtual int on_gesture_begin(ControlInterface& ctrl) = 0;
    virtual int on_gesture_end(ControlInterface& ctrl) = 0;
    // 6: a press on a control that acts as a plain button (e.g. a read-only text box).
    virtual int on_click(ControlInterface& ctrl) = 0;
    // 7: the value becomes `value` (told before the control stores it).
    virtual int on_value(ControlInterface& ctrl, double value, int origin) = 0;
    // 8: the text editor of a text box closed; `accepted` is false when cancelled.
    virtual int on_text_input(ControlInterface& ctrl, const std::string& text, bool accepted) = 0;
    // 9: a text box is about to open its text editor.
    virtual int on_text_request(ControlInterface& ctrl) = 0;
    // 10: a timer tick of an animated or refreshing control, with the toolkit time.
    virtual int on_tick(ControlInterface& ctrl, double time_s) = 0;
    // 11: a key was pressed while the control had the keyboard.
    virtual int on_key(ControlInterface& ctrl, int key) = 0;
    // 12, 13: before and after every message the control handles.
    virtual int before_message(ControlInterface& ctrl, MessageInterface& msg) = 0;
    virtual int after_message(ControlInterface& ctrl, MessageInterface& msg) = 0;
    // 14: the listener was attached to `ctrl`.
    virtual int on_attach(ControlInterface& ctrl) = 0;
    // 15: the listener was removed from `ctrl`.
    virtual int on_detach(ControlInterface& ctrl) = 0;
    // 16: the control was shown (true) or hidden.
    virtual int on_show(ControlInterface& ctrl, bool shown) = 0;
};

// Does nothing and answers 0 everywhere; product listeners override what they need.
class DefaultEventListener : public EventListenerInterface {
public:
    int on_press(ControlInterface&) override { return 0; }
    int on_release(ControlInterface&) override { return 0; }
    int check_value(ControlInterface&, double, int) override { return 0; }
    int on_gesture_begin(ControlInterface&) override { return 0; }
    int on_gesture_end(ControlInterface&) override { return 0; }
    int on_click(ControlInterface&) override { return 0; }
    int on_value(ControlInterface&, double, int) override { return 0; }
    int on_text_input(ControlInterface&, const std::string&, bool) override { return 0; }
    int on_text_request(ControlInterface&) override { return 0; }
    int on_tick(ControlInterface&, double) override { return 0; }
    int on_key(ControlInterface&, int) override { return 0; }
    int before_message(ControlInterface&, MessageInterface&) override { return 0; }
    int after_message(ControlInterface&, MessageInterface&) override { return 0; }
    int on_attach(ControlInterface&) override { return 0; }
    int on_detach(ControlInterface&) override { return 0; }
    int on_show(ControlInterface&, bool) override { return 0; }
};

}  // namespace skinui
