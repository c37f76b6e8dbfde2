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

constexpr int kW = TestEditor::k_width;
constexpr int kH = TestEditor::k_height;

class Win32Editor : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host.ok()) << host.failure(); }

    // Whether the plug-in left a window of its class or the class itself behind.
    void expect_nothing_left(const char* when)
    {
        EXPECT_TRUE(host.editor_windows().empty()) << when;
        WNDCLASSEXA info{};
        info.cbSize = sizeof(info);
        EXPECT_FALSE(GetClassInfoExA(host.library(), host.editor_class().c_str(), &info))
            << when << ": the window class is still registered";
        EXPECT_FALSE(GetClassInfoExA(host.library(), "TessarineAudioPluginMenu", &info))
            << when << ": the menu's carrier class is still registered";
        EXPECT_EQ(stray_timer_messages(120), 0) << when << ": a timer still runs";
    }

    Win32TestHost host{TEST_WIN32_PLUGIN, 300, 200};
};

TEST_F(Win32Editor, AdvertisesItsEditorAndItsSizeBeforeItOpens)
{
    EXPECT_NE(host.effect().flags & effFlagsHasEditor, 0);
    ERect* rect = nullptr;
    ASSERT_EQ(host.dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ((std::vector<int>{rect->top, rect->left, rect->bottom, rect->right}), (std::vector<int>{0, 0, kH, kW}));
}

TEST_F(Win32Editor, OpensAChildWindowThatShowsTheOffscreenPixels)
{
    ASSERT_TRUE(host.open_editor());
    ASSERT_EQ(host.editor_windows().size(), 1u);
    EXPECT_EQ(host.editor_class().rfind("TessarineAudioPlugin", 0), 0u) << host.editor_class();
    EXPECT_EQ(host.editor_class().size(), 28u) << "the name ends in eight hex digits";
    EXPECT_TRUE(same_pixels(host.capture({kW, kH}), offscreen_rendering([](TestEditor&) {})));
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
    EXPECT_TRUE(same_pixels(host.capture({kW, kH}), offscreen_rendering([value](TestEditor& e) {
                                e.param_changed(TestEditor::k_knob_param, value, 0);
                            })));
}

}  // namespace
}  // namespace kestrel_test
