// The product editor in a plug-in instance built through the library's entry, drawn on
// an off-screen window: a full repaint of the 465 x 322 editor (goal: under 2 ms), and
// one idle call of the host followed by one tick of the editor's timer and the repaint
// of what it invalidated, with nothing changing.

#include "editor/gui_tick.h"
#include "editor/kestrel_gui.h"
#include "frame/kestrel_instance.h"
#include "frame/vst2_abi.h"
#include "skinui/window_offscreen.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

skinui::WindowOffscreen* g_window = nullptr;

VstIntPtr KESTREL_VST_CALL version_host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

// An instance with its editor open and settled; closed by the destructor.
struct OpenEditor {
    OpenEditor()
    {
        effect = fxbase::kestrel_entry(version_host, [] {
            return std::unique_ptr<fxbase::GuiInterface>(std::make_unique<KestrelGui>([](int w, int h) {
                auto window = std::make_unique<skinui::WindowOffscreen>(w, h);
                g_window = window.get();
                return window;
            }));
        });
        if (effect != nullptr) {
            effect->dispatcher(effect, effEditOpen, 0, 0, &parent, 0.0f);
            effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
            g_window->advance(2.0);
            g_window->paint_invalid();
        }
    }
    ~OpenEditor()
    {
        if (effect != nullptr) {
            effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        }
    }
    AEffect* effect = nullptr;
    int parent = 0;
};

void BM_EditorFullRepaint(benchmark::State& state)
{
    OpenEditor editor;
    if (editor.effect == nullptr) {
        state.SkipWithError("no editor");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(g_window->paint_all());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * KestrelGui::k_width * KestrelGui::k_height);
}
BENCHMARK(BM_EditorFullRepaint)->Unit(benchmark::kMicrosecond);

void BM_EditorIdleTick(benchmark::State& state)
{
    OpenEditor editor;
    if (editor.effect == nullptr) {
        state.SkipWithError("no editor");
        return;
    }
    for (auto _ : state) {
        editor.effect->dispatcher(editor.effect, effEditIdle, 0, 0, nullptr, 0.0f);
        g_window->advance(GuiTick::k_period_s);
        benchmark::DoNotOptimize(g_window->paint_invalid());
    }
}
BENCHMARK(BM_EditorIdleTick)->Unit(benchmark::kMicrosecond);

}  // namespace
