#include "frame/vst2_win_editor.h"

#include "contract/gui_interface.h"

#include <limits>

namespace fxbase {

Vst2WinEditor::Vst2WinEditor(AudioEffect* effect, GuiInterface& gui) : AEffEditor(effect), gui_(gui) {}

bool Vst2WinEditor::getRect(ERect** rect)
{
    *rect = nullptr;
    try {
        int width = 0;
        int height = 0;
        gui_.get_size(width, height);
        // The record holds 16-bit values: a size beyond them cannot be told.
        if (width <= 0 || height <= 0 || width > std::numeric_limits<VstInt16>::max() ||
            height > std::numeric_limits<VstInt16>::max()) {
            return false;
        }
        rect_ = ERect{0, 0, static_cast<VstInt16>(height), static_cast<VstInt16>(width)};
        *rect = &rect_;
        return true;
    } catch (...) {
        return false;
    }
}

bool Vst2WinEditor::open(void* parent_window)
{
    if (parent_window == nullptr) {
        return false;
    }
    try {
        if (open_) {
            gui_.close();
            open_ = false;
        }
        if (gui_.open(parent_window) != 0) {
            return false;
        }
    } catch (...) {
        return false;
    }
    system_window_ = parent_window;
    open_ = true;
    return true;
}

void Vst2WinEditor::close()
{
    if (open_) {
        try {
            gui_.close();
        } catch (...) {
            // The host's close cannot fail; the window is gone or will go with the editor.
        }
    }
    open_ = false;
    system_window_ = nullptr;
}

void Vst2WinEditor::idle()
{
    if (!open_) {
        return;
    }
    try {
        gui_.idle();
    } catch (...) {
        // An editor error must not reach the host's event loop.
    }
}

}  // namespace fxbase
