#pragma once
// The base of every control: a leaf of the widget tree with a hit box, a normalized value,
// listeners and one handler per message class. Controls live in a CtrlGroupItem, which
// places them and hands them the down messages that concern them. Editor's window thread only.

#include "skinui/bounding_box_checker.h"
#include "skinui/message_handler_interface.h"
#include "skinui/messages.h"

#include <cstdint>
#include <vector>

namespace skinui {

class EventListenerInterface;
class SPTreeNodeInterface;

class ControlInterface : public BoundingBoxDefaultChecker, public MessageHandlerInterface {
public:
    // Origin codes of set_value.
    static constexpr int k_origin_user = 200;
    static constexpr int k_origin_animation = 50;

    ControlInterface() = default;
    ControlInterface(const ControlInterface&) = delete;
    ControlInterface& operator=(const ControlInterface&) = delete;
    // Leaves its group silently (a group never points to a destroyed control), and the
    // window ends every timer, capture, text entry and menu the control asked for.
    ~ControlInterface() override;

    // Whether `p` (window coordinates) hits the control: the custom checker (if set) or
    // the box decides. A group hands a mouse message to the first control it hits.
    virtual bool hit_test(Point p) const;
    // Asks for a repaint of the control (invalidate_self).
    virtual void request_redraw();
    // The control was hidden: controls end a running gesture or animation here.
    virtual void on_hide() {}
    // A press begins (1), after the listeners' on_press: a hook for a control that changes
    // its look while held (none here needs it yet).
    virtual void set_pressed(std::uint8_t) {}
    // The value was stored by set_value: controls that show their value repaint.
    virtual void on_value_changed() {}

    // The control's handling of each message class, chosen by handle_message. The
    // defaults forward to the sub-handler and answer -1 without one.
    virtual std::int32_t on_invalidate(Invalidate& m) { return forward(m); }
    virtual std::int32_t on_redraw(Redraw& m) { return forward(m); }
    virtual std::int32_t on_mouse_capture(MouseCapture& m) { return forward(m); }
    virtual std::int32_t on_mouse_release(MouseRelease& m) { return forward(m); }
    virtual std::int32_t on_mouse_capture_lost(MouseCaptureLost& m) { return forward(m); }
    virtual std::int32_t on_mouse_move(MouseMove& m) { return forward(m); }
    virtual std::int32_t on_mouse_click(MouseClick& m) { return forward(m); }
    virtual std::int32_t on_mouse_wheel(MouseWheel& m) { return forward(m); }
    virtual std::int32_t on_set_timer(SetTimer& m) { return forward(m); }
    virtual std::int32_t on_clear_timer(ClearTimer& m) { return forward(m); }
    virtual std::int32_t on_notify(Notify& m) { return forward(m); }
    virtual std::int32_t on_key_pressed(KeyPressed& m) { return forward(m); }
    virtual std::int32_t on_text_input_finished(TextInputFinished& m) { return forward(m); }
    virtual std::int32_t on_show_object(ShowObject& m) { return forward(m); }
    // Asks the window to repaint the control: when attached, sends an Invalidate of the
    // box at the absolute position up.
    virtual void invalidate_self();

    // Dispatches `msg` to its handler above, with the listeners' before/after hooks around it.
    std::int32_t handle_message(MessageInterface& msg) override;

    // Listener list (listeners not owned). Changing it while the control dispatches a
    // message throws std::runtime_error ("... : Recursive call.") and leaves it unchanged.
    void set_listener(EventListenerInterface* listener);
    void push_back_listener(EventListenerInterface* listener);
    void remove_listener(EventListenerInterface* listener);
    // Moves `listener` to the end of the list (remove, then append).
    void move_listener_to_back(EventListenerInterface* listener);
    EventListenerInterface* get_listener() const { return listeners_.empty() ? nullptr : listeners_.front(); }
    const std::vector<EventListenerInterface*>& get_listeners() const { return listeners_; }

    // Asks every listener whether `value` is allowed (stopping at the first refusal), then
    // tells them all and stores it. Answers true when stored.
    bool set_value(double value, int origin);
    double get_value() const { return value_; }

    // Position relative to the group; the absolute position follows while attached.
    void set_position(Point rel);
    Point get_position() const { return rel_pos_; }
    Point get_abs_position() const { return abs_pos_; }
    // Called by the group when it moves.
    void update_abs_position();

    // Group membership, managed by CtrlGroupItem. Detaching first leaves the window.
    void attach_to(SPTreeNodeInterface* group);
    void detach();
    // The way to the window is about to go: the window forgets the control's timers,
    // capture, hidden cursor, text entry and menu, and the control forgets them too
    // (drop_requests). No listener is called: teardown may have taken them already.
    void leave_window();
    SPTreeNodeInterface* get_group() const { return group_; }
    bool is_attached() const { return attached_ != 0; }

    bool is_visible() const { return visible_ != 0; }
    bool is_pressed() const { return pressed_ != 0; }
    bool is_dispatching() const { return dispatching_ != 0; }
    // The "enabled" look (and, for text boxes and spins, whether a press acts).
    void set_enabled_look(bool on);
    bool has_enabled_look() const { return enabled_look_; }

    void set_custom_checker(const BoundingBoxCustomChecker* checker) { custom_checker_ = checker; }
    void set_sub_handler(MessageHandlerInterface* handler) { sub_handler_ = handler; }

    // Hands an up message to the group (the way toward the window). -1 without a group.
    std::int32_t send_up(MessageInterface& msg);
    // The time on the clock of the window the control is in (TimeQuery), in seconds; the
    // system millisecond clock x 0.001 while no window is reached.
    double window_time_s();

protected:
    // The window has forgotten this control's timers, capture and text entry: reset the
    // state that refers to them. Controls that hold such requests override it.
    virtual void drop_requests() {}

    std::int32_t forward(MessageInterface& m) { return sub_handler_ != nullptr ? sub_handler_->handle_message(m) : -1; }
    void clear_pressed() { pressed_ = 0; }
    // Tells every listener; the list may not change meanwhile (guarded by index).
    template <typename F>
    void for_each_listener(F f)
    {
        for (std::size_t i = 0; i < listeners_.size(); ++i) {
            f(*listeners_[i]);
        }
    }

    double value_ = 0.0;

private:
    void check_not_dispatching(const char* operation) const;

    SPTreeNodeInterface* group_ = nullptr;
    Point abs_pos_{};
    Point rel_pos_{};
    std::uint8_t visible_ = 0;
    std::uint8_t pressed_ = 0;
    std::uint8_t dispatching_ = 0;
    std::uint8_t attached_ = 0;
    bool enabled_look_ = true;
    std::vector<EventListenerInterface*> listeners_;
    MessageHandlerInterface* sub_handler_ = nullptr;
    const BoundingBoxCustomChecker* custom_checker_ = nullptr;
};

}  // namespace skinui
