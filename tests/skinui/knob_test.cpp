// Knob gestures through an off-screen window: drag range and overshoot, the horizontal
// mode, detents, spin corners and acceleration, frame selection, refused captures.

#include "skinui/ctrl_group_node.h"
#include "skinui/knob.h"
#include "skinui/toolkit_globals.h"
#include "skinui/window_offscreen.h"
#include "tests/skinui/apic_builder.h"
#include "widget_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using namespace skinui;
using namespace skinui_test;

// A knob at (100, 100) whose 128 frames are 40 x 40 pictures centred on it.
struct KnobFixture : ::testing::Test {
    WindowOffscreen window{465, 322};
    CtrlGroupSplit root{0};
    CtrlGroupItem group;
    SolidPicture frame{40, 40, 0x808080};
    Knob knob;
    RecordingListener listener;

    KnobFixture()
    {
        root.add_child(group, 322);
        window.set_roots(nullptr, &root);
        root.set_position({0, 0});
        std::vector<PictureItem> frames(128, PictureItem{&frame, {-20, -20}, 1.0f, true});
        knob.set_frames(frames);
        knob.set_bounding_box({-20, -20, 20, 20});
        knob.set_sensitivity(256.0);
        knob.set_factor(0.03125);
        knob.set_listener(&listener);
        group.add_control(knob);
        knob.set_position({100, 100});
        window.open();
    }
    void press_top() { window.mouse_down({100, 95}); }
};

TEST_F(KnobFixture, FullRangeDragThenOvershootAndReturn)
{
    press_top();
    ASSERT_EQ(knob.behaviour().gesture(), PotBehaviour::gesture_drag);
    EXPECT_EQ(window.capture_mode(), MouseCapture::relative);
    EXPECT_EQ(window.timer_count(), 1u);

    for (int i = 0; i < 32; ++i) {
        window.mouse_move_by(0, -8);
    }
    EXPECT_DOUBLE_EQ(knob.behaviour().raw(), 1.0);
    window.advance(1.0);
    EXPECT_EQ(knob.get_value(), 1.0);

    window.mouse_move_by(0, -20);
    EXPECT_DOUBLE_EQ(knob.behaviour().raw(), 1.0 + 20.0 / 256);
    EXPECT_EQ(knob.get_value(), 1.0);
    window.mouse_move_by(0, 8);  // back down: from the limit at once
    EXPECT_DOUBLE_EQ(knob.behaviour().raw(), 1.0 - 8.0 / 256);

    for (int origin : listener.origins) {
        EXPECT_EQ(origin, ControlInterface::k_origin_user);
    }
    window.mouse_up(window.cursor());
    EXPECT_EQ(window.capturer(), nullptr);
    ASSERT_TRUE(window.last_release_cursor().has_value());
    EXPECT_EQ(*window.last_release_cursor(), (Point{100, 95}));  // the cursor comes back where it went down

    // After the release the value settles on the target, still as the user's gesture,
    // then the timer stops.
    listener.origins.clear();
    window.advance(1.0);
    EXPECT_EQ(knob.get_value(), 1.0 - 8.0 / 256);
    EXPECT_EQ(window.timer_count(), 0u);
    EXPECT_FALSE(listener.origins.empty());
    for (int origin : listener.origins) {
        EXPECT_EQ(origin, ControlInterface::k_origin_user);
    }
}

TEST_F(KnobFixture, SmoothingFollowsQuicklyWithoutOvershooting)
{
    press_top();
    window.mouse_move_by(0, -64);  // target 0.25
    double previous = knob.get_value();
    for (int tick = 0; tick < 10; ++tick) {
        window.advance(0.03);
        EXPECT_GE(knob.get_value(), previous);
        EXPECT_LE(knob.get_value(), 0.25);
        previous = knob.get_value();
    }
    EXPECT_NEAR(knob.get_value(), 0.25, 0.25 * 0.01);  // within 1 % after 0.3 s
}

TEST_F(KnobFixture, HorizontalModeIsFineAndLeavesDetentsAfter16Pixels)
{
    knob.set_value(0.5, ControlInterface::k_origin_user);
    knob.set_detents({0.0, 0.5, 1.0});
    press_top();
    const double step = 1.0 / 256 * 0.03125;
    for (int px = 1; px <= 16; ++px) {
        window.mouse_move_by(1, 0);
        EXPECT_EQ(knob.behaviour().mode(), PotBehaviour::mode_horizontal) << px;
        EXPECT_EQ(knob.behaviour().horizontal_distance(), px);
        EXPECT_EQ(knob.behaviour().shown(), 0.5) << px;  // the detent holds
    }
    EXPECT_DOUBLE_EQ(knob.behaviour().raw(), 0.5 + 16 * step);
    window.mouse_move_by(1, 0);  // 17 pixels: raw restarts from the shown value, detents off
    EXPECT_DOUBLE_EQ(knob.behaviour().raw(), 0.5 + step);
    EXPECT_DOUBLE_EQ(knob.behaviour().shown(), 0.5 + step);

    window.mouse_move_by(0, -1);  // a clearly vertical move switches back
    EXPECT_EQ(knob.behaviour().mode(), PotBehaviour::mode_vertical);
    EXPECT_EQ(knob.behaviour().horizontal_distance(), 0);
}

