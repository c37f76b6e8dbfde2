// The other controls through an off-screen window: push-button pulse, switch hit testing,
// two-state transitions, the light's fade, the meter's lit part, text entry and the spin.

#include "skinui/ctrl_group_node.h"
#include "skinui/fader.h"
#include "skinui/flip_flop.h"
#include "skinui/push_button.h"
#include "skinui/spin.h"
#include "skinui/switch.h"
#include "skinui/text_box.h"
#include "skinui/vu_meter_rail.h"
#include "skinui/window_offscreen.h"
#include "widget_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace skinui;
using namespace skinui_test;

// One group at the window's origin, shown.
struct ControlsFixture : ::testing::Test {
    // A 465 by 322 window, with a split of kind 0 that stacks its children downward; the single
    // group gets a 322-pixel cell, which is the whole window height.
    WindowOffscreen window{465, 322};
    CtrlGroupSplit root{0};
    CtrlGroupItem group;
    RecordingListener listener;

    ControlsFixture()
    {
        root.add_child(group, 322);
        window.set_roots(nullptr, &root);
        // The root is placed at the origin before open(), so group coordinates and window
        // coordinates are the same in every test below.
        root.set_position({0, 0});
        window.open();
    }
    // The listener is set first, then the control joins the group, then it is positioned. Every
    // event from joining onward is therefore recorded, and the logs checked below begin with
    // "attach".
    void add(ControlInterface& c, Point at)
    {
        c.set_listener(&listener);
        group.add_control(c);
        c.set_position(at);
    }
    // Down and up at the same point, with nothing in between, as a plain click.
    void click(Point p)
    {
        window.mouse_down(p);
        window.mouse_up(p);
    }
};

// The level rises linearly from 0 to 1 at half the duration and falls back to 0 at its end. It is
// 0 before and after. With duration 0.25, t = 0.1875 is three quarters through, so the level is
// back down to 0.5.
TEST(PushButtonPulse, TriangleOverThePulseDuration)
{
    const struct {
        double t, level;
    } cases[] = {{-0.01, 0.0}, {0.0, 0.0}, {0.0625, 0.5}, {0.125, 1.0}, {0.1875, 0.5}, {0.25, 0.0}, {0.4, 0.0}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(PushButton::pulse_level(c.t, 0.25), c.level) << c.t;
    }
}

TEST_F(ControlsFixture, PushButtonLightsUpAndStops)
{
    // Rest draws colour 1 and lit draws colour 2, so the pixel read from the frame shows which
    // state picture was painted.
    SolidPicture rest(17, 15, 1), lit(17, 15, 2);
    PushButton button;
    button.set_state_pictures({PictureItem{&rest}, PictureItem{&lit}});
    button.set_bounding_box({0, 0, 17, 15});
    button.set_pulse_duration(0.24);
    add(button, {10, 10});

    // (12, 12) falls inside the box, which covers 10..27 by 10..25 once the button sits at (10,
    // 10).
    click({12, 12});
    EXPECT_EQ(button.get_value(), 1.0);
    // One check_value call with origin 200, the value that k_origin_user carries in the tree test:
    // a click counts as a user change.
    EXPECT_EQ(listener.origins, (std::vector<int>{200}));
    window.advance(0.12);  // four ticks: at the top of the triangle
    EXPECT_NEAR(button.level(), 1.0, 1e-9);
    window.paint_invalid();
    EXPECT_EQ(window.frame().at(12, 12), 2u);
    // The clock reaches 0.27, past the 0.24 pulse. The level returns to 0 and the button drops its
    // timer, so nothing keeps ticking.
    window.advance(0.15);
    EXPECT_EQ(button.level(), 0.0);
    EXPECT_FALSE(button.is_pulsing());
    EXPECT_EQ(window.timer_count(), 0u);
    window.paint_invalid();
    EXPECT_EQ(window.frame().at(12, 12), 1u);
}

