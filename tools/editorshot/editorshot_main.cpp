// kestrel_editorshot [OUT_DIR]: builds a plug-in instance through the library's entry, as
// a host does, with the product editor on an off-screen window, and writes what the
// editor shows: OUT_DIR/editor.png at start-up, then OUT_DIR/editor-program-N.png after
// selecting program N (1-based) through the dispatcher and letting the editor idle.
// Default OUT_DIR: out. Exits with 1 when the editor cannot be built or a file written.

#include "tools/controlsheet/png_writer.h"
#include "tools/editorshot/offscreen_editor.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Writes what the settled editor shows.
bool shoot(editorshot::OffscreenEditor& editor, const std::string& path)
{
    if (controlsheet::write_png(path, editor.settled_frame()) != 0) {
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

    editorshot::OffscreenEditor editor;
    if (!editor.ok()) {
        std::fprintf(stderr, "kestrel_editorshot: the plug-in offers no editor\n");
        return 1;
    }
    bool ok = shoot(editor, (dir / "editor.png").string());
    for (VstInt32 p = 0; ok && p < editor.effect().numPrograms; ++p) {
        editor.dispatch(effSetProgram, 0, p);
        ok = shoot(editor, (dir / ("editor-program-" + std::to_string(p + 1) + ".png")).string());
    }
    return ok ? 0 : 1;
}
