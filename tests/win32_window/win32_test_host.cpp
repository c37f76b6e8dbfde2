/*
 * A minimal VST2 host for tests. The constructor makes a top-level window, loads the plug-in
 * library, calls its "main" with host_callback, then opens the effect and sets its rate, block
 * size and running state. open_editor asks the plug-in to build its editor as a child of that
 * window and records the child's class, which the lookup helpers use from then on. Input is posted
 * to the editor and handled only while run pumps messages and sends effEditIdle. The destructor
 * reverses the setup. leftovers reports what a closed editor left behind: windows, registered
 * classes and thread timers.
 */
#include "tests/win32_window/win32_test_host.h"

#include <cstring>

namespace kestrel_test {

namespace {

// host_callback gets no host pointer, so the constructor stores this here and the destructor
// clears it; a second live host would take over the automation records.
Win32TestHost* current_host = nullptr;  // the callback's host: one at a time

// Default handling only; the plug-in's child window does its own painting and input.
LRESULT CALLBACK host_window_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
{
    return DefWindowProcA(hwnd, msg, wparam, lparam);
}

// Passed through LPARAM to collect_by_class, which adds each match to found.
struct ClassSearch {
    std::string name;
    bool prefix_only;
    bool visible_only;
    std::vector<HWND> found;
};

BOOL CALLBACK collect_by_class(HWND hwnd, LPARAM p)
{
    auto& s = *reinterpret_cast<ClassSearch*>(p);
    char name[128] = {};
    GetClassNameA(hwnd, name, sizeof name);
    // Prefix matches compare case-sensitively with strncmp; full names compare ignoring case with
    // lstrcmpiA.
    const bool match = s.prefix_only ? std::strncmp(name, s.name.c_str(), s.name.size()) == 0
                                     : lstrcmpiA(name, s.name.c_str()) == 0;
    if (match && (!s.visible_only || IsWindowVisible(hwnd))) {
        s.found.push_back(hwnd);
    }
    // TRUE keeps the enumeration going so every match is collected.
    return TRUE;
}

}  // namespace

HWND make_host_window(int width, int height)
{
    // The static initialiser registers the class once per process. Later calls reuse the result,
    // so a failed registration is never retried.
    static const bool registered = [] {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = host_window_proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "KestrelTestHost";
        return RegisterClassExA(&wc) != 0;
    }();
    if (!registered) {
        return nullptr;
    }
    RECT r{0, 0, width, height};
    // WS_CLIPCHILDREN keeps the host's own background painting off the editor child.
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    // Grows the rectangle by frame and caption so the client area is exactly width by height, for
    // example 300 by 200.
    AdjustWindowRect(&r, style, FALSE);
    HWND hwnd = CreateWindowExA(0, "KestrelTestHost", "Kestrel test host", style, 20, 20, r.right - r.left,
                                r.bottom - r.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (hwnd != nullptr) {
        ShowWindow(hwnd, SW_SHOW);
        SetForegroundWindow(hwnd);
        UpdateWindow(hwnd);
    }
    return hwnd;
}

skinui::DefaultRenderingBuffer capture_client(HWND hwnd, skinui::Size size)
{
    skinui::DefaultRenderingBuffer out(size.width, size.height);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = size.width;
    // A negative height makes the DIB top-down, so row 0 of the bits is the top row, as in out.
    info.bmiHeader.biHeight = -size.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC window_dc = GetDC(hwnd);
    HDC memory = CreateCompatibleDC(window_dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, size.width, size.height, window_dc, 0, 0, SRCCOPY);
    // Makes sure the BitBlt has finished before its bits are read.
    GdiFlush();
    // Rows of a 32-bit DIB have no padding, so the whole image copies in one block of width times
    // height pixels.
    std::memcpy(out.get_pixels(), bits, static_cast<std::size_t>(size.width) * size.height * sizeof(skinui::Pixel));
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(hwnd, window_dc);
    DeleteObject(bitmap);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            // Clears the top byte that BitBlt leaves undefined, so comparisons see only colour.
            out.at(x, y) &= 0xFFFFFF;
        }
    }
    return out;
}

void pump_messages(int ms)
{
    // Pumps messages with no idle work between rounds.
    pump_messages(ms, [] {});
}