TEST_F(KnobFixture, DetentMustBeThreeTimesCloserThanTheShownValue)
{
    knob.set_detents({0.0, 0.5, 1.0});
    const struct {
        double raw;
        double shown;
    } cases[] = {{0.8, 0.5}, {0.95, 1.0}, {0.2, 0.5}, {0.05, 0.0}, {0.6, 0.5}, {1.3, 1.0}};
    for (const auto& c : cases) {
        knob.set_value(0.5, ControlInterface::k_origin_user);
        press_top();
        knob.behaviour().move((c.raw - 0.5) * 256.0, 0.0, 256.0, 0.03125);
        EXPECT_DOUBLE_EQ(knob.behaviour().raw(), c.raw);
        EXPECT_EQ(knob.behaviour().shown(), c.shown) << "raw " << c.raw;
        window.mouse_up(window.cursor());
        window.advance(1.0);
        EXPECT_EQ(knob.get_value(), c.shown);
    }
}

TEST_F(KnobFixture, LowerCornersSpinAndTheSpinAcceleratesOverHalfASecond)
{
    const struct {
        Point p;  // relative to the frame's top-left corner (80, 80)
        int gesture;
        double direction;
    } cases[] = {
        {{5, 38}, PotBehaviour::gesture_spin, -1.0},   // bottom-left: sign of the (negative) range
        {{35, 38}, PotBehaviour::gesture_spin, 1.0},   // bottom-right: the opposite
        {{20, 38}, PotBehaviour::gesture_drag, 0.0},
        {{5, 5}, PotBehaviour::gesture_drag, 0.0},
        {{2, 30}, PotBehaviour::gesture_spin, -1.0},
    };
    for (const auto& c : cases) {
        knob.set_value(0.5, ControlInterface::k_origin_user);
        window.mouse_down({80 + c.p.x, 80 + c.p.y});
        EXPECT_EQ(knob.behaviour().gesture(), c.gesture) << c.p.x << "," << c.p.y;
        if (c.gesture == PotBehaviour::gesture_spin) {
            EXPECT_EQ(window.capture_mode(), MouseCapture::ordinary);
            EXPECT_EQ(knob.current_spin_speed(), c.direction);
            window.advance(0.15);
            EXPECT_LT(std::fabs(knob.behaviour().spin_velocity()), 0.9);
            window.advance(0.35);
            EXPECT_GT(std::fabs(knob.behaviour().spin_velocity()), 0.95);
            EXPECT_LE(std::fabs(knob.behaviour().spin_velocity()), 1.0);
            EXPECT_GT((knob.get_value() - 0.5) * c.direction, 0.2);
        }
        window.mouse_up(window.cursor());
        window.advance(1.0);
        EXPECT_EQ(window.timer_count(), 0u);
    }
}

TEST_F(KnobFixture, RefusedCaptureStartsNothing)
{
    window.set_refuse_capture(true);
    press_top();
    EXPECT_EQ(knob.behaviour().gesture(), PotBehaviour::gesture_none);
    EXPECT_EQ(window.timer_count(), 0u);
    window.mouse_move_by(0, -50);
    window.advance(0.5);
    EXPECT_EQ(knob.get_value(), 0.0);
    EXPECT_TRUE(listener.values.empty());
}

TEST_F(KnobFixture, RefusedValuesKeepTheOldValue)
{
    press_top();
    listener.refuse = true;
    window.mouse_move_by(0, -128);
    window.advance(0.3);
    EXPECT_EQ(knob.get_value(), 0.0);
    window.mouse_up(window.cursor());
    window.advance(0.3);
    EXPECT_EQ(window.timer_count(), 0u);  // a refused settle does not retry forever
}

