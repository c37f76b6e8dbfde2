// The editor's repaint cost without a windowing system: the test editor's trees in an
// off-screen window of the product editor's size (465 x 322), painted through the
// 128 x 128 tile. A full repaint of the area, and the repaint of a single knob's area
// after a new frame (the knob's value changed).

#include "skinui/window_offscreen.h"
#include "tests/support/test_editor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using kestrel_test::TestEditor;

constexpr int k_width = 465;
constexpr int k_height = 322;

struct Fixture {
    Fixture()
    {
        editor = std::make_unique<TestEditor>([this](int, int) {
            auto win = std::make_unique<skinui::WindowOffscreen>(k_width, k_height);
            window = win.get();
            return win;
        });
        if (editor->init() != 0 || editor->open(nullptr) != 0) {
            editor.reset();
            return;
        }
        editor->set_default_state();
        window->paint_all();
    }
    std::unique_ptr<TestEditor> editor;
    skinui::WindowOffscreen* window = nullptr;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_OffscreenFullRepaint(benchmark::State& state)
{
    Fixture& f = fixture();
    if (f.editor == nullptr) {
        state.SkipWithError("the test editor did not build");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.window->paint_all());
    }
    state.SetItemsProcessed(state.iterations() * k_width * k_height);
}
BENCHMARK(BM_OffscreenFullRepaint)->Unit(benchmark::kMicrosecond);

// A knob frame: the knob takes another value and its area is painted.
void BM_OffscreenKnobFrame(benchmark::State& state)
{
    Fixture& f = fixture();
    if (f.editor == nullptr) {
        state.SkipWithError("the test editor did not build");
        return;
    }
    const skinui::Point k = TestEditor::k_knob_at;
    const skinui::Rect area{k.x - 22, k.y - 22, k.x + 22, k.y + 22};
    double value = 0.3;
    for (auto _ : state) {
        value = value == 0.3 ? 0.7 : 0.3;
        f.editor->knob().set_value(value, skinui::ControlInterface::k_origin_animation);
        benchmark::DoNotOptimize(f.window->paint(area));
    }
}
BENCHMARK(BM_OffscreenKnobFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
