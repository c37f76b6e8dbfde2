// How gestures and animations end, across the control kinds: teardown with running
// timers, capture, text entry and hidden cursor (run it under AddressSanitizer too); a
// capture loss that ends a gesture exactly like a release; a spin arrow the window refuses
// to capture for; the settling after a release through the real parameter arbitration;
// the listener slot of button-like presses.

#include "param/param_priority_list.h"
#include "skinui/ctrl_group_node.h"
#include "skinui/fader.h"
#include "skinui/flip_flop.h"
#include "skinui/knob.h"
#include "skinui/push_button.h"
#include "skinui/spin.h"
#include "skinui/switch.h"
#include "skinui/text_box.h"
#include "skinui/vu_meter_rail.h"
#include "skinui/window_offscreen.h"
#include "sys/clock.h"
#include "widget_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace skinui;
using namespace skinui_test;

SolidPicture g_picture(40, 40, 0x808080);

// Every control at (100, 100) with a box of (-20, -20, 20, 20) around it.
std::unique_ptr<ControlInterface> make_knob()
{
    auto k = std::make_unique<Knob>();
    k->set_frames(std::vector<PictureItem>(128, PictureItem{&g_picture, {-20, -20}}));
    k->set_bounding_box({-20, -20, 20, 20});
    return k;
}

std::unique_ptr<ControlInterface> make_fader()
{
    auto f = std::make_unique<Fader>();
    f->set_frames({PictureItem{&g_picture, {-20, -20}}});
    f->set_axis(true, 117);
    f->set_sensitivity(256.0);
    f->set_bounding_box({-20, -20, 20, 20});
    return f;
}

// Up arrow (-20, -20)..(20, -5), handle (-20, -5)..(20, 5), down arrow (-20, 5)..(20, 20).
std::unique_ptr<ControlInterface> make_spin()
{
    static SolidPicture arrow(40, 15, 1), handle(40, 10, 2);
    auto s = std::make_unique<Spin>();
    s->set_layer_picture(Spin::k_layer_up, PictureItem{&arrow, {-20, -20}});
    s->set_layer_picture(Spin::k_layer_handle, PictureItem{&handle, {-20, -5}});
    s->set_layer_picture(Spin::k_layer_down, PictureItem{&arrow, {-20, 5}});
    s->set_steps(0.125, 0.25);
    s->set_repeat(0.1, 0.05);
    s->set_sensitivity(0.01);
    s->set_bounding_box({-20, -20, 20, 20});
    return s;
}

std::unique_ptr<ControlInterface> make_switch()
{
    auto s = std::make_unique<Switch>();
    s->set_state_pictures({PictureItem{&g_picture, {-20, -20}}, PictureItem{&g_picture, {-20, -20}}});
    s->set_bounding_box({-20, -20, 20, 20});
    return s;
}

template <class C>
std::unique_ptr<ControlInterface> make_plain()
{
    auto c = std::make_unique<C>();
    c->set_bounding_box({-20, -20, 20, 20});
    return c;
}

// A shown window with one group holding one control at (100, 100). The parts are held
// by pointer so that a test can destroy them in any order.
struct Scene {
    std::unique_ptr<WindowOffscreen> window = std::make_unique<WindowOffscreen>(465, 322);
    std::unique_ptr<CtrlGroupSplit> root = std::make_unique<CtrlGroupSplit>(0);
    std::unique_ptr<CtrlGroupItem> group = std::make_unique<CtrlGroupItem>();
    std::unique_ptr<ControlInterface> control;
    RecordingListener listener;

    explicit Scene(std::unique_ptr<ControlInterface> c) : control(std::move(c))
    {
        root->add_child(*group, 322);
        window->set_roots(nullptr, root.get());
        root->set_position({0, 0});
        control->set_listener(&listener);
        group->add_control(*control);
        control->set_position({100, 100});
        window->open();
    }
    ~Scene()
    {
        // Controls before the tree, as their owner would.
        control.reset();
        group.reset();
        root.reset();
        window.reset();
    }
    // Whether the window still holds anything for a control.
    bool window_holds_something() const
    {
        return window->timer_count() != 0 || window->capturer() != nullptr || window->cursor_hidden() ||
               window->text_request() != nullptr;
    }
};

struct Activity {
    const char* name;
    std::function<std::unique_ptr<ControlInterface>()> make;
    std::function<void(Scene&)> start;  // leaves a timer, a capture or a text entry running
};