TEST_F(KnobFixture, FrameSelectionCoversTheAngleRange)
{
    const struct {
        double value;
        int frame;
    } cases[] = {{0.0, 0}, {0.5, 48}, {1.0, 96}, {1.0 / 96, 1}, {0.5 / 96 - 1e-9, 0}, {0.5 / 96 + 1e-9, 1}};
    for (const auto& c : cases) {
        double refine = 1.0;
        EXPECT_EQ(knob.frame_index(c.value, &refine), c.frame) << c.value;
        EXPECT_LE(std::fabs(refine), std::numbers::pi / 128 + 1e-12);
    }
    double refine = 1.0;
    knob.frame_index(0.0, &refine);
    EXPECT_NEAR(refine, 0.0, 1e-12);

    // Drawing with rotation on turns the frame by the refinement; off, it is copied.
    knob.set_frame_angles(0.625, -1.0, true);
    knob.set_value(0.5 + 0.25 / 96, ControlInterface::k_origin_user);
    window.paint_all();
    EXPECT_EQ(frame.rotated_draws, 1);
    EXPECT_NEAR(frame.last_angle, -2.0 * std::numbers::pi / 128 * 0.25, 1e-9);
    knob.set_frame_angles(0.625, -1.0, false);
    const int before = frame.draws;
    window.paint_all();
    EXPECT_EQ(frame.rotated_draws, 1);
    EXPECT_GT(frame.draws, before);
}

TEST_F(KnobFixture, MouseCompatibilityModeUsesOrdinaryCaptureAndPositions)
{
    set_mouse_compatibility(1);
    press_top();
    EXPECT_EQ(window.capture_mode(), MouseCapture::ordinary);
    window.mouse_move({100, 95});  // first report: the starting point
    window.mouse_move({100, 95 - 64});
    EXPECT_DOUBLE_EQ(knob.behaviour().raw(), 0.25);
    set_mouse_compatibility(0);
}

// An opaque square of one colour as a real alpha picture, so that opacity applies.
struct Square {
    std::vector<std::uint8_t> bytes;
    std::unique_ptr<PicDataInterface> pic;

    Square(std::int32_t size, Pixel colour)
    {
        bytes = skinui_test::alpha8(size, size, {colour},
                                    [&] {
                                        std::vector<std::uint8_t> pairs;
                                        for (std::int32_t i = 0; i < size * size; ++i) {
                                            pairs.insert(pairs.end(), {0, 255});
                                        }
                                        return pairs;
                                    }())
                    .bytes();
        pic.reset(PicDataFactory::create_from_bytes(bytes.data(), bytes.size()));
    }
};

// The layers in their order (background, body, overlay, enabled look) and the opacity of
// the whole knob, as the comb pitch knob is dimmed to 0.25, over a black window.
TEST(KnobDrawing, LayersInOrderAndOpacity)
{
    Square background(20, 0x0000FF), body(10, 0x00FF00), overlay(4, 0xFF0000), enabled(2, 0xFFFFFF);
    WindowOffscreen window(100, 100);
    CtrlGroupSplit root(0);
    CtrlGroupItem group;
    Knob knob;
    knob.set_frames({PictureItem{body.pic.get(), {-5, -5}}});
    knob.set_layer_picture(Knob::k_layer_background, PictureItem{background.pic.get(), {-10, -10}});
    knob.set_layer_picture(Knob::k_layer_overlay, PictureItem{overlay.pic.get(), {-2, -2}});
    knob.set_layer_picture(Knob::k_layer_enabled, PictureItem{enabled.pic.get(), {-10, -10}});
    knob.set_bounding_box({-10, -10, 10, 10});
    root.add_child(group, 100);
    window.set_roots(nullptr, &root);
    root.set_position({0, 0});
    group.add_control(knob);
    knob.set_position({50, 50});
    window.open();

    const unsigned all = 0x7F;
    const unsigned no_overlay = all & ~Knob::k_layer_overlay;
    const unsigned no_enabled = all & ~Knob::k_layer_enabled;
    // At 0.25 (W = 64) over black a component c becomes (c x 64 x 255) >> 16 = 63 for 255;
    // the green body over that blue: blue 63 + ((0 - 63) x 64 x 255 >> 16) = 47, green 63.
    const struct {
        unsigned mask;
        float opacity;
        Point p;
        Pixel colour;
    } cases[] = {
        {all, 1.0f, {42, 55}, 0x0000FF},        // background only
        {all, 1.0f, {45, 45}, 0x00FF00},        // the body over it
        {all, 1.0f, {51, 51}, 0xFF0000},        // the overlay over the body
        {no_overlay, 1.0f, {51, 51}, 0x00FF00}, // masked out
        {all, 1.0f, {40, 40}, 0xFFFFFF},        // the enabled look, last
        {no_enabled, 1.0f, {40, 40}, 0x0000FF},
        {all, 0.25f, {42, 55}, 0x00003F},
        {all, 0.25f, {45, 45}, 0x003F2F},
    };
    for (const auto& c : cases) {
        knob.set_layer_mask(c.mask);
        knob.set_opacity(c.opacity);
        window.paint_all();
        EXPECT_EQ(window.frame().at(c.p.x, c.p.y), c.colour)
            << std::hex << "mask " << c.mask << " opacity " << c.opacity << " at " << std::dec << c.p.x << "," << c.p.y;
    }
}

}  // namespace
