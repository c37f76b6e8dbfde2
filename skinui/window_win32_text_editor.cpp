/*
 * Puts a system EDIT control as a pop-up window over a toolkit text box and reports the entry when
 * the control goes. open creates and subclasses the control, keeping its previous procedure and
 * this object in the window's data. edit_proc turns Enter, Escape and loss of focus into finish,
 * which sends WM_CLOSE. Every path ends in WM_DESTROY, where on_destroy reads the text, restores
 * the control's procedure, clears the editor's state and sends TextInputFinished. close destroys
 * the control silently, and closing_ keeps finish from running twice.
 */
#include "skinui/window_win32_text_editor.h"

#include "skinui/messages.h"
#include "skinui/window_win32.h"

#include <windows.h>

namespace skinui {

struct TextLineEditorWin32::Native {
    static LRESULT CALLBACK edit_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam)
    {
        auto* editor = reinterpret_cast<TextLineEditorWin32*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        // With no editor in the user data (on_destroy has unhooked it), messages go to the default
        // procedure.
        if (editor == nullptr) {
            return ::DefWindowProcA(hwnd, msg, wparam, lparam);
        }
        const auto old_proc = reinterpret_cast<WNDPROC>(editor->old_proc_);
        switch (msg) {
        case WM_CHAR:
            // 13 is Enter and 27 is Escape. Enter accepts and Escape cancels, and neither key
            // reaches the control.
            if (wparam == 13 || wparam == 27) {
                editor->finish(wparam == 13);
                return 0;
            }
            break;
        case WM_KILLFOCUS:
            // Focus leaving the control accepts the entry, as Enter does.
            editor->finish(true);
            return 0;
        case WM_DESTROY:
            // old_proc was read before on_destroy, so WM_DESTROY still reaches the control's own
            // procedure.
            editor->on_destroy();
            break;
        default:
            break;
        }
        return ::CallWindowProcA(old_proc, hwnd, msg, wparam, lparam);
    }
};

TextLineEditorWin32::~TextLineEditorWin32()
{
    close();
}

std::int32_t TextLineEditorWin32::open(const TextInputRequest& request)
{
    // Any earlier control is closed first, without a report.
    close();
    const auto parent = static_cast<HWND>(window_.native_handle());
    const Rect box = request.geometry.rect;
    if (parent == nullptr || request.requester == nullptr || box.empty()) {
        return -1;
    }
    POINT at{box.x0, box.y0};
    ::ClientToScreen(parent, &at);
    // Alignment 0 is left, 1 is centre, and any other value is right.
    const DWORD align = request.geometry.alignment == 0 ? ES_LEFT : request.geometry.alignment == 1 ? ES_CENTER
                                                                                                     : ES_RIGHT;
    // A pop-up owned by the editor's window, so the screen point from ClientToScreen places it
    // exactly over the box.
    const HWND edit = ::CreateWindowExA(0, "EDIT", "", WS_POPUP | ES_AUTOHSCROLL | align, at.x, at.y, box.width(),
                                        box.height(), parent, nullptr,
                                        static_cast<HINSTANCE>(WindowWin32::module_instance()), nullptr);
    if (edit == nullptr) {
        return -1;
    }
    // A negative height asks for a character height equal to the box's, so a 20-pixel box gives a
    // 20-pixel font; the other fields take defaults.
    const HFONT font = ::CreateFontA(-box.height(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    edit_ = edit;
    font_ = font;
    requester_ = request.requester;
    closing_ = accepted_ = silent_ = false;
    // Subclassing: old_proc_ keeps the control's procedure, which edit_proc forwards to.
    old_proc_ = ::SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Native::edit_proc));
    ::SetWindowLongPtrA(edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ::SendMessageA(edit, EM_LIMITTEXT, k_max_chars, 0);
    // The initial text is cut to k_max_chars, the same limit EM_LIMITTEXT sets for typing.
    const std::string text = request.text.substr(0, k_max_chars);
    ::SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    ::SendMessageA(edit, EM_SETSEL, 0, -1);
    ::ShowWindow(edit, SW_SHOW);
    ::SetFocus(edit);
    return 0;
}

std::int32_t TextLineEditorWin32::close()
{
    if (edit_ == nullptr) {
        return -1;
    }
    // silent_ stops on_destroy from reporting. closing_ stops a WM_KILLFOCUS during the
    // destruction from calling finish.
    silent_ = true;
    closing_ = true;
    ::DestroyWindow(static_cast<HWND>(edit_));
    return 0;
}

void TextLineEditorWin32::finish(bool accepted)
{
    if (closing_ || edit_ == nullptr) {
        return;
    }
    closing_ = true;
    accepted_ = accepted;
    ::SendMessageA(static_cast<HWND>(edit_), WM_CLOSE, 0, 0);  // destroys it: on_destroy reports
}

void TextLineEditorWin32::on_destroy()
{
    const auto edit = static_cast<HWND>(edit_);
    // k_max_chars + 1 holds the longest text the limit allows, plus its terminator.
    char text[k_max_chars + 1] = {};
    ::GetWindowTextA(edit, text, static_cast<int>(sizeof text));
    // The control's own procedure takes the rest of its messages; the editor is free for
    // the next request before the requester hears of this one.
    ::SetWindowLongPtrA(edit, GWLP_USERDATA, 0);
    ::SetWindowLongPtrA(edit, GWLP_WNDPROC, old_proc_);
    MessageHandlerInterface* requester = requester_;
    // Gone without Enter, Escape or a focus change (the host's window took it along):
    // the entry is not taken.
    const bool accepted = closing_ && accepted_;
    const bool tell = !silent_;
    const HFONT font = static_cast<HFONT>(font_);
    edit_ = nullptr;
    font_ = nullptr;
    requester_ = nullptr;
    ::SendMessageA(edit, WM_SETFONT, 0, FALSE);
    if (font != nullptr) {
        ::DeleteObject(font);
    }
    if (tell && requester != nullptr) {
        TextInputFinished finished(Rect{}, text, accepted);
        requester->handle_message(finished);
    }
}

}  // namespace skinui