std::vector<Activity> activities()
{
    return {
        {"meter refreshing", make_plain<VuMeterRail>,
         [](Scene& s) { static_cast<VuMeterRail&>(*s.control).set_refresh(true, 0.04f); }},
        {"push button in mid-pulse", make_plain<PushButton>,
         [](Scene& s) {
             s.window->mouse_down({100, 100});
             s.window->mouse_up({100, 100});
         }},
        {"two-state button in its transition", make_plain<FlipFlop>,
         [](Scene& s) {
             s.window->mouse_down({100, 100});
             s.window->mouse_up({100, 100});
         }},
        {"light fading", make_plain<Diode>,
         [](Scene& s) { s.control->set_value(1.0, ControlInterface::k_origin_user); }},
        {"spin arrow held", make_spin, [](Scene& s) { s.window->mouse_down({100, 85}); }},
        {"spin handle dragged", make_spin, [](Scene& s) { s.window->mouse_down({100, 100}); }},
        {"switch held", make_switch, [](Scene& s) { s.window->mouse_down({100, 100}); }},
        {"knob dragged", make_knob,
         [](Scene& s) {
             s.window->mouse_down({100, 95});
             s.window->mouse_move_by(0, -40);
         }},
        {"knob settling after the release", make_knob,
         [](Scene& s) {
             s.window->mouse_down({100, 95});
             s.window->mouse_move_by(0, -40);
             s.window->mouse_up(s.window->cursor());
         }},
        {"fader dragged", make_fader, [](Scene& s) { s.window->mouse_down({100, 100}); }},
        {"text box editing", make_plain<TextBox>,
         [](Scene& s) {
             static_cast<TextBox&>(*s.control).set_editable(true);
             s.window->mouse_down({100, 100});
             s.window->mouse_up({100, 100});
         }},
    };
}

// Destroying a control, or the group above it, ends everything the window held for it;
// the window then never reaches the dead node (AddressSanitizer would report it).
TEST(ControlTeardown, EndsTimersCaptureCursorAndTextEntry)
{
    enum class Order { control_first, group_first, window_first };
    for (Order order : {Order::control_first, Order::group_first, Order::window_first}) {
        for (const Activity& a : activities()) {
            SCOPED_TRACE(std::string(a.name) + (order == Order::control_first ? ", control first"
                                                : order == Order::group_first ? ", group first"
                                                                               : ", window first"));
            Scene s(a.make());
            a.start(s);
            ASSERT_TRUE(s.window_holds_something());
            if (order == Order::window_first) {
                s.window.reset();  // the tree outlives its window and never calls it again
                s.control.reset();
                continue;
            }
            if (order == Order::control_first) {
                s.control.reset();
            } else {
                s.group.reset();
            }
            EXPECT_FALSE(s.window_holds_something());
            s.window->advance(1.0);
            s.window->mouse_down({100, 100});
            s.window->mouse_up({100, 100});
            s.window->paint_all();
            s.control.reset();
            s.window->advance(1.0);
        }
    }
}

// The same teardown for a whole split: its subtree stops reaching the window.
TEST(ControlTeardown, DestroyedSplitTakesItsSubtreeOutOfTheWindow)
{
    WindowOffscreen window(465, 322);
    CtrlGroupSplit root(0);
    auto middle = std::make_unique<CtrlGroupSplit>(1);
    CtrlGroupItem group;
    VuMeterRail meter;
    meter.set_bounding_box({-6, -119, 6, 1});
    root.add_child(*middle, 322);
    middle->add_child(group, 465);
    window.set_roots(nullptr, &root);
    root.set_position({0, 0});
    group.add_control(meter);
    meter.set_position({53, 141});
    window.open();
    meter.set_refresh(true, 0.04f);
    ASSERT_EQ(window.timer_count(), 1u);

    middle.reset();
    EXPECT_EQ(window.timer_count(), 0u);
    EXPECT_EQ(root.child_count(), 0u);
    EXPECT_EQ(group.get_parent(), nullptr);
    window.paint_all();
    window.advance(0.2);
}

// A capture loss ends a gesture exactly as the release would: the listeners hear the same
// calls, the value ends at the same place, the timers stop alike, and the hidden cursor
// comes back at the same point.
TEST(ControlCaptureLoss, EndsTheGestureLikeARelease)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<ControlInterface>()> make;
        Point press;
        Point move;  // pointer movement while held (relative during relative captures)
    };
    const Case cases[] = {
        {"knob drag", make_knob, {100, 95}, {0, -64}},
        {"knob spin", make_knob, {82, 118}, {0, 0}},
        {"fader drag", make_fader, {100, 100}, {0, -64}},
        {"spin handle", make_spin, {100, 100}, {0, -10}},
        {"spin arrow", make_spin, {100, 85}, {0, 0}},
        {"switch", make_switch, {100, 100}, {0, 0}},
    };
    struct Outcome {
        std::vector<std::string> log;
        double value;
        std::size_t timers;
        bool cursor_hidden;
        std::optional<Point> cursor_back;
        MessageHandlerInterface* capturer;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = [&](bool lose) {
            Scene s(c.make());
            s.control->set_value(0.5, ControlInterface::k_origin_user);
            s.window->mouse_down(c.press);
            EXPECT_NE(s.window->capturer(), nullptr);
            s.window->advance(0.045);
            s.window->mouse_move_by(c.move.x, c.move.y);
            s.window->advance(0.2);
            if (lose) {
                s.window->lose_capture();
            } else {
                s.window->mouse_up(s.window->cursor());
            }
            s.window->advance(1.0);
            return Outcome{s.listener.log, s.control->get_value(), s.window->timer_count(),
                           s.window->cursor_hidden(), s.window->last_release_cursor(), s.window->capturer()};
        };
        const Outcome released = run(false);
        const Outcome lost = run(true);
        EXPECT_EQ(lost.log, released.log);
        EXPECT_EQ(lost.value, released.value);
        EXPECT_EQ(lost.timers, 0u);
        EXPECT_EQ(released.timers, 0u);
        EXPECT_FALSE(lost.cursor_hidden);
        EXPECT_EQ(lost.cursor_back, released.cursor_back);
        EXPECT_EQ(lost.capturer, nullptr);
    }
}