TEST_F(ControlsFixture, SwitchSelectsTheStateWhosePictureIsHit)
{
    // The three pictures sit 16 pixels apart on y, offset -6, 10 and 26 from (34, 114). They span
    // y 108..120, 124..136 and 140..152, leaving gaps at 120..124 and 136..140.
    SolidPicture s0(15, 12, 1), s1(15, 12, 2), s2(15, 12, 3);
    Switch sw;
    sw.set_state_pictures({PictureItem{&s0, {-7, -6}}, PictureItem{&s1, {-7, 10}}, PictureItem{&s2, {-7, 26}}});
    sw.set_bounding_box({-7, -6, 8, 42});
    add(sw, {34, 114});

    const struct {
        Point p;
        double value;  // expected after the click (unchanged when the click misses)
    } cases[] = {{{34, 110}, 0.0}, {{34, 130}, 0.5}, {{40, 150}, 1.0}, {{34, 121}, 1.0}, {{27, 108}, 0.0},
                 {{41, 126}, 0.5}, {{34, 155}, 0.5}};
    for (const auto& c : cases) {
        click(c.p);
        EXPECT_EQ(sw.get_value(), c.value) << c.p.x << "," << c.p.y;
        // A switch click never leaves the window's mouse capture held.
        EXPECT_EQ(window.capturer(), nullptr);
    }
    const struct {
        double value;
        int state;
    } shown[] = {{0.0, 0}, {0.24, 0}, {0.25, 1}, {0.5, 1}, {0.74, 1}, {0.75, 2}, {1.0, 2}};
    for (const auto& s : shown) {
        sw.set_value(s.value, ControlInterface::k_origin_user);
        EXPECT_EQ(sw.shown_state(), s.state) << s.value;
    }
}

TEST_F(ControlsFixture, FlipFlopTogglesThroughItsTransition)
{
    std::vector<SolidPicture> pics;
    // Five same-sized frames coloured 1..5, all at the same offset, so only the chosen frame index
    // differs.
    for (Pixel i = 0; i < 5; ++i) {
        pics.emplace_back(15, 18, i + 1);
    }
    FlipFlop ff;
    std::vector<PictureItem> frames;
    for (auto& p : pics) {
        frames.push_back(PictureItem{&p, {-7, -6}});
    }
    ff.set_frames(frames);
    ff.set_transition_time(0.12);
    ff.set_bounding_box({-7, -6, 8, 12});
    add(ff, {122, 44});

    // The value jumps to 1 at once while the shown frame starts at 0. The animation level then
    // moves toward the value over the transition time.
    click({122, 44});
    EXPECT_EQ(ff.get_value(), 1.0);
    EXPECT_EQ(ff.shown_frame(), 0);
    window.advance(0.06);
    EXPECT_NEAR(ff.level(), 0.5, 1e-9);
    // Level 0.5 over four frame steps picks frame 2; level 1 picks frame 4.
    EXPECT_EQ(ff.shown_frame(), 2);
    // The clock reaches 0.15, past the 0.12 transition. The level stops at exactly 1 and the timer
    // is released.
    window.advance(0.09);
    EXPECT_EQ(ff.level(), 1.0);
    EXPECT_EQ(ff.shown_frame(), 4);
    EXPECT_EQ(window.timer_count(), 0u);

    click({122, 44});
    EXPECT_EQ(ff.get_value(), 0.0);
    window.advance(0.03);
    // Going back down, 0.03 of 0.12 is a quarter, so the level is 1 - 0.25.
    EXPECT_NEAR(ff.level(), 0.75, 1e-9);
    window.advance(0.2);
    EXPECT_EQ(ff.level(), 0.0);

    ff.set_value(1.0, ControlInterface::k_origin_user);  // set from outside: no animation
    EXPECT_EQ(ff.level(), 1.0);
    EXPECT_FALSE(ff.is_transiting());
}

