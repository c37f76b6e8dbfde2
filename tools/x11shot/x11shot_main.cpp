// kestrel_x11shot PLUGIN OUT.png: loads a VST 2.0 plug-in library through its entry as a
// Linux host does, opens its editor in a top-level window of the editor's size on the X
// display named by $DISPLAY, idles it for a second (the start-up animations settle) and
// writes what the server shows of it as a PNG. Exits with 1 when there is no display,
// the plug-in offers no editor, an X error happened or the file cannot be written.

#include "tools/controlsheet/png_writer.h"
#include "tools/x11host/x11_plugin_host.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int k_settle_idles = 50;  // 20 ms apart: a host's idle rate
constexpr int k_idle_pause_ms = 20;

int usage(std::FILE* to)
{
    std::fprintf(to, "usage: kestrel_x11shot PLUGIN OUT.png\n\n"
                     "Writes the plug-in's editor, as a Linux host shows it on the X display\n"
                     "named by $DISPLAY, into OUT.png.\n");
    return to == stdout ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        return usage(stdout);
    }
    if (argc != 3 || argv[1][0] == '-' || argv[2][0] == '-') {
        return usage(stderr);
    }
    const std::string out = argv[2];
    x11host::X11PluginHost host(argv[1]);
    if (!host.ok()) {
        std::fprintf(stderr, "kestrel_x11shot: %s\n", host.failure().c_str());
        return 1;
    }
    ERect* rect = nullptr;
    if ((host.effect().flags & effFlagsHasEditor) == 0 || host.dispatch(effEditGetRect, 0, 0, &rect) == 0 ||
        rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top) {
        std::fprintf(stderr, "kestrel_x11shot: the plug-in offers no editor\n");
        return 1;
    }
    const int width = rect->right - rect->left;
    const int height = rect->bottom - rect->top;
    host.resize_top(width, height);
    if (!host.open_editor() || host.children().empty()) {
        std::fprintf(stderr, "kestrel_x11shot: the editor did not open\n");
        return 1;
    }
    host.idle(k_settle_idles, k_idle_pause_ms);
    const skinui::DefaultRenderingBuffer shown = host.capture(width, height);
    host.close_editor();
    if (x11host::X11PluginHost::error_count() != 0) {
        std::fprintf(stderr, "kestrel_x11shot: %d X errors\n", x11host::X11PluginHost::error_count());
        return 1;
    }
    if (controlsheet::write_png(out, shown) != 0) {
        std::fprintf(stderr, "kestrel_x11shot: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("%s\n", out.c_str());
    return 0;
}
