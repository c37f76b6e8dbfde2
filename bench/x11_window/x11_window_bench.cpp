// The X11 editor window's cost through a real X server (run it under one, e.g.
// `xvfb-run -a -s "-screen 0 640x480x24" kestrel_x11_bench`): a full repaint of the
// editor area, the repaint of a single knob's area, a knob's value change (the knob and
// its value text), and an idle call when nothing changed. Each repaint waits until the
// server has drawn it.

#include "skinui/messages.h"
#include "skinui/window_x11.h"
#include "tests/support/test_editor.h"

#include <X11/Xlib.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace {

using kestrel_test::TestEditor;

// A host window with the test editor open in it, for the whole program.
struct Fixture {
    Fixture()
    {
        display = XOpenDisplay(nullptr);
        if (display == nullptr) {
            return;
        }
        top = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 400, 300, 0, 0, 0);
        XMapWindow(display, top);
        XSync(display, False);
        editor = std::make_unique<TestEditor>([this](int w, int h) {
            auto win = std::make_unique<skinui::WindowX11>(w, h);
            window = win.get();
            return win;
        });
        if (editor->init() != 0 || editor->open(reinterpret_cast<void*>(static_cast<std::uintptr_t>(top))) != 0) {
            editor.reset();
            return;
        }
        editor->set_default_state();
        for (int i = 0; i < 4; ++i) {
            window->idle();
            window->sync();
        }
    }
    ~Fixture()
    {
        editor.reset();
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }
    bool ok() const { return editor != nullptr; }

    Display* display = nullptr;
    Window top = 0;
    skinui::WindowX11* window = nullptr;
    std::unique_ptr<TestEditor> editor;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_X11FullRepaint(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ok()) {
        state.SkipWithError("no X display");
        return;
    }
    skinui::Invalidate all({0, 0, TestEditor::k_width, TestEditor::k_height});
    for (auto _ : state) {
        f.window->handle_message(all);
        f.window->idle();
        f.window->sync();
    }
    state.SetItemsProcessed(state.iterations() * TestEditor::k_width * TestEditor::k_height);
}
BENCHMARK(BM_X11FullRepaint)->Unit(benchmark::kMicrosecond);

// The knob's area alone.
void BM_X11KnobRepaint(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ok()) {
        state.SkipWithError("no X display");
        return;
    }
    const skinui::Point k = TestEditor::k_knob_at;
    skinui::Invalidate knob({k.x - 22, k.y - 22, k.x + 22, k.y + 22});
    for (auto _ : state) {
        f.window->handle_message(knob);
        f.window->idle();
        f.window->sync();
    }
}
BENCHMARK(BM_X11KnobRepaint)->Unit(benchmark::kMicrosecond);

// A new knob value: the knob and the text box that shows the value.
void BM_X11KnobChange(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ok()) {
        state.SkipWithError("no X display");
        return;
    }
    double value = 0.3;
    for (auto _ : state) {
        value = value == 0.3 ? 0.7 : 0.3;
        f.editor->knob().set_value(value, skinui::ControlInterface::k_origin_animation);
        f.window->idle();
        f.window->sync();
    }
}
BENCHMARK(BM_X11KnobChange)->Unit(benchmark::kMicrosecond);

void BM_X11IdleNothingChanged(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ok()) {
        state.SkipWithError("no X display");
        return;
    }
    f.window->idle();
    f.window->sync();
    for (auto _ : state) {
        f.window->idle();
    }
}
BENCHMARK(BM_X11IdleNothingChanged)->Unit(benchmark::kMicrosecond);

}  // namespace
