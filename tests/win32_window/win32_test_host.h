#pragma once
// A minimal Windows VST 2.0 host for the window tests under Wine: a top-level window of
// its own, a plug-in library loaded with LoadLibrary and entered through its `main`, the
// editor opened inside the window, and a message loop. Input reaches the plug-in's
// window as posted window messages, as the system would deliver them. One thread (the
// user-interface thread) besides what a test starts itself.

#include "frame/vst2_abi.h"
#include "skinui/geometry.h"
#include "skinui/rendering_buffer.h"

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

namespace kestrel_test {

// The host's top-level window: a client area of `width` x `height`, shown.
HWND make_host_window(int width, int height);

// The device-independent pixels (0x00RRGGBB) of `size` at the top-left of `hwnd`'s client area.
skinui::DefaultRenderingBuffer capture_client(HWND hwnd, skinui::Size size);

// Runs the thread's messages for `ms` milliseconds (at least one round), calling `idle`
// (if any) about every 10 ms.
template <class Idle>
void pump_messages(int ms, Idle idle);
void pump_messages(int ms);

// The visible windows of this thread's top level whose class is `class_name`.
std::vector<HWND> thread_windows(const char* class_name);
// The child windows of `parent` (any depth) whose class name starts with `prefix`.
std::vector<HWND> child_windows(HWND parent, const std::string& prefix);
// Window-less timer messages that reach this thread within `ms` milliseconds (taken
// from the queue: a timer left running keeps sending them).
int stray_timer_messages(int ms);

class Win32TestHost {
public:
    Win32TestHost(const char* plugin_path, int width, int height);
    ~Win32TestHost();
    bool ok() const { return effect_ != nullptr && top_ != nullptr; }
    std::string failure() const { return failure_; }

    AEffect& effect() { return *effect_; }
    HMODULE library() const { return library_; }
    HWND top() const { return top_; }
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);
    float get_parameter(VstInt32 index) { return effect_->getParameter(effect_, index); }

    bool open_editor();
    void close_editor() { dispatch(effEditClose); }
    // Runs the message loop for `ms`, with effEditIdle about every 10 ms.
    void run(int ms);
    // The plug-in's window (the first child of its class), null when there is none.
    HWND editor_window() const;
    std::vector<HWND> editor_windows() const;
    // The plug-in's window class name, as seen while its window was open.
    const std::string& editor_class() const { return editor_class_; }
    // What a closed editor left behind (its windows, its window classes, a running
    // window-less timer, watched for `timer_ms`), one line each; empty when nothing.
    std::string leftovers(int timer_ms = 120) const;

    // Posted input at window coordinates of the plug-in's window.
    void post(UINT msg, WPARAM flags, skinui::Point p);
    void press(skinui::Point p, WPARAM flags = MK_LBUTTON) { post(WM_LBUTTONDOWN, flags, p); }
    void release(skinui::Point p, WPARAM flags = 0) { post(WM_LBUTTONUP, flags, p); }
    void move(skinui::Point p, WPARAM flags = MK_LBUTTON) { post(WM_MOUSEMOVE, flags, p); }
    void click(skinui::Point p);
    // A turn of the wheel by `delta` (120 a notch) with the pointer at window point `p`;
    // the system gives the wheel's position on the screen.
    void wheel(skinui::Point p, int delta, WPARAM keys = 0);
    // Puts the real cursor at window point `p` of the plug-in's window.
    void put_cursor(skinui::Point p);
    skinui::Point cursor() const;

    skinui::DefaultRenderingBuffer capture(skinui::Size size) { return capture_client(top_, size); }
    // Has the whole editor painted now, as when a covering window goes away.
    void repaint_editor();

    int automate_count() const { return automate_count_.load(); }
    int last_automated_index() const { return last_index_.load(); }
    float last_automated_value() const { return last_value_.load(); }

private:
    static VstIntPtr KESTREL_VST_CALL host_callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                                    void* ptr, float opt);

    HMODULE library_ = nullptr;
    AEffect* effect_ = nullptr;
    HWND top_ = nullptr;
    std::string failure_;
    std::string editor_class_;
    std::atomic<int> automate_count_{0};
    std::atomic<int> last_index_{-1};
    std::atomic<float> last_value_{-1.0f};
};

template <class Idle>
void pump_messages(int ms, Idle idle)
{
    const DWORD start = GetTickCount();
    DWORD last_idle = start - 10;
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (GetTickCount() - last_idle >= 10) {
            idle();
            last_idle = GetTickCount();
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 2, QS_ALLINPUT);
    } while (static_cast<int>(GetTickCount() - start) < ms);
}

}  // namespace kestrel_test
