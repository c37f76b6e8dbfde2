// The Win32 editor window under Wine: a host opens the test plug-in's editor in its own
// window and drives it with posted window messages, as the system delivers the user's
// input; what the window shows is compared pixel for pixel with the off-screen
// rendering of the same state.
#include "tests/support/offscreen_reference.h"
#include "tests/support/test_editor.h"
#include "tests/win32_window/win32_test_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace kestrel_test {
namespace {

constexpr int k_w = TestEditor::k_width;
constexpr int k_h = TestEditor::k_height;

skinui::Point button_centre() { return {TestEditor::k_button_at.x + 8, TestEditor::k_button_at.y + 7}; }

// Plays the user on the system's pop-up menu from a second thread (the menu runs its own
// loop on the window's thread): waits for it to show, then posts `keys` to it.
class MenuKeys {
public:
    explicit MenuKeys(std::vector<WPARAM> keys)
        : thread_([this, keys] {
              for (int i = 0; i < 400 && menu_ == nullptr; ++i) {
                  HWND m = FindWindowA("#32768", nullptr);
                  if (m != nullptr && IsWindowVisible(m)) {
                      menu_ = m;
                  }
                  Sleep(5);
              }
              if (menu_ == nullptr) {
                  return;
              }
              for (WPARAM k : keys) {
                  Sleep(30);
                  PostMessageA(menu_, WM_KEYDOWN, k, 0);
              }
          })
    {
    }
    ~MenuKeys()
    {
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    bool saw_menu()
    {
        if (thread_.joinable()) {
            thread_.join();
        }
        return menu_ != nullptr;
    }

private:
    std::atomic<HWND> menu_{nullptr};
    std::thread thread_;
};

class Win32Editor : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host.ok()) << host.failure(); }

    void expect_nothing_left(const char* when) { EXPECT_EQ(host.leftovers(), "") << when; }

    Win32TestHost host{TEST_WIN32_PLUGIN, 300, 200};
};

