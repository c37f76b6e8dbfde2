// The product DLL itself, Kestrel.dll, in the Win32 test host: entered through its
// `main`, its editor opens in the host's window, paints by itself the same start-up
// picture as the editor drawn off-screen in an instance of this process, and closes and
// reopens without leaving anything behind. The capture is kept beside the program
// (editor-windows.ppm) for `make test` to show.
#include "editor/kestrel_gui.h"
#include "tests/support/offscreen_reference.h"
#include "tests/win32_window/win32_test_host.h"
#include "tools/editorshot/offscreen_editor.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace kestrel_test {
namespace {

constexpr int k_w = KestrelGui::k_width;
constexpr int k_h = KestrelGui::k_height;

// A binary PPM, which the native build turns into a PNG.
bool write_ppm(const char* path, const skinui::DefaultRenderingBuffer& image)
{
    std::FILE* f = std::fopen(path, "wb");
    if (f == nullptr) {
        return false;
    }
    std::fprintf(f, "P6\n%d %d\n255\n", image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const skinui::Pixel p = image.at(x, y);
            const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                          static_cast<unsigned char>(p)};
            std::fwrite(rgb, 1, sizeof rgb, f);
        }
    }
    return std::fclose(f) == 0;
}

TEST(Win32ProductEditor, OpensShowsTheStartUpPictureClosesAndReopensWithoutATrace)
{
    Win32TestHost host(KESTREL_DLL, k_w, k_h);
    ASSERT_TRUE(host.ok()) << host.failure();
    ASSERT_NE(host.effect().flags & effFlagsHasEditor, 0);
    ERect* rect = nullptr;
    ASSERT_EQ(host.dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, k_w);
    EXPECT_EQ(rect->bottom - rect->top, k_h);

    editorshot::OffscreenEditor offscreen;
    ASSERT_TRUE(offscreen.ok());
    const skinui::DefaultRenderingBuffer expected = offscreen.settled_frame();
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(host.open_editor()) << "round " << round;
        ASSERT_EQ(host.editor_windows().size(), 1u) << "round " << round;
        host.run(600);  // the host's idle calls; the start-up animations settle
        const skinui::DefaultRenderingBuffer shown = host.capture({k_w, k_h});
        if (round == 0) {
            EXPECT_TRUE(write_ppm("editor-windows.ppm", shown));
        }
        EXPECT_TRUE(same_pixels(shown, expected)) << "round " << round;
        host.close_editor();
        host.run(20);
        EXPECT_EQ(host.leftovers(), "") << "round " << round;
    }
}

}  // namespace
}  // namespace kestrel_test
