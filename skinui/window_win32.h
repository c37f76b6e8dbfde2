#pragma once
// The editor's window on Windows: a child window inside the host's editor window. The
// system calls its window procedure with mouse and paint messages, and window-less
// timers run through the module's timer table; painting goes through one 128 x 128 DIB
// section reused tile after tile. The window class is the module's own (named after the
// window procedure's address, so two copies of the module never share it), registered
// with the first open window and unregistered after the last. The host's user-interface
// thread only (the thread that opened the window).

#include "skinui/window_interface.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace skinui {

class RenderingBufferWin32;
class TextLineEditorWin32;

class WindowWin32 : public WindowInterface {
public:
    static constexpr std::int32_t k_tile_size = 128;
    // Relative capture puts the cursor back on its anchor at most this often, and not
    // before the capture has lasted k_warp_delay_ms.
    static constexpr std::uint32_t k_warp_interval_ms = 100;
    static constexpr std::uint32_t k_warp_delay_ms = 250;
    // One notch of the mouse wheel in the system's units.
    static constexpr int k_wheel_notch = 120;

    WindowWin32(std::int32_t width, std::int32_t height);
    // Closes the window without messaging the roots, which may be gone already.
    ~WindowWin32() override;

    // `parent` is the host's window (an HWND).
    std::int32_t open(void* parent) override;
    std::int32_t close() override;
    std::int32_t resize(std::int32_t width, std::int32_t height) override;
    std::int32_t handle_message(MessageInterface& msg) override;

    bool is_open() const { return hwnd_ != nullptr; }
    // The window's HWND, null while closed.
    void* native_handle() const { return hwnd_; }

    // ---- module-wide state, for the tests and the host's checks
    // The module (DLL or program) this code is in: the owner of its window classes.
    static void* module_instance();
    // The window-class name of this module ("TessarineAudioPlugin" and 8 hex digits).
    static const std::string& class_name();
    static bool class_registered();
    static int open_window_count();
    // Entries of the module's timer table (running system timers), of all windows.
    static std::size_t timer_table_size();
    // The period in ms given to the system for toolkit timer `id`; -1 when it has none.
    static std::int32_t system_timer_period_ms(std::int32_t id);

private:
    // The system's window procedure and timer procedure.
    struct Native;

    std::int32_t set_system_timer(std::int32_t id, MessageHandlerInterface* requester, float period_s);
    std::int32_t clear_system_timer(std::int32_t id);
    // Kills the system timers of this window whose toolkit id the window no longer maps
    // (after forget_node or end_requests).
    void drop_unmapped_timers();
    std::int32_t capture(MessageHandlerInterface* requester, int mode);
    std::int32_t release(MessageHandlerInterface* requester, Point cursor);
    void show_cursor();
    void send_input(MessageInterface& msg);
    void on_paint();
    void on_click(std::uint32_t flags, std::intptr_t position, int double_click);
    void on_move(std::intptr_t position);
    void on_wheel(std::uint32_t flags, std::intptr_t screen_position);
    void on_capture_changed();
    void on_destroy();
    // Stops everything the window runs and destroys it; the class goes with the last one.
    void shut();
    RenderingBufferWin32& tile();
    TextLineEditorWin32& text_editor();

    bool open_ = false;       // from open to close, also when the host destroyed the window
    void* hwnd_ = nullptr;    // HWND
    void* parent_ = nullptr;  // HWND
    MessageHandlerInterface* capturer_ = nullptr;
    int capture_mode_ = 0;
    unsigned long capture_thread_ = 0;
    Point anchor_{};
    Point previous_{};
    std::uint32_t capture_start_ms_ = 0;
    std::uint32_t last_warp_ms_ = 0;
    bool cursor_hidden_ = false;
    int wheel_rest_ = 0;  // a turn short of a whole notch, in the system's units
};

}  // namespace skinui