TEST_F(ControlsFixture, DiodeFadesOnAndOffAndIgnoresTheMouse)
{
    SolidPicture a(17, 17, 1), b(17, 17, 2);
    // Fade-in takes 0.3 seconds and fade-out 0.6, so the same 0.15 step covers half of the way on
    // and a quarter of the way off.
    Diode led;
    led.set_frames({PictureItem{&a}, PictureItem{&b}});
    led.set_fade_times(0.3, 0.6);
    led.set_bounding_box({-8, -8, 9, 9});
    add(led, {81, 26});

    // A click on the light changes nothing: its value still reads 0.
    click({81, 26});
    EXPECT_EQ(led.get_value(), 0.0);
    led.set_value(1.0, ControlInterface::k_origin_user);
    // set_value alone does not move the level; only timer ticks do. So it reads 0 until the clock
    // advances.
    EXPECT_EQ(led.level(), 0.0);
    window.advance(0.15);
    EXPECT_NEAR(led.level(), 0.5, 1e-9);
    window.advance(0.18);
    EXPECT_EQ(led.level(), 1.0);
    led.set_value(0.0, ControlInterface::k_origin_user);
    window.advance(0.15);
    EXPECT_NEAR(led.level(), 0.75, 1e-9);
    // 0.15 + 0.45 = 0.6 completes the fade-out, and the timer is dropped.
    window.advance(0.45);
    EXPECT_EQ(led.level(), 0.0);
    EXPECT_EQ(window.timer_count(), 0u);
}

TEST_F(ControlsFixture, MeterLightsOnlyItsClipRectangle)
{
    SolidPicture rail(12, 120, 1), lit(12, 120, 2);
    VuMeterRail meter;
    // Both layers are the full 12 by 120 picture placed so their bottom row ends at the meter's
    // origin, matching the box -119..1.
    meter.set_layer_picture(VuMeterRail::k_layer_rail, PictureItem{&rail, {-6, -119}});
    meter.set_layer_picture(VuMeterRail::k_layer_lit, PictureItem{&lit, {-6, -119}});
    meter.set_orientation(1, -1.0);
    meter.set_bounding_box({-6, -119, 6, 1});
    add(meter, {53, 141});

    const struct {
        int vertical;
        double direction, value;
        Rect lit;
    } cases[] = {
        {1, -1.0, 0.0, {-6, 1, 6, 1}},     {1, -1.0, 0.5, {-6, -59, 6, 1}}, {1, -1.0, 1.0, {-6, -119, 6, 1}},
        {1, 1.0, 0.25, {-6, -119, 6, -89}}, {0, 1.0, 0.5, {-6, -119, 0, 1}}, {0, -1.0, 0.5, {0, -119, 6, 1}},
        {1, -1.0, 1.7, {-6, -119, 6, 1}},
    };
    for (const auto& c : cases) {
        meter.set_orientation(c.vertical, c.direction);
        meter.set_value(c.value, ControlInterface::k_origin_user);
        EXPECT_EQ(meter.lit_rect(), c.lit) << c.value;
    }

    meter.set_orientation(1, -1.0);
    meter.set_value(0.25, ControlInterface::k_origin_user);
    window.paint_all();
    // At 0.25 the lit part is y -29..1 relative to the meter. Shifting by the picture's 119-pixel
    // offset gives rows 90..120 of the lit picture.
    EXPECT_EQ(lit.last_source, (Rect{0, 90, 12, 120}));  // picture coordinates
    // Rows at 141 - 31 and 141 - 29 straddle the lit part's top edge at 141 - 29.
    EXPECT_EQ(window.frame().at(53, 141 - 31), 1u);        // above the lit part: rail
    EXPECT_EQ(window.frame().at(53, 141 - 29), 2u);        // inside it
    EXPECT_EQ(window.frame().at(53, 141), 2u);
}

