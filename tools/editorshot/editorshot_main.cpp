// kestrel_editorshot [OUT_DIR]: builds a plug-in instance through the library's entry, as
// a host does, with the product editor on an off-screen window, and writes what the
// editor shows: OUT_DIR/editor.png at start-up, then OUT_DIR/editor-program-N.png after
// selecting program N (1-based) through the dispatcher and letting the editor idle.
// Default OUT_DIR: out. Exits with 1 when the editor cannot be built or a file written.

#include "editor/kestrel_gui.h"
#include "frame/kestrel_instance.h"
#include "frame/vst2_abi.h"
#include "skinui/window_offscreen.h"
#include "tools/controlsheet/png_writer.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// The window of the one editor this program makes.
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

VstIntPtr call(AEffect* effect, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr)
{
    return effect->dispatcher(effect, opcode, index, value, ptr, 0.0f);
}

// Idles the editor as a host does, lets every animation finish, paints and writes.
bool shoot(AEffect* effect, const std::string& path)
{
    call(effect, effEditIdle);
    g_window->advance(2.0);
    call(effect, effEditIdle);
    g_window->paint_all();
    if (controlsheet::write_png(path, g_window->frame()) != 0) {
        std::fprintf(stderr, "kestrel_editorshot: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string arg = argc > 1 ? argv[1] : "";
    if (arg == "--help" || arg == "-h") {
        std::printf("usage: kestrel_editorshot [OUT_DIR]\n\nDraws the plug-in's editor at start-up and with each built-in program\n"
                    "into OUT_DIR/editor.png and OUT_DIR/editor-program-N.png (default OUT_DIR: out).\n");
        return 0;
    }
    if (argc > 2 || (!arg.empty() && arg[0] == '-')) {
        std::fprintf(stderr, "usage: kestrel_editorshot [OUT_DIR] (see --help)\n");
        return 1;
    }
    const std::filesystem::path dir = arg.empty() ? "out" : arg;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);

    AEffect* effect = fxbase::kestrel_entry(host_callback, make_editor);
    if (effect == nullptr || (effect->flags & effFlagsHasEditor) == 0 || g_window == nullptr) {
        std::fprintf(stderr, "kestrel_editorshot: the plug-in offers no editor\n");
        if (effect != nullptr) {
            call(effect, effClose);
        }
        return 1;
    }
    // The off-screen window needs no parent; the dispatcher asks for one all the same.
    int host_window = 0;
    bool ok = call(effect, effEditOpen, 0, 0, &host_window) != 0 && shoot(effect, (dir / "editor.png").string());
    for (VstInt32 p = 0; ok && p < effect->numPrograms; ++p) {
        call(effect, effSetProgram, 0, p);
        ok = shoot(effect, (dir / ("editor-program-" + std::to_string(p + 1) + ".png")).string());
    }
    call(effect, effEditClose);
    call(effect, effClose);
    return ok ? 0 : 1;
}
