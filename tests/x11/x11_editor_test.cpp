// The X11 editor window under a virtual X server: a host opens the test plug-in's
// editor in its own window and plays the user with XTest; what the server shows is
// compared pixel for pixel with the off-screen rendering of the same state.

// GoogleTest before Xlib, whose macros (None, Bool) would break its names.
#include <gtest/gtest.h>

#include "skinui/window_offscreen.h"
#include "tests/support/offscreen_reference.h"
#include "tests/support/test_editor.h"
#include "tests/x11/x11_test_host.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <dirent.h>
#include <thread>

namespace kestrel_test {
namespace {

constexpr int k_w = TestEditor::k_width;
constexpr int k_h = TestEditor::k_height;

int open_descriptors()
{
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir) != nullptr) {
            ++count;
        }
        closedir(dir);
    }
    return count;
}

class X11Editor : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.ok()) << host.failure();
        errors_before = X11TestHost::error_count();
    }
    void TearDown() override
    {
        EXPECT_EQ(X11TestHost::error_count(), errors_before) << "X errors";
        EXPECT_TRUE(X11TestHost::handler_is_ours()) << "the plug-in replaced the host's X error handler";
    }
    // Window coordinates of the editor are those of the host's window: it sits at (0, 0).
    void click(skinui::Point p, unsigned button = 1)
    {
        host.move_to(p.x, p.y);
        host.idle(2);
        host.button(button, true);
        host.idle(2);
        host.button(button, false);
        host.idle(2);
    }

    // Presses on the knob and moves up 5 pixels `steps` times, the button held; the
    // pauses let the relative capture put the pointer back.
    void press_knob_and_drag_up(int steps)
    {
        host.move_to(TestEditor::k_knob_at.x, TestEditor::k_knob_at.y);
        host.idle(2);
        host.button(1, true);
        host.idle(2);
        for (int i = 0; i < steps; ++i) {
            host.move_by(0, -5);
            host.idle(1, 40);
        }
    }

    static skinui::Point button_centre()
    {
        return {TestEditor::k_button_at.x + 8, TestEditor::k_button_at.y + 7};
    }

    X11TestHost host{TEST_X11_PLUGIN};
    int errors_before = 0;
};

TEST_F(X11Editor, AdvertisesItsEditorAndItsSize)
{
    EXPECT_NE(host.effect().flags & effFlagsHasEditor, 0);
    ERect* rect = nullptr;
    ASSERT_EQ(host.dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->bottom, k_h);
    EXPECT_EQ(rect->right, k_w);
}

TEST_F(X11Editor, OpensAChildWindowThatShowsTheOffscreenPixels)
{
    ASSERT_TRUE(host.open_editor());
    ASSERT_EQ(host.children().size(), 1u);
    EXPECT_TRUE(same_pixels(host.capture(k_w, k_h), offscreen_rendering([](TestEditor&) {})));
    host.close_editor();
    EXPECT_TRUE(host.children().empty());
}

TEST_F(X11Editor, KnobDragAutomatesTheParameterAndShowsIt)
{
    ASSERT_TRUE(host.open_editor());
    press_knob_and_drag_up(12);
    host.button(1, false);
    host.idle(6);

    ASSERT_GT(host.automate_count(), 0);
    const int index = host.last_automated_index();
    const float value = host.last_automated_value();
    // 60 pixels up of the 256 that make the full range, from 0.5: each movement counted
    // once, also across the pointer's returns to the anchor.
    EXPECT_NEAR(value, 0.5 + 60.0 / 256.0, 0.02) << "dragging up raises the knob by the distance";
    EXPECT_EQ(host.get_parameter(index), value);
    // The knob holds the gesture's exact value; the parameter its float. The host's
    // automation of that float brings both editors to the same value.
    host.effect().setParameter(&host.effect(), index, value);
    host.idle(3);
    // Compared after a full repaint: the off-screen side paints the whole window, and the
    // rotated knob frames are not yet drawn identically from every tile origin (a pixel
    // may differ by one step where a partial repaint's tile starts elsewhere).
    host.expose_editor();
    EXPECT_TRUE(same_pixels(host.capture(k_w, k_h), offscreen_rendering([value](TestEditor& e) {
                                e.param_changed(TestEditor::k_knob_param, value, 0);
                            })));
}

