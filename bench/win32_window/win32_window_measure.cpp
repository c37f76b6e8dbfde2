// The Win32 editor window's cost, measured under Wine (Google Benchmark is not built for
// MinGW): the test editor's trees in a WindowWin32 of the product editor's size
// (465 x 322) inside a host window. Prints the median of many runs, in microseconds, of
// a full repaint of the area, of a knob's area after a new frame, and the share of one
// core that the window's thread takes over two seconds with nothing changing (the
// host's idle calls every 10 ms, the window's timers).
//
// usage (from the build folder): xvfb-run -a wine bench/win32_window/kestrel_win32_window_measure.exe

#include "skinui/window_win32.h"
#include "tests/support/test_editor.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using kestrel_test::TestEditor;

constexpr int k_width = 465;
constexpr int k_height = 322;
constexpr int k_runs = 301;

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

void pump(DWORD ms, TestEditor* editor)
{
    const DWORD start = GetTickCount();
    DWORD last_idle = start;
    while (GetTickCount() - start < ms) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (editor != nullptr && GetTickCount() - last_idle >= 10) {
            editor->idle();  // what the host's effEditIdle reaches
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

int main()
{
    HWND top = make_host_window();
    skinui::WindowWin32* window = nullptr;
    TestEditor editor([&window](int, int) {
        auto win = std::make_unique<skinui::WindowWin32>(k_width, k_height);
        window = win.get();
        return win;
    });
    if (top == nullptr || editor.init() != 0 || editor.open(top) != 0) {
        std::fprintf(stderr, "cannot open the editor window\n");
        return 1;
    }
    editor.set_default_state();
    pump(200, &editor);
    const auto hwnd = static_cast<HWND>(window->native_handle());

    const double full = median_us([hwnd] {
        InvalidateRect(hwnd, nullptr, FALSE);
        UpdateWindow(hwnd);
        GdiFlush();
    });
    const skinui::Point k = TestEditor::k_knob_at;
    const RECT knob_area{k.x - 22, k.y - 22, k.x + 22, k.y + 22};
    double value = 0.3;
    const double knob = median_us([&] {
        value = value == 0.3 ? 0.7 : 0.3;
        editor.knob().set_value(value, skinui::ControlInterface::k_origin_animation);
        InvalidateRect(hwnd, &knob_area, FALSE);
        UpdateWindow(hwnd);
        GdiFlush();
    });

    pump(300, &editor);  // the knob's own animation ends
    const DWORD wall_start = GetTickCount();
    const double cpu_start = thread_cpu_s();
    pump(2000, &editor);
    const double cpu = thread_cpu_s() - cpu_start;
    const double wall = (GetTickCount() - wall_start) * 1e-3;

    std::printf("full repaint %dx%d: median %.1f us over %d runs\n", k_width, k_height, full, k_runs);
    std::printf("knob frame 44x44: median %.1f us over %d runs\n", knob, k_runs);
    std::printf("idle, nothing changing: %.3f %% of a core (%.4f s CPU in %.2f s)\n", 100.0 * cpu / wall, cpu, wall);
    editor.close();
    DestroyWindow(top);
    return 0;
}
