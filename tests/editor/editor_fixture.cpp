/*
 * Builds one plug-in instance through the library entry, with a recording host callback and an
 * editor on off-screen windows, then acts as the host around it. The entry takes plain functions,
 * so the callback and the editor factory reach the fixture through file-level globals: make_editor
 * records the editor and, once the editor asks for one, its window. SetUp resets those globals,
 * creates the instance, sets the rate, block size and power, may open the editor, and clears the
 * recorded calls so each test sees only its own.
 */
#include "tests/editor/editor_fixture.h"

#include "contract/dsp_interface.h"
#include "param/normalized_param_interface.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace editor_test {

namespace {

// The one instance's recorded calls and its editor; the entry takes plain functions.
std::vector<HostCall> g_calls;
KestrelGui* g_gui = nullptr;
skinui::WindowOffscreen* g_window = nullptr;

// Records only automate, begin-edit and end-edit, answering 1 to each; the version query gets 2400
// and everything else 0.
VstIntPtr KESTREL_VST_CALL host_callback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*, float opt)
{
    switch (opcode) {
    case audioMasterVersion:
        return 2400;
    case audioMasterAutomate:
    case audioMasterBeginEdit:
    case audioMasterEndEdit:
        g_calls.push_back({opcode, index, opt});
        return 1;
    default:
        return 0;
    }
}

std::unique_ptr<fxbase::GuiInterface> make_editor()
{
    // The window lambda runs at the editor's first open, not here, so g_window stays null until
    // open_editor.
    auto gui = std::make_unique<KestrelGui>([](int width, int height) {
        auto window = std::make_unique<skinui::WindowOffscreen>(width, height);
        g_window = window.get();
        return window;
    });
    g_gui = gui.get();
    return gui;
}

}  // namespace

void EditorFixture::SetUp()
{
    // Clears what a previous test left, so that a stale editor or window pointer can never pass
    // the checks below.
    g_calls.clear();
    g_gui = nullptr;
    g_window = nullptr;
    effect_ = fxbase::kestrel_entry(host_callback, make_editor);
    ASSERT_NE(effect_, nullptr);
    ASSERT_NE(effect_->flags & effFlagsHasEditor, 0);
    gui_ = g_gui;
    ASSERT_NE(gui_, nullptr);
    effect_->dispatcher(effect_, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    call(effSetBlockSize, 0, 256);
    call(effMainsChanged, 0, 1);
    if (opens_in_set_up()) {
        open_editor();
        // The idle call and one second of window time let the newly opened editor settle before
        // the calls are cleared.
        idle();
        advance(1.0);
    }
    clear_calls();
}

void EditorFixture::open_editor()
{
    ASSERT_EQ(call(effEditOpen, 0, 0, &host_window_), 1);
    window_ = g_window;  // made by the first open
    ASSERT_NE(window_, nullptr);
}

void EditorFixture::TearDown()
{
    // A test that closes the instance itself sets effect_ to null, and TearDown then sends
    // nothing.
    if (effect_ != nullptr) {
        call(effEditClose);
        call(effMainsChanged, 0, 0);
        call(effClose);
    }
}

VstIntPtr EditorFixture::call(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr)
{
    return effect_->dispatcher(effect_, opcode, index, value, ptr, 0.0f);
}

void EditorFixture::process(float level, int frames)
{
    std::vector<float> in(static_cast<std::size_t>(frames), level);
    std::vector<float> out_l(static_cast<std::size_t>(frames)), out_r(static_cast<std::size_t>(frames));
    float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {out_l.data(), out_r.data()};
    effect_->processReplacing(effect_, inputs, outputs, frames);
}

void EditorFixture::wait_hold() { std::this_thread::sleep_for(std::chrono::milliseconds(600)); }

void EditorFixture::click(skinui::ControlInterface& ctrl, skinui::Point offset)
{
    const skinui::Point p{ctrl.get_abs_position().x + offset.x, ctrl.get_abs_position().y + offset.y};
    window_->mouse_down(p);
    window_->mouse_up(p);
}

void EditorFixture::drag(skinui::ControlInterface& ctrl, int dy)
{
    window_->mouse_down(ctrl.get_abs_position());
    // Moves 4 pixels per step, upward for a positive dy, with 0.03 s of window time per step; for
    // dy = 10 the steps start at 0, 4 and 8, three moves making 12 pixels.
    const int step = dy > 0 ? -4 : 4;
    for (int moved = 0; moved < std::abs(dy); moved += 4) {
        window_->mouse_move_by(0, step);
        window_->advance(0.03);
    }
    // Releases wherever the cursor ended up.
    window_->mouse_up(window_->cursor());
}

std::vector<HostCall> EditorFixture::calls_of(VstInt32 opcode) const
{
    std::vector<HostCall> found;
    for (const HostCall& c : g_calls) {
        if (c.opcode == opcode) {
            found.push_back(c);
        }
    }
    return found;
}

void EditorFixture::clear_calls() { g_calls.clear(); }

std::string EditorFixture::param_text(int index)
{
    const fxbase::NormalizedParamInterface* p = gui_->get_dsp()->use_param(index);
    // The buffer starts zeroed, so a conversion that writes nothing gives an empty string.
    char text[128] = {};
    p->conv_real_to_text(text, sizeof text, p->get_real_val());
    return text;
}

// The whole recorded sequence, for tests that check the order.
const std::vector<HostCall>& recorded_calls() { return g_calls; }

}  // namespace editor_test
