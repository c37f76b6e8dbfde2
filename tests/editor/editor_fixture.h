#pragma once
// A plug-in instance built through the library's entry, as a host builds it, with the
// product editor on an off-screen window; the host's callbacks are recorded. Tests play
// the user on the window and read the plug-in back through its ABI.

#include "editor/kestrel_gui.h"
#include "frame/kestrel_instance.h"
#include "frame/vst2_abi.h"
#include "skinui/control_interface.h"
#include "skinui/window_offscreen.h"
#include "tests/presets_setup/test_scopes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace editor_test {

// One host callback the plug-in made: audioMasterAutomate, audioMasterBeginEdit or
// audioMasterEndEdit, with the host index and the value.
struct HostCall {
    VstInt32 opcode;
    VstInt32 index;
    float value;
};

// Every recorded call in order since the last clear.
const std::vector<HostCall>& recorded_calls();

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Whether SetUp opens the editor (and lets it settle); else the test calls open_editor.
    virtual bool opens_in_set_up() const { return true; }
    // The host opens the editor; window_ is then its window.
    void open_editor();

    // ABI calls.
    VstIntPtr call(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr);
    float get_param(int index) { return effect_->getParameter(effect_, index); }
    void set_param(int index, float value) { effect_->setParameter(effect_, index, value); }
    // The host's idle call: the editor takes the pending changes.
    void idle() { call(effEditIdle); }
    // One block of `frames` stereo frames of the constant `level` through processReplacing.
    void process(float level, int frames = 256);

    // The user: a click at the centre of `ctrl` plus `offset`, a drag upward by `dy`
    // pixels in steps.
    void click(skinui::ControlInterface& ctrl, skinui::Point offset = {});
    void drag(skinui::ControlInterface& ctrl, int dy);
    // Lets the hold of the editor's last write pass: the arbitration runs on the system's
    // clock, so this really waits (0.6 s).
    static void wait_hold();
    // Moves the window's clock (timers fire on the way).
    void advance(double seconds) { window_->advance(seconds); }

    // The host calls of `opcode` recorded since the last clear.
    std::vector<HostCall> calls_of(VstInt32 opcode) const;
    void clear_calls();

    // The parameter's text as the editor writes it (the plug-in's own conversion).
    std::string param_text(int index);

    // The instance reads and stores its per-user options (mouse mode, MIDI options) in a
    // store of the test's own, not the user's.
    presets_test::TempDir store_dir_{"editor"};
    presets_test::ConfigHome home_{store_dir_.file("config")};
    AEffect* effect_ = nullptr;
    KestrelGui* gui_ = nullptr;
    skinui::WindowOffscreen* window_ = nullptr;
    int host_window_ = 0;
};

}  // namespace editor_test
