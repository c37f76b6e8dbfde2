#include "tools/editorshot/offscreen_editor.h"

#include "editor/kestrel_gui.h"
#include "frame/kestrel_instance.h"
#include "skinui/window_offscreen.h"

#include <memory>

namespace editorshot {

namespace {

// The window of the editor the entry is building now.
skinui::WindowOffscreen* g_window = nullptr;

VstIntPtr KESTREL_VST_CALL host_callback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

std::unique_ptr<fxbase::GuiInterface> make_editor()
{
    return std::make_unique<KestrelGui>([](int width, int height) {
        auto window = std::make_unique<skinui::WindowOffscreen>(width, height);
        g_window = window.get();
        return window;
    });
}

}  // namespace

OffscreenEditor::OffscreenEditor()
{
    g_window = nullptr;
    effect_ = fxbase::kestrel_entry(host_callback, make_editor);
    if (effect_ == nullptr || (effect_->flags & effFlagsHasEditor) == 0) {
        return;
    }
    // The off-screen window needs no parent; the dispatcher asks for one all the same. The
    // editor makes its window at the first open.
    int host_window = 0;
    if (dispatch(effEditOpen, 0, 0, &host_window) != 0) {
        window_ = g_window;
    }
}

OffscreenEditor::~OffscreenEditor()
{
    if (effect_ != nullptr) {
        dispatch(effEditClose);
        dispatch(effClose);
    }
}

VstIntPtr OffscreenEditor::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr)
{
    return effect_->dispatcher(effect_, opcode, index, value, ptr, 0.0f);
}

skinui::DefaultRenderingBuffer OffscreenEditor::settled_frame()
{
    dispatch(effEditIdle);
    window_->advance(2.0);
    dispatch(effEditIdle);
    window_->paint_all();
    return window_->frame();
}

}  // namespace editorshot