TEST_F(ControlsFixture, MeterRefreshesOnlyWhileShown)
{
    VuMeterRail meter;
    meter.set_bounding_box({-6, -119, 6, 1});
    add(meter, {53, 141});
    // Refresh every 0.04 seconds registers one window timer with a 40 ms period.
    meter.set_refresh(true, 0.04f);
    ASSERT_EQ(window.timer_count(), 1u);
    EXPECT_EQ(window.timer_period_ms(window.timer_ids().front()), 40);
    // Painting clears earlier invalid areas, so the count below holds only refresh invalidations:
    // 0.2 / 0.04 = 5.
    window.paint_invalid();
    window.advance(0.2);
    EXPECT_EQ(window.invalid_areas().size(), 5u);
    // Leaving the group hides the meter, and its refresh timer goes with it.
    group.remove_control(meter);
    EXPECT_EQ(window.timer_count(), 0u);
}

TEST_F(ControlsFixture, TextBoxEditsThroughTheWindow)
{
    TextBox box;
    box.set_bounding_box({0, 0, 102, 11});
    box.set_text("440 Hz");
    box.set_editable(true);
    add(box, {109, 123});

    click({120, 128});
    ASSERT_NE(window.text_request(), nullptr);
    EXPECT_EQ(window.text_request()->text, "440 Hz");
    // The editor geometry is the box in window coordinates: (109, 123) plus the 102 by 11 box
    // gives 109, 123, 211, 134.
    EXPECT_EQ(window.text_request()->geometry.rect, (Rect{109, 123, 211, 134}));
    EXPECT_TRUE(box.is_editing());
    click({120, 128});  // already editing: no second request
    // The text and an accepted flag are handed back to the control. Editing ends, and the listener
    // gets "accepted:" with the text.
    window.finish_text_input("220", true);
    EXPECT_FALSE(box.is_editing());

    click({120, 128});
    // A cancelled edit still reports the typed text, as "cancelled:abc".
    window.finish_text_input("abc", false);
    // Every click logs press and release, including the one made while already editing.
    EXPECT_EQ(listener.log, (std::vector<std::string>{"attach", "press", "release", "press", "release",
                                                      "accepted:220", "press", "release", "cancelled:abc"}));

    click({120, 128});
    ASSERT_NE(window.text_request(), nullptr);
    group.remove_control(box);  // hiding while editing closes the editor
    EXPECT_EQ(window.text_request(), nullptr);
    EXPECT_FALSE(box.is_editing());
}

TEST_F(ControlsFixture, ReadOnlyTextBoxActsAsAButton)
{
    TextBox box;
    box.set_bounding_box({0, 0, 80, 11});
    add(box, {106, 136});
    // Without set_editable the box opens no editor. A click fires between press and release.
    click({110, 140});
    EXPECT_EQ(window.text_request(), nullptr);
    EXPECT_EQ(listener.log, (std::vector<std::string>{"attach", "press", "click", "release"}));
}