TEST_F(X11Editor, SwitchClickSetsTheMode)
{
    ASSERT_TRUE(host.open_editor());
    // The third state's picture lies 32 pixels below the first.
    click({TestEditor::k_switch_at.x, TestEditor::k_switch_at.y + 32});
    ASSERT_GT(host.automate_count(), 0);
    const float mode = host.last_automated_value();
    EXPECT_EQ(mode, 1.0f);
    EXPECT_EQ(host.get_parameter(host.last_automated_index()), 1.0f);
    const auto switched = offscreen_rendering([mode](TestEditor& e) {
        e.param_changed(TestEditor::k_switch_param, mode, 0);
    });
    EXPECT_TRUE(same_pixels(host.capture(k_w, k_h), switched));

}

TEST_F(X11Editor, DoubleClicksAreTheSecondOfTwoClosePressesOfOneButton)
{
    ASSERT_TRUE(host.open_editor());
    const skinui::Rect probe = TestEditor::k_click_probe;
    const skinui::Point at{probe.x0 + 10, probe.y0 + 10};
    struct Press {
        unsigned button;
        int dx;
        int pause_ms;  // before the press
    };
    struct Case {
        const char* what;
        std::vector<Press> presses;
        std::vector<unsigned long> held_keys;
        int reports;  // double clicks reported
        int code;     // the last one's kind + 8 x modifiers
    };
    const Case cases[] = {
        {"left twice", {{1, 0, 0}, {1, 0, 50}}, {}, 1, 1},
        {"a third press starts over", {{1, 0, 0}, {1, 0, 50}, {1, 0, 50}}, {}, 1, 1},
        {"right twice", {{3, 0, 0}, {3, 1, 50}}, {}, 1, 2},
        {"middle twice with control and shift", {{2, 0, 0}, {2, 0, 50}}, {XK_Control_L, XK_Shift_L}, 1, 4 + 8 * 3},
        {"too far apart", {{1, 0, 0}, {1, 6, 50}}, {}, 0, 0},
        {"two buttons", {{1, 0, 0}, {3, 0, 50}}, {}, 0, 0},
        {"too slow", {{1, 0, 0}, {1, 0, 700}}, {}, 0, 0},
    };
    for (const Case& c : cases) {
        host.idle(1, 600);  // the previous case's presses are too old to pair with
        const int before = host.automate_count();
        for (unsigned long k : c.held_keys) {
            XTestFakeKeyEvent(host.display(), XKeysymToKeycode(host.display(), k), True, CurrentTime);
        }
        for (const Press& p : c.presses) {
            host.idle(1, p.pause_ms);
            host.move_to(at.x + p.dx, at.y);
            host.button(p.button, true);
            host.button(p.button, false);
            host.idle(1, 1);
        }
        for (unsigned long k : c.held_keys) {
            XTestFakeKeyEvent(host.display(), XKeysymToKeycode(host.display(), k), False, CurrentTime);
        }
        host.idle(2);
        EXPECT_EQ(host.automate_count() - before, c.reports) << c.what;
        if (c.reports > 0) {
            EXPECT_EQ(host.last_automated_value(), static_cast<float>(c.code) / 32.0f) << c.what;
        }
    }
}

TEST_F(X11Editor, ButtonPulseRunsOnIdleTimersAndItsMenuClosesWithEscape)
{
    ASSERT_TRUE(host.open_editor());
    const auto at_rest = offscreen_rendering([](TestEditor&) {});
    // The click lights the push button, which goes dark again on its timer, serviced by
    // idle calls; the click also opens the button's menu.
    click(button_centre());
    ASSERT_EQ(host.popups().size(), 1u) << "the menu is open";
    bool lit = false;
    for (int i = 0; i < 25 && !lit; ++i) {
        host.idle(1, 10);
        lit = !same_pixels(host.capture(k_w, k_h), at_rest);
    }
    EXPECT_TRUE(lit) << "the pulse shows";
    host.key(XK_Escape);
    host.idle(40, 20);
    EXPECT_TRUE(host.popups().empty()) << "Escape closed the menu";
    EXPECT_EQ(host.automate_count(), 0) << "nothing was chosen";
    EXPECT_TRUE(same_pixels(host.capture(k_w, k_h), at_rest)) << "the pulse ended";
}