TEST_F(Win32Editor, AdvertisesItsEditorAndItsSizeBeforeItOpens)
{
    EXPECT_NE(host.effect().flags & effFlagsHasEditor, 0);
    ERect* rect = nullptr;
    ASSERT_EQ(host.dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ((std::vector<int>{rect->top, rect->left, rect->bottom, rect->right}), (std::vector<int>{0, 0, k_h, k_w}));
}

TEST_F(Win32Editor, OpensAChildWindowThatShowsTheOffscreenPixels)
{
    ASSERT_TRUE(host.open_editor());
    ASSERT_EQ(host.editor_windows().size(), 1u);
    EXPECT_EQ(host.editor_class().rfind("TessarineAudioPlugin", 0), 0u) << host.editor_class();
    EXPECT_EQ(host.editor_class().size(), 28u) << "the name ends in eight hex digits";
    EXPECT_TRUE(same_pixels(host.capture({k_w, k_h}), offscreen_rendering([](TestEditor&) {})));
    host.close_editor();
    expect_nothing_left("closed");
}

TEST_F(Win32Editor, KnobDragAutomatesTheParameterAndShowsIt)
{
    ASSERT_TRUE(host.open_editor());
    const skinui::Point knob = TestEditor::k_knob_at;
    host.put_cursor(knob);  // where the relative capture anchors
    host.run(20);
    host.press(knob);
    // Upward in steps, within the capture's first 250 ms (no warp back to the anchor).
    for (int i = 1; i <= 12; ++i) {
        host.move({knob.x, knob.y - 5 * i});
    }
    host.run(700);  // the knob's timer brings the shown value to the dragged one
    host.release({knob.x, knob.y - 60});
    host.run(60);

    ASSERT_GT(host.automate_count(), 0);
    const int index = host.last_automated_index();
    const float value = host.last_automated_value();
    EXPECT_NEAR(value, 0.5 + 60.0 / 256.0, 0.02) << "dragging up raises the knob by the distance";
    EXPECT_EQ(host.get_parameter(index), value);
    host.effect().setParameter(&host.effect(), index, value);
    host.run(60);
    // Compared after a full repaint: the rotated knob frames are not yet drawn the same
    // from every tile origin (a pixel may differ by one step where a partial repaint's
    // tile starts elsewhere).
    host.repaint_editor();
    EXPECT_TRUE(same_pixels(host.capture({k_w, k_h}), offscreen_rendering([value](TestEditor& e) {
                                e.param_changed(TestEditor::k_knob_param, value, 0);
                            })));
}

TEST_F(Win32Editor, TheWheelOverTheKnobMovesItsParameterByNotches)
{
    ASSERT_TRUE(host.open_editor());
    const skinui::Point knob = TestEditor::k_knob_at;
    // The knob shows the parameter's value first.
    host.effect().setParameter(&host.effect(), TestEditor::k_knob_param, 0.5f);
    host.run(60);
    // Away from every control the wheel moves nothing.
    host.wheel({4, 4}, 120);
    host.run(30);
    EXPECT_EQ(host.automate_count(), 0);
    EXPECT_EQ(host.get_parameter(TestEditor::k_knob_param), 0.5f);
    struct Case {
        std::vector<int> deltas;  // posted one after another
        WPARAM keys;
        double change;
    };
    const Case cases[] = {
        {{120}, 0, 0.01},
        {{-240}, 0, -0.02},
        {{120}, MK_SHIFT, 0.001},
        {{60, 60}, 0, 0.01},  // a fine wheel's halves make one notch
        {{-40, -40, -40, -120}, 0, -0.02},
    };
    for (const Case& c : cases) {
        const float before = host.get_parameter(TestEditor::k_knob_param);
        const int automated = host.automate_count();
        for (int d : c.deltas) {
            host.wheel(knob, d, c.keys);
        }
        host.run(30);
        EXPECT_GT(host.automate_count(), automated) << c.change;
        EXPECT_EQ(host.last_automated_index(), TestEditor::k_knob_param) << c.change;
        EXPECT_NEAR(host.get_parameter(TestEditor::k_knob_param) - before, c.change, 1e-5) << c.change;
    }
}

TEST_F(Win32Editor, SwitchClickSetsTheMode)
{
    ASSERT_TRUE(host.open_editor());
    // The third state's picture lies 32 pixels below the first.
    host.click({TestEditor::k_switch_at.x, TestEditor::k_switch_at.y + 32});
    host.run(30);
    ASSERT_GT(host.automate_count(), 0);
    EXPECT_EQ(host.last_automated_index(), TestEditor::k_switch_param);
    EXPECT_EQ(host.last_automated_value(), 1.0f);
    EXPECT_EQ(host.get_parameter(TestEditor::k_switch_param), 1.0f);
    EXPECT_TRUE(same_pixels(host.capture({k_w, k_h}), offscreen_rendering([](TestEditor& e) {
                                e.param_changed(TestEditor::k_switch_param, 1.0f, 0);
                            })));
}

TEST_F(Win32Editor, DoubleClicksAndModifiersAsTheSystemReportsThem)
{
    ASSERT_TRUE(host.open_editor());
    const skinui::Point at{TestEditor::k_click_probe.x0 + 10, TestEditor::k_click_probe.y0 + 10};
    struct Case {
        UINT message;
        WPARAM flags;
        int code;  // kind + 8 x modifiers (bit 0 control, bit 1 shift)
    };
    const Case cases[] = {
        {WM_LBUTTONDBLCLK, MK_LBUTTON, 1},
        {WM_RBUTTONDBLCLK, MK_RBUTTON, 2},
        {WM_MBUTTONDBLCLK, MK_MBUTTON, 4},
        {WM_LBUTTONDBLCLK, MK_LBUTTON | MK_CONTROL, 1 + 8},
        {WM_RBUTTONDBLCLK, MK_RBUTTON | MK_SHIFT, 2 + 16},
        {WM_MBUTTONDBLCLK, MK_MBUTTON | MK_SHIFT | MK_CONTROL, 4 + 24},
    };
    for (const Case& c : cases) {
        const int before = host.automate_count();
        host.post(c.message, c.flags, at);
        host.post(c.message - 1, 0, at);  // the button's release (WM_xBUTTONUP)
        host.run(20);
        EXPECT_EQ(host.automate_count() - before, 1) << c.code;
        EXPECT_EQ(host.last_automated_value(), static_cast<float>(c.code) / 32.0f) << c.code;
    }
    // A single press is no double click.
    const int before = host.automate_count();
    host.click(at);
    EXPECT_EQ(host.automate_count(), before);
}

TEST_F(Win32Editor, AMenuChosenByKeyboardSetsItsItem)
{
    ASSERT_TRUE(host.open_editor());
    {
        // Down twice to "Mode 2", Enter.
        MenuKeys keys({VK_DOWN, VK_DOWN, VK_RETURN});
        host.press(button_centre());
        host.run(50);
        ASSERT_TRUE(keys.saw_menu());
    }
    host.release(button_centre());
    host.run(50);
    EXPECT_TRUE(thread_windows("#32768").empty());
    ASSERT_EQ(host.automate_count(), 1);
    EXPECT_EQ(host.last_automated_index(), TestEditor::k_switch_param);
    EXPECT_EQ(host.last_automated_value(), 0.5f);
    EXPECT_EQ(host.get_parameter(TestEditor::k_switch_param), 0.5f);
}

TEST_F(Win32Editor, TheButtonsPulseRunsOnTimersToItsEndAndEscapeChoosesNothing)
{
    ASSERT_TRUE(host.open_editor());
    const auto at_rest = offscreen_rendering([](TestEditor&) {});
    {
        MenuKeys keys({VK_ESCAPE});
        host.press(button_centre());
        host.run(50);
        ASSERT_TRUE(keys.saw_menu());
    }
    host.release(button_centre());
    // The pulse lights the button, then its timer takes it back to rest.
    bool lit = false;
    for (int i = 0; i < 20 && !lit; ++i) {
        host.run(10);
        lit = !same_pixels(host.capture({k_w, k_h}), at_rest);
    }
    EXPECT_TRUE(lit) << "the pulse shows";
    host.run(600);
    EXPECT_EQ(host.automate_count(), 0) << "nothing was chosen";
    EXPECT_TRUE(same_pixels(host.capture({k_w, k_h}), at_rest)) << "the pulse ended";
}

TEST_F(Win32Editor, TextEntryAcceptedWithEnterAndCancelledWithEscape)
{
    ASSERT_TRUE(host.open_editor());
    const skinui::Rect box = TestEditor::k_text_box;
    const skinui::Point in_box{(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2};
    struct Case {
        const char* typed;
        WPARAM ending;
        const char* shown;
    };
    const Case cases[] = {{"abc", 13, "abc"}, {"zz", 27, "abc"}, {"1.25", 13, "1.25"}};
    for (const Case& c : cases) {
        host.click(in_box);
        const std::vector<HWND> edits = thread_windows("Edit");
        ASSERT_EQ(edits.size(), 1u) << c.typed;
        for (const char* t = c.typed; *t != 0; ++t) {
            PostMessageA(edits.front(), WM_CHAR, static_cast<WPARAM>(*t), 0);  // replaces the selected text
        }
        PostMessageA(edits.front(), WM_CHAR, c.ending, 0);
        host.run(40);
        EXPECT_FALSE(IsWindow(edits.front())) << c.typed << ": the editor closed";
        host.repaint_editor();
        EXPECT_TRUE(same_pixels(host.capture({k_w, k_h}), offscreen_rendering([&c](TestEditor& e) {
                                    e.text_box().set_text(c.shown);
                                })))
            << c.typed;
    }
}

TEST_F(Win32Editor, RelativeCaptureDoesNotWarpDuringItsFirst250ms)
{
    ASSERT_TRUE(host.open_editor());
    const skinui::Point knob = TestEditor::k_knob_at;
    host.put_cursor(knob);
    host.run(20);
    const DWORD pressed = GetTickCount();
    host.press(knob);
    // The user moves the pointer after 130 ms (beyond the 100 ms between two warps):
    // during the first 250 ms it stays where it went.
    host.run(130);
    const skinui::Point early{knob.x, knob.y - 20};
    host.put_cursor(early);
    host.move(early);
    host.run(5);
    const skinui::Point seen_early = host.cursor();
    const bool in_time = GetTickCount() - pressed < 240;
    // Later, each move puts it back on the anchor (the press point).
    host.run(300);
    const skinui::Point late{knob.x, knob.y - 30};
    host.put_cursor(late);
    host.move(late);
    host.run(5);
    const skinui::Point seen_late = host.cursor();
    host.release(late);
    host.run(20);
    if (in_time) {
        EXPECT_EQ(seen_early.x, early.x);
        EXPECT_EQ(seen_early.y, early.y) << "warped within the first 250 ms";
    }
    EXPECT_EQ(seen_late.x, knob.x);
    EXPECT_EQ(seen_late.y, knob.y) << "not put back on the anchor after 250 ms";
}

// The host closes the editor from inside the menu's own loop (its timer fires there).
Win32TestHost* closing_host = nullptr;
void CALLBACK close_editor_now(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    closing_host->close_editor();
}

TEST_F(Win32Editor, ClosingWhileAMenuOrATextEntryIsOpenLeavesNothing)
{
    closing_host = &host;
    for (int with_menu = 0; with_menu < 2; ++with_menu) {
        ASSERT_TRUE(host.open_editor());
        if (with_menu != 0) {
            SetTimer(nullptr, 0, 100, close_editor_now);
            host.press(button_centre());
            host.run(200);
            EXPECT_TRUE(thread_windows("#32768").empty()) << "the menu closed with the editor";
            host.release(button_centre());
            EXPECT_EQ(host.automate_count(), 0) << "nothing was chosen";
        } else {
            host.click({TestEditor::k_text_box.x0 + 5, TestEditor::k_text_box.y0 + 5});
            ASSERT_EQ(thread_windows("Edit").size(), 1u);
            host.close_editor();
            EXPECT_TRUE(thread_windows("Edit").empty()) << "the text editor closed with the editor";
        }
        host.run(20);
        expect_nothing_left(with_menu != 0 ? "closed during a menu" : "closed during a text entry");
    }
}

TEST_F(Win32Editor, ManyOpenCloseCyclesLeaveNothingBehind)
{
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(host.open_editor()) << "cycle " << i;
        ASSERT_EQ(host.editor_windows().size(), 1u) << "cycle " << i;
        if (i % 10 == 0) {
            // Closed in the middle of a drag: the knob holds the capture and a timer.
            host.put_cursor(TestEditor::k_knob_at);
            host.press(TestEditor::k_knob_at);
            host.run(40);
            EXPECT_NE(GetCapture(), nullptr) << "cycle " << i;
        }
        host.close_editor();
        EXPECT_EQ(GetCapture(), nullptr) << "cycle " << i;
        ASSERT_TRUE(host.editor_windows().empty()) << "cycle " << i;
    }
    host.run(20);
    expect_nothing_left("after the cycles");
    CURSORINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetCursorInfo(&info));
    EXPECT_NE(info.flags & CURSOR_SHOWING, 0u) << "the cursor was left hidden";
}

}  // namespace
}  // namespace kestrel_test
