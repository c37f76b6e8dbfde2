#pragma once
// Listeners connect controls to the product. A control calls them synchronously on the
// editor's window thread; it does not own them. Every operation answers an int; 0 is the
// neutral answer (for check_value: "allowed").
//
// Which calls each control makes for each user action, in order. "value" is check_value
// then, when every listener allows it, on_value, both with the origin 200 of the user's
// gesture. Every control also calls on_press for a press while shown, on_release when
// that press ends (button up or capture lost), before_message / after_message around
// every message, on_attach / on_detach and on_show.
//
// | control        | user action                           | calls                                  |
// |----------------|---------------------------------------|----------------------------------------|
// | Knob, Fader    | press (capture granted)               | on_press, on_gesture_begin             |
// |                | drag or spin step, settling after it  | value, on_tick on each timer tick      |
// |                | button up or capture lost             | on_gesture_end, on_release             |
// | Spin           | press on an arrow or the handle       | on_press, on_gesture_begin, value      |
// |                | arrow repeat, handle drag             | value                                  |
// |                | button up or capture lost             | on_gesture_end, on_release             |
// | Switch         | press on a state picture              | on_press, value                        |
// | PushButton     | press                                 | on_press, value (1), on_click          |
// | FlipFlop       | press                                 | on_press, value (toggled)              |
// | TextBox        | press, read-only box                  | on_press, on_click                     |
// |                | press, editable box                   | on_press, on_text_request              |
// |                | the text editor closes                | on_text_input (text, accepted)         |
// | VuMeterRail    | (refresh timer tick)                  | on_tick                                |
// | Diode, Picture | none of their own                     |                                        |
//
// So the editor's "button event" of push buttons and read-only text boxes is on_click,
// and a text box's "input finished" event is on_text_input. A press the window refuses
// to capture for (knob, fader, spin) starts no gesture: no on_gesture_begin, no value.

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
    // 4, 5: a gesture that holds the mouse (knob, fader, spin) started / ended, by the
    // button going up or by a capture loss alike.
    virtual int on_gesture_begin(ControlInterface& ctrl) = 0;
    virtual int on_gesture_end(ControlInterface& ctrl) = 0;
    // 6: a press on a button: a push button or a read-only text box.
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
