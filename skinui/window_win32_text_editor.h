#pragma once
// The Win32 window's one-line text editor: the system's EDIT control as a pop-up over
// the text box, in a font as high as the box, holding at most 1023 characters. Enter
// accepts, Escape cancels, and the focus going elsewhere accepts; the requester then
// gets TextInputFinished. Part of WindowWin32; its window thread only.

#include "skinui/window_interface.h"

#include <string>

namespace skinui {

class WindowWin32;

class TextLineEditorWin32 : public TextLineEditorInterface {
public:
    static constexpr std::size_t k_max_chars = 1023;

    explicit TextLineEditorWin32(WindowWin32& window) : window_(window) {}
    ~TextLineEditorWin32() override;

    std::int32_t open(const TextInputRequest& request) override;
    // Closes without a result.
    std::int32_t close() override;
    bool is_open() const override { return edit_ != nullptr; }

    const MessageHandlerInterface* requester() const { return requester_; }
    // The EDIT window, null while closed.
    void* native_handle() const { return edit_; }

private:
    struct Native;

    // Closes as the user asked (Enter: accepted, Escape: not); once.
    void finish(bool accepted);
    // The control is going (WM_DESTROY): the result to the requester unless closed silently.
    void on_destroy();

    WindowWin32& window_;
    void* edit_ = nullptr;  // HWND
    void* font_ = nullptr;  // HFONT
    std::intptr_t old_proc_ = 0;
    MessageHandlerInterface* requester_ = nullptr;
    bool closing_ = false;
    bool accepted_ = false;
    bool silent_ = false;
};

}  // namespace skinui
