// The X11 editor window's cost through a real X server with the product editor (run it
// under one, e.g. `xvfb-run -a -s "-screen 0 640x480x24" kestrel_x11_bench`): a plug-in
// instance built through the library's entry, its 465 x 322 editor in an X11 window
// inside a host window. Measured: a full repaint of the editor, the repaint of one main
// knob's 44 x 44 area, a new value of that knob from the host (drained at the next idle
// and repainted), one host idle call with nothing changing, and the share of a core the
// editor takes with nothing changing while the host idles it every 10 ms (its timers
// included), beside the host's loop alone. Each repaint waits until the server has drawn it.

#include "editor/kestrel_gui.h"
#include "frame/kestrel_instance.h"
#include "frame/vst2_abi.h"
#include "skinui/messages.h"
#include "skinui/window_x11.h"

#include <X11/Xlib.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <thread>

namespace {

// The "Fdbk Amount" knob: host index 7, centred at (247, 205) of the editor.
constexpr int k_knob_index = 7;
constexpr skinui::Rect k_knob_area{225, 183, 269, 227};

skinui::WindowX11* g_window = nullptr;

VstIntPtr KESTREL_VST_CALL version_host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

std::unique_ptr<fxbase::GuiInterface> make_editor()
{
    return std::make_unique<KestrelGui>([](int w, int h) {
        auto window = std::make_unique<skinui::WindowX11>(w, h);
        g_window = window.get();
        return window;
    });
}

// A host window with the product editor open and settled in it, for the whole program.
struct Fixture {
    Fixture()
    {
        display = XOpenDisplay(nullptr);
        if (display == nullptr) {
            return;
        }
        top = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, KestrelGui::k_width,
                                  KestrelGui::k_height, 0, 0, 0);
        XMapWindow(display, top);
        XSync(display, False);
        effect = fxbase::kestrel_entry(version_host, make_editor);
        // The editor makes its window at the first open.
        if (effect == nullptr ||
            dispatch(effEditOpen, reinterpret_cast<void*>(static_cast<std::uintptr_t>(top))) == 0 ||
            g_window == nullptr) {
            effect = nullptr;
            return;
        }
        for (int i = 0; i < 40; ++i) {  // the start-up animations settle
            idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~Fixture()
    {
        if (effect != nullptr) {
            dispatch(effEditClose);
            dispatch(effClose);
        }
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }
    bool ok() const { return effect != nullptr; }
    VstIntPtr dispatch(VstInt32 opcode, void* ptr = nullptr)
    {
        return effect->dispatcher(effect, opcode, 0, 0, ptr, 0.0f);
    }
    // The host's idle call, then until the server has drawn what it painted.
    void idle()
    {
        dispatch(effEditIdle);
        g_window->sync();
    }

    Display* display = nullptr;
    Window top = 0;
    AEffect* effect = nullptr;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

double thread_cpu_s()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_X11EditorFullRepaint(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ok()) {
        state.SkipWithError("no X display or no editor");
        return;
    }
    skinui::Invalidate all({0, 0, KestrelGui::k_width, KestrelGui::k_height});
    for (auto _ : state) {
        g_window->handle_message(all);
        f.idle();
    }
    state.SetItemsProcessed(state.iterations() * KestrelGui::k_width * KestrelGui::k_height);
}
BENCHMARK(BM_X11EditorFullRepaint)->Unit(benchmark::kMicrosecond);

void BM_X11EditorKnobRepaint(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ok()) {
        state.SkipWithError("no X display or no editor");
        return;
    }
    skinui::Invalidate knob(k_knob_area);
    for (auto _ : state) {
        g_window->handle_message(knob);
        f.idle();
    }
}
BENCHMARK(BM_X11EditorKnobRepaint)->Unit(benchmark::kMicrosecond);

// Host automation of the knob: the editor drains it at the idle and repaints the knob.
void BM_X11EditorKnobFromHost(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ok()) {
        state.SkipWithError("no X display or no editor");
        return;
    }
    float value = 0.3f;
    for (auto _ : state) {
        value = value == 0.3f ? 0.7f : 0.3f;
        f.effect->setParameter(f.effect, k_knob_index, value);
        f.idle();
    }
}
BENCHMARK(BM_X11EditorKnobFromHost)->Unit(benchmark::kMicrosecond);

void BM_X11EditorIdleNothingChanged(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ok()) {
        state.SkipWithError("no X display or no editor");
        return;
    }
    f.idle();
    for (auto _ : state) {
        f.dispatch(effEditIdle);
    }
}
BENCHMARK(BM_X11EditorIdleNothingChanged)->Unit(benchmark::kMicrosecond);

// Five seconds of host idle calls 10 ms apart with nothing changing, twice: the counter
// core_percent is the editor thread's CPU time over the wall time (the X server's own
// time not included; with nothing to draw it has none), tiles_per_s the tiles the window
// painted meanwhile (exact, where the thread clock is not).
void BM_X11EditorIdleShareOfACore(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ok()) {
        state.SkipWithError("no X display or no editor");
        return;
    }
    double cpu = 0.0;
    double wall = 0.0;
    const std::size_t tiles_before = g_window->painted_tiles();
    for (auto _ : state) {
        const auto wall_start = std::chrono::steady_clock::now();
        const double cpu_start = thread_cpu_s();
        for (int i = 0; i < 500; ++i) {
            f.dispatch(effEditIdle);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        cpu += thread_cpu_s() - cpu_start;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    }
    state.counters["core_percent"] = 100.0 * cpu / wall;
    state.counters["tiles_per_s"] = static_cast<double>(g_window->painted_tiles() - tiles_before) / wall;
}
BENCHMARK(BM_X11EditorIdleShareOfACore)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The same host loop without the idle calls: what waking every 10 ms costs by itself,
// to set beside the editor's share.
void BM_X11HostLoopAloneShareOfACore(benchmark::State& state)
{
    double cpu = 0.0;
    double wall = 0.0;
    for (auto _ : state) {
        const auto wall_start = std::chrono::steady_clock::now();
        const double cpu_start = thread_cpu_s();
        for (int i = 0; i < 500; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        cpu += thread_cpu_s() - cpu_start;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    }
    state.counters["core_percent"] = 100.0 * cpu / wall;
}
BENCHMARK(BM_X11HostLoopAloneShareOfACore)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