std::vector<HWND> thread_windows(const char* class_name)
{
    // Exact class name ignoring case; visible windows only.
    ClassSearch search{class_name, false, true, {}};
    EnumThreadWindows(GetCurrentThreadId(), collect_by_class, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::vector<HWND> child_windows(HWND parent, const std::string& prefix)
{
    // Prefix match that includes hidden windows.
    ClassSearch search{prefix, true, false, {}};
    EnumChildWindows(parent, collect_by_class, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Counts WM_TIMER messages with no window, which come from thread timers, over about ms
// milliseconds. The loop runs at least once even for 0.
int stray_timer_messages(int ms)
{
    int count = 0;
    const DWORD start = GetTickCount();
    do {
        MSG msg;
        // Removed without DispatchMessage, so no timer procedure runs while counting.
        while (PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
            if (msg.hwnd == nullptr) {
                ++count;
            }
        }
        Sleep(5);
    } while (static_cast<int>(GetTickCount() - start) < ms);
    return count;
}

// Each failed step sets failure_ and returns early; the destructor tears down only what was made.
Win32TestHost::Win32TestHost(const char* plugin_path, int width, int height)
{
    top_ = make_host_window(width, height);
    if (top_ == nullptr) {
        failure_ = "no host window";
        return;
    }
    library_ = LoadLibraryA(plugin_path);
    if (library_ == nullptr) {
        failure_ = std::string("cannot load ") + plugin_path;
        return;
    }
    auto entry = reinterpret_cast<VstPluginEntryProc>(reinterpret_cast<void*>(GetProcAddress(library_, "main")));
    if (entry == nullptr) {
        failure_ = "no main";
        return;
    }
    // Set before calling entry, because the plug-in may call host_callback while inside main.
    current_host = this;
    effect_ = entry(&host_callback);
    if (effect_ == nullptr) {
        failure_ = "main answered null";
        return;
    }
    // Open, then 44100 Hz and 256-frame blocks, then mains on (1); the destructor undoes these in
    // reverse order.
    dispatch(effOpen);
    dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    dispatch(effSetBlockSize, 0, 256);
    dispatch(effMainsChanged, 0, 1);
}

Win32TestHost::~Win32TestHost()
{
    if (effect_ != nullptr) {
        dispatch(effEditClose);
        dispatch(effMainsChanged, 0, 0);
        dispatch(effClose);
    }
    // Freed only after effClose, because the effect's code lives in this library.
    if (library_ != nullptr) {
        FreeLibrary(library_);
    }
    if (top_ != nullptr) {
        DestroyWindow(top_);
    }
    // Lets messages produced by the teardown be handled before the host pointer is cleared.
    pump_messages(1);
    current_host = nullptr;
}

VstIntPtr KESTREL_VST_CALL Win32TestHost::host_callback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*,
                                                       float opt)
{
    switch (opcode) {
    case audioMasterVersion:
        // 2400 reports host version 2.4.
        return 2400;
    case audioMasterAutomate:
        if (current_host != nullptr) {
            current_host->last_index_ = index;
            // For automation, opt carries the value and index the parameter.
            current_host->last_value_ = opt;
            ++current_host->automate_count_;
        }
        return 0;
    default:
        return 0;
    }
}

VstIntPtr Win32TestHost::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    // Needs a non-null effect_, so call it only on a host whose setup succeeded.
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

bool Win32TestHost::open_editor()
{
    // The plug-in must answer 1 and have created a child of top_, found as its first child.
    if (dispatch(effEditOpen, 0, 0, top_) != 1) {
        return false;
    }
    HWND editor = GetWindow(top_, GW_CHILD);
    if (editor == nullptr) {
        return false;
    }
    char name[128] = {};
    GetClassNameA(editor, name, sizeof name);
    editor_class_ = name;
    // Pumps for 30 ms so the first paint and idle calls happen before the caller looks.
    run(30);
    return true;
}

std::vector<HWND> Win32TestHost::editor_windows() const
{
    // An empty class name would match every child as a prefix, so nothing is searched before an
    // editor has opened.
    return editor_class_.empty() ? std::vector<HWND>{} : child_windows(top_, editor_class_);
}

HWND Win32TestHost::editor_window() const
{
    const std::vector<HWND> windows = editor_windows();
    return windows.empty() ? nullptr : windows.front();
}

std::string Win32TestHost::leftovers(int timer_ms) const
{
    std::string found;
    if (!editor_windows().empty()) {
        found += "a window of the editor's class\n";
    }
    WNDCLASSEXA info{};
    info.cbSize = sizeof(info);
    // Looked up with library_ as the instance, since the plug-in registers its classes under its
    // own module.
    if (GetClassInfoExA(library_, editor_class_.c_str(), &info)) {
        found += "the window class is still registered\n";
    }
    if (GetClassInfoExA(library_, "TessarineAudioPluginMenu", &info)) {
        found += "the menu's carrier class is still registered\n";
    }
    if (stray_timer_messages(timer_ms) != 0) {
        found += "a timer still runs\n";
    }
    return found;
}

void Win32TestHost::run(int ms)
{
    // Each round of the pump also sends effEditIdle, as a host's idle calls would.
    pump_messages(ms, [this] { dispatch(effEditIdle); });
}

void Win32TestHost::post(UINT msg, WPARAM flags, skinui::Point p)
{
    // Posted, not sent, so the message is handled only when run pumps; p is in client coordinates.
    PostMessageA(editor_window(), msg, flags, MAKELPARAM(p.x, p.y));
}

void Win32TestHost::click(skinui::Point p)
{
    press(p);
    // The pause lets the press be handled before the release is posted.
    run(20);
    release(p);
    run(20);
}

void Win32TestHost::wheel(skinui::Point p, int delta, WPARAM keys)
{
    // Unlike other mouse messages, the wheel's LPARAM holds screen coordinates, so p is converted
    // first.
    POINT s{p.x, p.y};
    ClientToScreen(editor_window(), &s);
    // The cast through SHORT keeps a negative delta in the high word, so -120 goes in as 0xFF88.
    PostMessageA(editor_window(), WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(static_cast<SHORT>(delta))),
                 MAKELPARAM(s.x, s.y));
}

void Win32TestHost::repaint_editor()
{
    // FALSE skips erasing, and UpdateWindow paints the whole client area before returning.
    InvalidateRect(editor_window(), nullptr, FALSE);
    UpdateWindow(editor_window());
}

void Win32TestHost::put_cursor(skinui::Point p)
{
    POINT s{p.x, p.y};
    ClientToScreen(editor_window(), &s);
    // SetCursorPos takes screen coordinates, hence the conversion above.
    SetCursorPos(s.x, s.y);
}

skinui::Point Win32TestHost::cursor() const
{
    POINT s{};
    GetCursorPos(&s);
    // Converted back to the editor's client coordinates, so tests can compare with control
    // positions.
    ScreenToClient(editor_window(), &s);
    return {s.x, s.y};
}

}  // namespace kestrel_test
