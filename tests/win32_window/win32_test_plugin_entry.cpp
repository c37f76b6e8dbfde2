// A Kestrel instance whose editor is the test editor in a Win32 window, for the window
// tests under Wine: the product's DSP, programs, bridges and editor hosting, only the
// editor differs.
#include "frame/kestrel_instance.h"
#include "skinui/window_win32.h"
#include "tests/support/test_editor.h"

namespace {

std::unique_ptr<fxbase::GuiInterface> make_test_editor()
{
    return std::make_unique<kestrel_test::TestEditor>(
        [](int width, int height) { return std::make_unique<skinui::WindowWin32>(width, height); });
}

}  // namespace

extern "C" AEffect* KESTREL_VST_CALL VSTPluginMain(audioMasterCallback host)
{
    return fxbase::kestrel_entry(host, make_test_editor);
}
