// A dialog program's wait keeps the editor painted: while the user-interface thread waits
// for the program's answer, the X11 window layer's pump paints what got exposed. The
// editor here lives in this process, so the dialog code and the window share one pump.

// GoogleTest before Xlib, whose macros (None, Bool) would break its names.
#include <gtest/gtest.h>

#include "skinui/window_offscreen.h"
#include "skinui/window_x11.h"
#include "sys/dialogs.h"
#include "sys/simple_message_box.h"
#include "tests/support/test_editor.h"
#include "tests/x11/x11_test_host.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace kestrel_test {
namespace {

namespace fs = std::filesystem;

constexpr int k_w = TestEditor::k_width;
constexpr int k_h = TestEditor::k_height;

bool same_pixels(const skinui::DefaultRenderingBuffer& a, const skinui::DefaultRenderingBuffer& b)
{
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x) {
            if ((a.at(x, y) & 0xFFFFFF) != (b.at(x, y) & 0xFFFFFF)) {
                return false;
            }
        }
    }
    return true;
}

TEST(X11ModalPump, TheEditorRepaintsWhileAMessageBoxProgramWaits)
{
    X11TestHost host(TEST_X11_PLUGIN);
    ASSERT_TRUE(host.ok()) << host.failure();
    const int errors_before = X11TestHost::error_count();

    TestEditor editor([](int w, int h) { return std::make_unique<skinui::WindowX11>(w, h); });
    ASSERT_EQ(editor.init(), 0);
    editor.set_default_state();
    ASSERT_EQ(editor.open(reinterpret_cast<void*>(static_cast<std::uintptr_t>(host.top()))), 0);
    for (int i = 0; i < 5; ++i) {
        editor.idle();
        ::usleep(5000);
    }
    const skinui::DefaultRenderingBuffer painted = host.capture(k_w, k_h);

    // Another window covered the editor and went away: its pixels are gone and the server
    // asks for them again.
    ASSERT_EQ(host.children().size(), 1u);
    const Window child = host.children().front();
    GC gc = XCreateGC(host.display(), child, 0, nullptr);
    XSetForeground(host.display(), gc, 0x00FF00);
    XFillRectangle(host.display(), child, gc, 0, 0, k_w, k_h);
    XFreeGC(host.display(), gc);
    XClearArea(host.display(), child, 0, 0, 0, 0, True);
    XSync(host.display(), False);
    ASSERT_FALSE(same_pixels(host.capture(k_w, k_h), painted));

    // A message box program that takes 0.3 s to answer; no idle call meanwhile.
    const fs::path dir = fs::temp_directory_path() / ("kestrel_pump_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "zenity") << "#!/bin/sh\nexec /bin/sleep 0.3\n";
    fs::permissions(dir / "zenity", fs::perms::owner_all);
    const std::string saved_path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    ::setenv("PATH", dir.c_str(), 1);
    const int answer = sys::SimpleMessageBox("Kestrel", "Saved.").show(0, 0);
    ::setenv("PATH", saved_path.c_str(), 1);
    fs::remove_all(dir);
    EXPECT_EQ(answer, 0);
    XSync(host.display(), False);
    EXPECT_TRUE(same_pixels(host.capture(k_w, k_h), painted)) << "painted again while the dialog waited";

    editor.close();
    EXPECT_TRUE(host.children().empty());
    sys::run_modal_pump();  // the last window took its pump with it
    EXPECT_EQ(X11TestHost::error_count(), errors_before) << "X errors";
}

}  // namespace
}  // namespace kestrel_test