TEST_F(X11Editor, MenuItemsChosenWithTheMouseAndTheKeyboard)
{
    ASSERT_TRUE(host.open_editor());
    // The mouse: the third of the three items ("Mode 3") puts the switch in its last state.
    click(button_centre());
    const std::vector<Window> menus = host.popups();
    ASSERT_EQ(menus.size(), 1u);
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(host.screen_rect(menus.front(), x, y, w, h));
    int top_x = 0;
    int top_y = 0;
    int top_w = 0;
    int top_h = 0;
    ASSERT_TRUE(host.screen_rect(host.top(), top_x, top_y, top_w, top_h));
    click({x - top_x + w / 2, y - top_y + h * 5 / 6});
    EXPECT_TRUE(host.popups().empty());
    ASSERT_EQ(host.automate_count(), 1);
    EXPECT_EQ(host.last_automated_value(), 1.0f);

    // The keyboard: down twice to "Mode 2", Enter.
    click(button_centre());
    ASSERT_EQ(host.popups().size(), 1u);
    host.key(XK_Down);
    host.idle(2);
    host.key(XK_Down);
    host.idle(2);
    host.key(XK_Return);
    host.idle(2);
    EXPECT_TRUE(host.popups().empty());
    ASSERT_EQ(host.automate_count(), 2);
    EXPECT_EQ(host.last_automated_value(), 0.5f);
    EXPECT_EQ(host.get_parameter(host.last_automated_index()), 0.5f);

    // A click outside closes it without a choice.
    click(button_centre());
    ASSERT_EQ(host.popups().size(), 1u);
    click({5, 5});
    EXPECT_TRUE(host.popups().empty());
    EXPECT_EQ(host.automate_count(), 2);
}

TEST_F(X11Editor, TextEntryAcceptedWithEnterOrAClickElsewhereAndCancelledWithEscape)
{
    ASSERT_TRUE(host.open_editor());
    const skinui::Rect box = TestEditor::k_text_box;
    const skinui::Point in_box{(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2};
    const auto showing = [](const std::string& text) {
        return offscreen_rendering([text](TestEditor& e) { e.text_box().set_text(text); });
    };

    struct Case {
        const char* typed;
        std::vector<unsigned long> keys;  // pressed after the typing
        unsigned long ending;             // 0: a click on the background
        const char* shown;
    };
    const Case cases[] = {
        {"abc", {}, XK_Return, "abc"},
        {"zz", {}, XK_Escape, "abc"},
        {"q7", {}, 0, "q7"},
        {"wxyz", {XK_Home, XK_Delete, XK_End, XK_BackSpace, XK_Left, XK_v}, XK_Return, "xvy"},
    };
    Window focus_before = 0;
    int revert_before = 0;
    XGetInputFocus(host.display(), &focus_before, &revert_before);
    for (const Case& c : cases) {
        click(in_box);
        ASSERT_EQ(host.children().size(), 1u);
        // The editor is a window of its own over the box, holding the keyboard.
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(host.display(), &focus, &revert);
        EXPECT_NE(focus, focus_before) << c.typed;
        host.type(c.typed);  // replaces the text, selected as the editor opens
        for (unsigned long k : c.keys) {
            host.key(k);
            host.idle(1, 2);
        }
        if (c.ending != 0) {
            host.key(c.ending);
            host.idle(2);
        } else {
            click({5, 5});
        }
        host.idle(3);
        host.expose_editor();
        EXPECT_TRUE(same_pixels(host.capture(k_w, k_h), showing(c.shown))) << c.typed;
        XGetInputFocus(host.display(), &focus, &revert);
        EXPECT_EQ(focus, focus_before) << "the keyboard focus is given back";
    }
}

TEST_F(X11Editor, ClosingWhileAMenuOrATextEntryIsOpenLeavesNothing)
{
    for (int with_menu = 0; with_menu < 2; ++with_menu) {
        ASSERT_TRUE(host.open_editor());
        if (with_menu != 0) {
            click(button_centre());
            ASSERT_EQ(host.popups().size(), 1u);
        } else {
            click({TestEditor::k_text_box.x0 + 5, TestEditor::k_text_box.y0 + 5});
        }
        host.close_editor();
        EXPECT_TRUE(host.popups().empty());
        EXPECT_TRUE(host.children().empty());
        // Neither the pointer nor the keyboard is still held.
        EXPECT_EQ(XGrabPointer(host.display(), host.top(), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None,
                               None, CurrentTime),
                  GrabSuccess);
        XUngrabPointer(host.display(), CurrentTime);
        EXPECT_EQ(XGrabKeyboard(host.display(), host.top(), False, GrabModeAsync, GrabModeAsync, CurrentTime),
                  GrabSuccess);
        XUngrabKeyboard(host.display(), CurrentTime);
    }
}

TEST_F(X11Editor, ManyOpenCloseCyclesWhileAudioRunsLeaveNothingBehind)
{
    const int descriptors = open_descriptors();
    std::atomic<bool> stop{false};
    std::thread audio([this, &stop] {
        std::vector<float> in(256, 0.1f);
        std::vector<float> l(256);
        std::vector<float> r(256);
        float* inputs[] = {in.data(), in.data()};
        float* outputs[] = {l.data(), r.data()};
        while (!stop.load()) {
            host.effect().processReplacing(&host.effect(), inputs, outputs, 256);
        }
    });
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(host.open_editor()) << "cycle " << i;
        if (i % 10 == 0) {
            // Close in the middle of a drag, with the pointer grabbed.
            host.move_to(TestEditor::k_knob_at.x, TestEditor::k_knob_at.y);
            host.idle(1);
            host.button(1, true);
            host.idle(2);
            host.close_editor();
            host.button(1, false);
        } else {
            host.close_editor();
        }
        ASSERT_TRUE(host.children().empty()) << "cycle " << i;
    }
    stop = true;
    audio.join();
    host.idle(2);
    EXPECT_EQ(open_descriptors(), descriptors) << "a display connection stayed open";
    // The pointer is free again: the host can grab it.
    EXPECT_EQ(XGrabPointer(host.display(), host.top(), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None,
                           None, CurrentTime),
              GrabSuccess);
    XUngrabPointer(host.display(), CurrentTime);
}