TEST(SpinArrow, RefusedCaptureChangesNothingAndStartsNoTimer)
{
    for (Point arrow : {Point{100, 85}, Point{100, 115}}) {
        Scene s(make_spin());
        s.control->set_value(0.5, ControlInterface::k_origin_user);
        s.listener.values.clear();
        s.window->set_refuse_capture(true);
        s.window->mouse_down(arrow);
        EXPECT_EQ(s.control->get_value(), 0.5);
        EXPECT_EQ(s.window->timer_count(), 0u);
        s.window->advance(1.0);
        s.window->mouse_up(arrow);
        EXPECT_EQ(s.control->get_value(), 0.5);
        EXPECT_TRUE(s.listener.values.empty());
        EXPECT_EQ(static_cast<Spin&>(*s.control).active_part(), Spin::part_none);
    }
}

// Each window times its controls with its own clock, so windows may go in any order: a
// push button's pulse in the younger window follows that window's clock after the older
// window has gone, and a control left without a window reads the system clock.
TEST(WindowClock, WindowsDestroyedOutOfOrderKeepTheirOwnTime)
{
    Scene older(make_plain<PushButton>());
    Scene younger(make_plain<PushButton>());
    younger.window->advance(5.0);  // the two clocks differ from here on
    EXPECT_EQ(older.control->window_time_s(), older.window->now_s());
    EXPECT_EQ(younger.control->window_time_s(), younger.window->now_s());

    older.window.reset();
    auto& button = static_cast<PushButton&>(*younger.control);
    button.set_pulse_duration(0.24);
    younger.window->mouse_down({100, 100});
    younger.window->mouse_up({100, 100});
    younger.window->advance(0.12);  // the top of the pulse's triangle
    EXPECT_NEAR(button.level(), 1.0, 1e-9);
    younger.window->advance(0.15);
    EXPECT_EQ(button.level(), 0.0);
    EXPECT_FALSE(button.is_pulsing());
    EXPECT_EQ(younger.control->window_time_s(), younger.window->now_s());

    younger.window.reset();
    for (Scene* s : {&older, &younger}) {
        const double before = sys::get_time_s();
        const double t = s->control->window_time_s();
        EXPECT_GE(t, before);
        EXPECT_LE(t, sys::get_time_s());
    }
}

// A listener that lets the parameter arbitration decide, as the editor's parameter
// listeners do: a value is allowed when its origin may claim the parameter now.
class ArbitratedListener : public DefaultEventListener {
public:
    int check_value(ControlInterface& control, double, int origin) override
    {
        return priorities.claim(0, control.window_time_s(), origin) ? 0 : 1;
    }
    fxbase::ParamPriorityList priorities{1};
};

// A quick drag released at once settles on its target: the settling steps finish the
// user's gesture and may write over the gesture's own hold.
TEST(PotSettling, ReachesTheTargetThroughTheArbitration)
{
    const struct {
        const char* name;
        std::function<std::unique_ptr<ControlInterface>()> make;
        Point press;
    } cases[] = {{"knob", make_knob, {100, 95}}, {"fader", make_fader, {100, 100}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s(c.make());
        ArbitratedListener arbitration;
        s.control->set_listener(&arbitration);
        s.window->mouse_down(c.press);
        for (int i = 0; i < 4; ++i) {
            s.window->advance(0.01);
            s.window->mouse_move_by(0, -32);  // 128 of the 256 pixels: target 0.5
        }
        ASSERT_GT(s.control->get_value(), 0.0);
        ASSERT_LT(s.control->get_value(), 0.4);
        s.window->mouse_up(s.window->cursor());
        s.window->advance(1.0);
        EXPECT_EQ(s.control->get_value(), 0.5);
        EXPECT_EQ(s.window->timer_count(), 0u);
    }
}

// Button-like presses reach the listeners through one slot (on_click), wherever the
// press lands.
TEST(ButtonPress, PushButtonAndReadOnlyTextBoxUseTheClickSlot)
{
    const struct {
        const char* name;
        std::function<std::unique_ptr<ControlInterface>()> make;
    } cases[] = {{"push button", make_plain<PushButton>}, {"read-only text box", make_plain<TextBox>}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s(c.make());
        s.window->mouse_down({100, 100});
        s.window->mouse_up({100, 100});
        EXPECT_EQ(s.listener.log, (std::vector<std::string>{"attach", "press", "click", "release"}));
    }
}

}  // namespace
