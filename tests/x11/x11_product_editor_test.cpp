// The plug-in library itself, kestrel.so, in the X11 test host: its product editor opens
// in the host's window, shows the same start-up picture as the editor drawn off-screen in
// an instance of this process, and closes cleanly.

// GoogleTest before Xlib, whose macros (None, Bool) would break its names.
#include <gtest/gtest.h>

#include "editor/kestrel_gui.h"
#include "tests/support/offscreen_reference.h"
#include "tests/x11/x11_test_host.h"
#include "tools/editorshot/offscreen_editor.h"

namespace kestrel_test {
namespace {

TEST(X11ProductEditor, OpensShowsTheStartUpPictureAndCloses)
{
    const int errors_before = X11TestHost::error_count();
    {
        X11TestHost host(KESTREL_PLUGIN);
        ASSERT_TRUE(host.ok()) << host.failure();
        ASSERT_NE(host.effect().flags & effFlagsHasEditor, 0);
        ERect* rect = nullptr;
        ASSERT_EQ(host.dispatch(effEditGetRect, 0, 0, &rect), 1);
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->right - rect->left, KestrelGui::k_width);
        EXPECT_EQ(rect->bottom - rect->top, KestrelGui::k_height);

        ASSERT_TRUE(host.open_editor());
        ASSERT_EQ(host.children().size(), 1u);
        host.idle(6, 20);
        host.expose_editor();
        const skinui::DefaultRenderingBuffer shown = host.capture(KestrelGui::k_width, KestrelGui::k_height);
        editorshot::OffscreenEditor offscreen;
        ASSERT_TRUE(offscreen.ok());
        const skinui::DefaultRenderingBuffer expected = offscreen.settled_frame();
        EXPECT_TRUE(same_pixels(shown, expected));

        // The wheel over the "Fdbk Amount" knob (internal and host index 7) raises it a notch.
        const float before = host.get_parameter(7);
        host.move_to(247, 161 + 44);
        host.idle(2);
        host.button(4, true);
        host.button(4, false);
        host.idle(3);
        EXPECT_NEAR(host.get_parameter(7), before + 0.01f, 1e-5);
        EXPECT_EQ(host.last_automated_index(), 7);
        host.close_editor();
        EXPECT_TRUE(host.children().empty());
        ASSERT_TRUE(host.open_editor()) << "opens again after closing";
        host.close_editor();
    }
    EXPECT_EQ(X11TestHost::error_count(), errors_before);
    EXPECT_TRUE(X11TestHost::handler_is_ours());
}

}  // namespace
}  // namespace kestrel_test
