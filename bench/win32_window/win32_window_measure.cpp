// The Win32 editor window's cost, measured under Wine (Google Benchmark is not built for
// MinGW): a plug-in instance built through the library's entry, its product editor
// (465 x 322) in a WindowWin32 inside a host window. Prints the median of many runs, in
// microseconds, of a full repaint, of the repaint of one main knob's 44 x 44 area, of a
// new value of that knob from the host (drained at the next idle call and repainted),
// of one idle call with nothing changing, and the share of one core that the window's
// thread takes over spans of ten seconds with nothing changing (the host's idle calls
// every 10 ms, the window's timers), beside the same host loop's share before the editor
// opens (what the host's message loop costs under Wine by itself). Wine's thread clock
// counts in 10 ms steps, so the spans are long and repeated; the exact counts beside
// them are the paint messages the window received and the system timers it runs.
//
// usage (from the build folder): xvfb-run -a wine bench/win32_window/kestrel_win32_window_measure.exe

#include "editor/kestrel_gui.h"
#include "frame/kestrel_instance.h"
#include "frame/vst2_abi.h"
#include "skinui/window_win32.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int k_width = KestrelGui::k_width;
constexpr int k_height = KestrelGui::k_height;
constexpr int k_runs = 301;
constexpr DWORD k_span_ms = 10000;
constexpr int k_spans = 3;
// The "Fdbk Amount" knob: host index 7, centred at (247, 205) of the editor.
constexpr int k_knob_index = 7;
constexpr RECT k_knob_area{225, 183, 269, 227};

skinui::WindowWin32* g_window = nullptr;
// The editor window's own procedure, and the paint messages it was given.
WNDPROC g_editor_proc = nullptr;
long g_paints = 0;

LRESULT CALLBACK counting_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
    if (msg == WM_PAINT) {
        ++g_paints;
    }
    return CallWindowProcA(g_editor_proc, hwnd, msg, wparam, lparam);
}

VstIntPtr KESTREL_VST_CALL version_host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

std::unique_ptr<fxbase::GuiInterface> make_editor()
{
    return std::make_unique<KestrelGui>([](int w, int h) {
        auto window = std::make_unique<skinui::WindowWin32>(w, h);
        g_window = window.get();
        return window;
    });
}

VstIntPtr dispatch(AEffect* effect, VstInt32 opcode, void* ptr = nullptr)
{
    return effect->dispatcher(effect, opcode, 0, 0, ptr, 0.0f);
}

LRESULT CALLBACK host_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
    return DefWindowProcA(hwnd, msg, wparam, lparam);
}

HWND make_host_window()
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = host_proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "KestrelMeasureHost";
    RegisterClassExA(&wc);
    RECT r{0, 0, k_width, k_height};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    HWND hwnd = CreateWindowExA(0, "KestrelMeasureHost", "measure", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 10, 10,
                                r.right - r.left, r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

void pump(DWORD ms, AEffect* effect)
{
    const DWORD start = GetTickCount();
    DWORD last_idle = start;
    while (GetTickCount() - start < ms) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (GetTickCount() - last_idle >= 10) {
            dispatch(effect, effEditIdle);
            last_idle = GetTickCount();
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

double micros(const LARGE_INTEGER& a, const LARGE_INTEGER& b, const LARGE_INTEGER& freq)
{
    return static_cast<double>(b.QuadPart - a.QuadPart) * 1e6 / static_cast<double>(freq.QuadPart);
}

template <class Step>
double median_us(Step step)
{
    LARGE_INTEGER freq;
    QueryPerformanceFrequency(&freq);
    std::vector<double> t;
    for (int i = 0; i < k_runs; ++i) {
        LARGE_INTEGER a;
        LARGE_INTEGER b;
        QueryPerformanceCounter(&a);
        step();
        QueryPerformanceCounter(&b);
        t.push_back(micros(a, b, freq));
    }
    std::nth_element(t.begin(), t.begin() + k_runs / 2, t.end());
    return t[k_runs / 2];
}

double thread_cpu_s()
{
    FILETIME created;
    FILETIME ended;
    FILETIME kernel;
    FILETIME user;
    GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user);
    const auto as_s = [](const FILETIME& f) {
        return static_cast<double>((static_cast<unsigned long long>(f.dwHighDateTime) << 32) | f.dwLowDateTime) * 1e-7;
    };
    return as_s(kernel) + as_s(user);
}

}  // namespace

// The share of a core, in percent, that the thread takes while pumping for `ms`.
double core_percent(DWORD ms, AEffect* effect)
{
    const DWORD wall_start = GetTickCount();
    const double cpu_start = thread_cpu_s();
    pump(ms, effect);
    const double cpu = thread_cpu_s() - cpu_start;
    return 100.0 * cpu / ((GetTickCount() - wall_start) * 1e-3);
}

int main()
{
    HWND top = make_host_window();
    AEffect* effect = fxbase::kestrel_entry(version_host, make_editor);
    if (top == nullptr || effect == nullptr) {
        std::fprintf(stderr, "cannot make the plug-in\n");
        return 1;
    }
    double host_loop[k_spans] = {};
    for (double& share : host_loop) {
        share = core_percent(k_span_ms, effect);
    }
    if (dispatch(effect, effEditOpen, top) == 0 || g_window == nullptr) {  // the window comes with the first open
        std::fprintf(stderr, "cannot open the editor window\n");
        return 1;
    }
    pump(500, effect);  // the start-up animations settle
    const auto hwnd = static_cast<HWND>(g_window->native_handle());

    const double full = median_us([hwnd] {
        InvalidateRect(hwnd, nullptr, FALSE);
        UpdateWindow(hwnd);
        GdiFlush();
    });
    const double knob = median_us([hwnd] {
        InvalidateRect(hwnd, &k_knob_area, FALSE);
        UpdateWindow(hwnd);
        GdiFlush();
    });
    float value = 0.3f;
    const double from_host = median_us([&] {
        value = value == 0.3f ? 0.7f : 0.3f;
        effect->setParameter(effect, k_knob_index, value);
        dispatch(effect, effEditIdle);
        UpdateWindow(hwnd);
        GdiFlush();
    });
    pump(300, effect);  // the knob's own animation ends
    const double idle = median_us([effect] { dispatch(effect, effEditIdle); });

    g_editor_proc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&counting_proc)));
    double with_editor[k_spans] = {};
    long paints[k_spans] = {};
    std::size_t timers[k_spans] = {};
    for (int span = 0; span < k_spans; ++span) {
        g_paints = 0;
        with_editor[span] = core_percent(k_span_ms, effect);
        paints[span] = g_paints;
        timers[span] = skinui::WindowWin32::timer_table_size();
    }
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_editor_proc));

    std::printf("full repaint %dx%d: median %.1f us over %d runs\n", k_width, k_height, full, k_runs);
    std::printf("knob area 44x44 repaint: median %.1f us over %d runs\n", knob, k_runs);
    std::printf("knob value from the host, idle call and repaint: median %.1f us over %d runs\n", from_host, k_runs);
    std::printf("idle call, nothing changing: median %.2f us over %d runs\n", idle, k_runs);
    std::printf("idle, nothing changing, %d spans of %lu s:\n", k_spans, k_span_ms / 1000);
    for (int span = 0; span < k_spans; ++span) {
        std::printf("  %.2f %% of a core with the editor open (%ld paint messages, %zu system timers running), "
                    "%.2f %% before it opened (the host's loop alone)\n",
                    with_editor[span], paints[span], timers[span], host_loop[span]);
    }
    dispatch(effect, effEditClose);
    dispatch(effect, effClose);
    DestroyWindow(top);
    return 0;
}
