#pragma once
// A plug-in instance built through the library's entry, as a host builds one, with the
// product editor on an off-screen window: what the editor shows, drawn in memory. The
// editor snapshots and the tests that compare an on-screen editor with it share it. One
// at a time per process (the entry's editor factory has no user pointer); the thread
// that made it only.

#include "frame/vst2_abi.h"
#include "skinui/rendering_buffer.h"

namespace skinui {
class WindowOffscreen;
}

namespace editorshot {

class OffscreenEditor {
public:
    // Builds the instance and opens its editor; ok() says whether both worked.
    OffscreenEditor();
    ~OffscreenEditor();
    OffscreenEditor(const OffscreenEditor&) = delete;
    OffscreenEditor& operator=(const OffscreenEditor&) = delete;

    bool ok() const { return window_ != nullptr; }
    AEffect& effect() { return *effect_; }
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr);

    // Idles the editor as a host does, lets every animation finish and paints the whole
    // window: the picture a host shows once the editor has settled.
    skinui::DefaultRenderingBuffer settled_frame();

private:
    AEffect* effect_ = nullptr;
    skinui::WindowOffscreen* window_ = nullptr;
};

}  // namespace editorshot