TEST_F(X11Editor, SurvivesTheHostDestroyingItsWindowFirst)
{
    ASSERT_TRUE(host.open_editor());
    const Window extra = XCreateSimpleWindow(host.display(), host.top(), 0, 0, 300, 200, 0, 0, 0);
    XMapWindow(host.display(), extra);
    XSync(host.display(), False);  // the plug-in's connection sees it from now on
    host.close_editor();
    ASSERT_EQ(host.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<std::uintptr_t>(extra))), 1);
    host.idle(2);
    XDestroyWindow(host.display(), extra);
    XSync(host.display(), False);
    host.idle(3);
    host.close_editor();
    XSync(host.display(), False);
    EXPECT_TRUE(host.children().empty());
}

// The host hides its window in the middle of a knob drag (a track closed, a tab
// switched): the server ends the plug-in's pointer grab, and the gesture must end with
// it, so that the pointer moving over the shown window later, button still down, no
// longer turns the knob.
TEST_F(X11Editor, AGrabEndedByTheHostHidingItsWindowEndsTheDrag)
{
    ASSERT_TRUE(host.open_editor());
    press_knob_and_drag_up(4);
    ASSERT_GT(host.automate_count(), 0);

    XUnmapWindow(host.display(), host.top());
    XSync(host.display(), False);
    host.idle(3);
    const int automated_before = host.automate_count();
    const float value_at_unmap = host.get_parameter(host.last_automated_index());
    XMapRaised(host.display(), host.top());
    XSync(host.display(), False);
    host.idle(3);
    // The button is still down: a drag that survived would follow this.
    host.move_to(TestEditor::k_knob_at.x, TestEditor::k_knob_at.y - 60);
    host.idle(2, 40);
    host.move_to(TestEditor::k_knob_at.x, TestEditor::k_knob_at.y - 90);
    host.idle(2, 40);
    host.button(1, false);
    host.idle(3);

    EXPECT_EQ(host.get_parameter(host.last_automated_index()), value_at_unmap);
    EXPECT_EQ(host.automate_count(), automated_before);
}

}  // namespace
}  // namespace kestrel_test
