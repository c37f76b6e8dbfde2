// The plug-in library's entry: one call per instance, from the host that loads it.
#include "frame/kestrel_instance.h"

#if KESTREL_PLATFORM_EDITOR
#include "editor/kestrel_gui.h"
#include "skinui/platform_window.h"
#endif

namespace {

#if KESTREL_PLATFORM_EDITOR
// The product editor in the window of the back end the build chose.
std::unique_ptr<fxbase::GuiInterface> make_editor()
{
    return std::make_unique<KestrelGui>(
        [](int width, int height) { return skinui::make_platform_window(width, height); });
}
constexpr fxbase::EditorFactory k_editor_factory = make_editor;
#else
// A build without an on-screen window back end: hosts show their own controls.
constexpr fxbase::EditorFactory k_editor_factory = nullptr;
#endif

}  // namespace

extern "C" AEffect* KESTREL_VST_CALL VSTPluginMain(audioMasterCallback host)
{
    return fxbase::kestrel_entry(host, k_editor_factory);
}

// The entry's historical name, which every VST 2.x host looks for. A C++ program may not
// define a function `main` of this type, so the symbol is named for the linker directly.
extern "C" AEffect* KESTREL_VST_CALL kestrel_main(audioMasterCallback host) __asm__("main");
extern "C" AEffect* KESTREL_VST_CALL kestrel_main(audioMasterCallback host)
{
    return VSTPluginMain(host);
}
