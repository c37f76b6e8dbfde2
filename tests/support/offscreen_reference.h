#pragma once
// What the window tests compare a real window's pixels with: the test editor drawn by
// the off-screen window, and a pixel-for-pixel comparison that names the first difference.

#include "skinui/window_offscreen.h"
#include "tests/support/test_editor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace kestrel_test {

// The test editor drawn off-screen after `set_state`, all animations finished.
inline skinui::DefaultRenderingBuffer offscreen_rendering(const std::function<void(TestEditor&)>& set_state)
{
    skinui::WindowOffscreen* window = nullptr;
    TestEditor editor([&window](int w, int h) {
        auto win = std::make_unique<skinui::WindowOffscreen>(w, h);
        window = win.get();
        return win;
    });
    EXPECT_EQ(editor.init(), 0);
    editor.set_default_state();
    editor.open(nullptr);
    set_state(editor);
    window->advance(2.0);
    window->paint_all();
    return window->frame();
}

// The number of differing pixels (of the low 24 bits), and the first one.
inline ::testing::AssertionResult same_pixels(const skinui::DefaultRenderingBuffer& shown,
                                              const skinui::DefaultRenderingBuffer& expected)
{
    int differ = 0;
    std::string first;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            if ((shown.at(x, y) & 0xFFFFFF) != (expected.at(x, y) & 0xFFFFFF)) {
                if (differ++ == 0) {
                    char text[96];
                    std::snprintf(text, sizeof text, "first at (%d, %d): shown %06X, expected %06X", x, y,
                                  shown.at(x, y) & 0xFFFFFF, expected.at(x, y) & 0xFFFFFF);
                    first = text;
                }
            }
        }
    }
    if (differ == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << differ << " pixels differ; " << first;
}

}  // namespace kestrel_test
