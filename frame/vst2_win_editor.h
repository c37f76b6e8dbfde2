#pragma once
// The plug-in's editor as a VST 2.0 host sees it: answers the editor opcodes by handing
// them to the product editor (GuiInterface), which owns the platform window. The host's
// user-interface thread only; the pending parameter changes and the host tempo are
// handed over by the plug-in before each idle call reaches this object.

#include "frame/aeff_editor.h"

namespace fxbase {

class GuiInterface;

class Vst2WinEditor : public AEffEditor {
public:
    // `gui` (not owned) outlives this object.
    Vst2WinEditor(AudioEffect* effect, GuiInterface& gui);

    // The editor's size with top and left 0, valid before the editor is open.
    bool getRect(ERect** rect) override;
    // `parent_window` is the host's window (an HWND, or an X window id on Linux).
    bool open(void* parent_window) override;
    void close() override;
    void idle() override;

    bool is_open() const { return open_; }

private:
    GuiInterface& gui_;
    ERect rect_{};
    bool open_ = false;
};

}  // namespace fxbase