TEST_F(ControlsFixture, SpinStepsRepeatsAndDrags)
{
    // Seen from (218, 94): up spans y 87..94, the one-pixel handle row is y 94, and down spans y
    // 95..102. All three span x 205..221.
    SolidPicture up(16, 7, 1), down(16, 7, 2), handle(16, 1, 3);
    Spin spin;
    spin.set_layer_picture(Spin::k_layer_up, PictureItem{&up, {-13, -7}});
    spin.set_layer_picture(Spin::k_layer_handle, PictureItem{&handle, {-13, 0}});
    spin.set_layer_picture(Spin::k_layer_down, PictureItem{&down, {-13, 1}});
    spin.set_bounding_box({-13, -7, 3, 8});
    // A plain press steps 0.125 and a shift press steps 0.25.
    spin.set_steps(0.125, 0.25);
    // Auto-repeat starts 0.305 seconds after the press and then fires every 0.095. The first
    // repeat is therefore due at 0.305 and the second at 0.4. The advances check the value on
    // either side of each.
    spin.set_repeat(0.305, 0.095);
    spin.set_sensitivity(0.01);
    add(spin, {218, 94});

    window.mouse_down({210, 90});  // up arrow
    EXPECT_EQ(spin.get_value(), 0.125);
    window.advance(0.3);
    EXPECT_EQ(spin.get_value(), 0.125);  // before the first repeat
    window.advance(0.03);
    EXPECT_EQ(spin.get_value(), 0.25);
    window.advance(0.06);
    EXPECT_EQ(spin.get_value(), 0.25);
    window.advance(0.03);
    EXPECT_EQ(spin.get_value(), 0.375);
    // Releasing stops the repeat and frees its timer; the value stays at 0.375 afterwards.
    window.mouse_up({210, 90});
    window.advance(0.5);
    EXPECT_EQ(spin.get_value(), 0.375);
    EXPECT_EQ(window.timer_count(), 0u);

    // Shift on the down arrow takes the large step: 0.375 - 0.25 = 0.125.
    window.mouse_down({210, 96}, MouseClick::left, MouseClick::shift_key);  // down arrow, large step
    window.mouse_up({210, 96});
    EXPECT_EQ(spin.get_value(), 0.125);

    window.mouse_down({210, 94});  // the handle: a relative vertical drag
    // The handle captures the mouse in relative mode, so moves arrive as offsets, not positions.
    EXPECT_EQ(window.capture_mode(), MouseCapture::relative);
    window.mouse_move_by(0, -10);
    // Moving up 10 pixels at 0.01 per pixel adds 0.1: 0.125 + 0.1 = 0.225. Moving down 100 pixels
    // would subtract 1.0, and the result is clamped to 0.
    EXPECT_DOUBLE_EQ(spin.get_value(), 0.225);
    window.mouse_move_by(0, 100);
    EXPECT_EQ(spin.get_value(), 0.0);
    window.mouse_up(window.cursor());
    EXPECT_EQ(window.capturer(), nullptr);
}

TEST_F(ControlsFixture, FaderDragsAlongItsTravelAndShowsTheHandle)
{
    SolidPicture handle(20, 10, 5), rail(6, 127, 6);
    Fader fader;
    fader.set_frames({PictureItem{&handle, {-10, -5}}});
    fader.set_layer_picture(Fader::k_layer_rail, PictureItem{&rail, {-3, 0}});
    // A vertical axis with 117 pixels of handle travel.
    fader.set_axis(true, 117);
    fader.set_sensitivity(256.0);
    fader.set_bounding_box({-21, -14, 22, 128});
    add(fader, {27, 24});

    // Sixteen moves of -8 give -128 pixels. At a sensitivity of 256 pixels for the full range,
    // that is a value of 0.5.
    window.mouse_down({27, 120});
    for (int i = 0; i < 16; ++i) {
        window.mouse_move_by(0, -8);
    }
    window.advance(1.0);
    EXPECT_EQ(fader.get_value(), 0.5);
    // The shift is value times travel: 0.5 times 117 = 58.5 pixels.
    EXPECT_DOUBLE_EQ(fader.handle_shift(0.5), 58.5);
    window.mouse_up(window.cursor());
    ASSERT_TRUE(window.last_release_cursor().has_value());
    // On release the cursor is put at the handle's centre. Position 24, handle offset -5, 59 for
    // the 58.5 shift and half the 10-pixel handle height give y = 83.
    EXPECT_EQ(*window.last_release_cursor(), (Point{27, 24 - 5 + 59 + 5}));
    window.paint_all();
    // Colour 5 is the handle and colour 6 the rail, which starts at the fader's position.
    EXPECT_EQ(window.frame().at(27, 24 + 58), 5u);  // the handle at half travel
    EXPECT_EQ(window.frame().at(27, 24 + 2), 6u);   // the rail above it
}

}  // namespace
