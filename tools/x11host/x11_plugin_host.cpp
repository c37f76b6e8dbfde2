/*
 * Runs a plug-in's editor inside an X11 window for tests. The constructor installs a counting
 * error handler, maps a top window, records the root's children, then loads the library, makes an
 * instance through VSTPluginMain and opens and resumes it at 48000 Hz with 256-frame blocks.
 * open_editor hands the top window to the plug-in, idle pumps it, children, capture and popups
 * inspect the windows it made, and the destructor undoes construction in reverse. The error count
 * and g_host are process-wide.
 */
#include "tools/x11host/x11_plugin_host.h"

#include <X11/Xutil.h>
#include <dlfcn.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <thread>

namespace x11host {

namespace {

// Counts every X error since count_error was installed, across all instances; nothing here resets
// it.
std::atomic<int> g_errors{0};
X11PluginHost* g_host = nullptr;  // the host callback has no user pointer before the record exists

std::vector<Window> children_of(Display* display, Window window)
{
    Window root = 0;
    Window parent = 0;
    Window* list = nullptr;
    unsigned count = 0;
    std::vector<Window> result;
    if (XQueryTree(display, window, &root, &parent, &list, &count) != 0 && list != nullptr) {
        result.assign(list, list + count);
        XFree(list);
    }
    return result;
}

int count_error(Display*, XErrorEvent*)
{
    // Counting and returning replaces Xlib's default handler, which would end the process on the
    // first error.
    ++g_errors;
    return 0;
}

}  // namespace

int X11PluginHost::error_count() { return g_errors.load(); }

bool X11PluginHost::handler_is_ours()
{
    // XSetErrorHandler returns the previous handler and installs count_error again, so this is
    // true only if nothing replaced it since.
    const XErrorHandler current = XSetErrorHandler(count_error);
    return current == count_error;
}

VstIntPtr KESTREL_VST_CALL X11PluginHost::host_callback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*,
                                                      float opt)
{
    switch (opcode) {
    case audioMasterVersion:
        return 2400;
    // For automation opt carries the parameter value; the last index and value and a running count
    // are kept for the test to read.
    case audioMasterAutomate:
        if (g_host != nullptr) {
            g_host->last_index_ = index;
            g_host->last_value_ = opt;
            ++g_host->automate_count_;
        }
        return 0;
    default:
        return 0;
    }
}

X11PluginHost::X11PluginHost(const char* plugin_path, int width, int height)
{
    XSetErrorHandler(count_error);
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) {
        failure_ = "no X display";
        return;
    }
    const int screen = DefaultScreen(display_);
    top_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), 0, 0, static_cast<unsigned>(width),
                               static_cast<unsigned>(height), 0, 0, 0x202020);
    XMapRaised(display_, top_);
    // The sync makes the window exist on the server before the snapshot, which popups uses to tell
    // new top-level windows from old ones.
    XSync(display_, False);
    root_children_ = children_of(display_, DefaultRootWindow(display_));
    library_ = dlopen(plugin_path, RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) {
        failure_ = dlerror();
        return;
    }
    auto entry = reinterpret_cast<VstPluginEntryProc>(dlsym(library_, "VSTPluginMain"));
    if (entry == nullptr) {
        failure_ = "no VSTPluginMain";
        return;
    }
    // Set before the entry is called so automation sent while the instance is made reaches this
    // record; a later instance replaces it.
    g_host = this;
    effect_ = entry(host_callback);
    if (effect_ == nullptr) {
        failure_ = "the plug-in made no instance";
    } else {
        dispatch(effOpen);
        dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
        dispatch(effSetBlockSize, 0, 256);
        dispatch(effMainsChanged, 0, 1);
    }
}

X11PluginHost::~X11PluginHost()
{
    if (effect_ != nullptr) {
        dispatch(effEditClose);
        dispatch(effMainsChanged, 0, 0);
        dispatch(effClose);
    }
    // The instance is closed and g_host cleared before dlclose, so no callback reaches this record
    // once the library is gone.
    g_host = nullptr;
    if (library_ != nullptr) {
        dlclose(library_);
    }
    if (display_ != nullptr) {
        XDestroyWindow(display_, top_);
        XCloseDisplay(display_);
    }
}

VstIntPtr X11PluginHost::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

bool X11PluginHost::open_editor()
{
    // The top window's XID travels through uintptr_t in the pointer argument; the four idle rounds
    // give the editor time to map and draw.
    const bool opened = dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<std::uintptr_t>(top_))) != 0;
    idle(4);
    return opened;
}

void X11PluginHost::idle(int count, int pause_ms)
{
    for (int i = 0; i < count; ++i) {
        XSync(display_, False);
        dispatch(effEditIdle);
        std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
    }
    XSync(display_, False);
}

void X11PluginHost::resize_top(int width, int height)
{
    XResizeWindow(display_, top_, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display_, False);
}

std::vector<Window> X11PluginHost::children()
{
    XSync(display_, False);
    return children_of(display_, top_);
}

skinui::DefaultRenderingBuffer X11PluginHost::capture(int width, int height)
{
    skinui::DefaultRenderingBuffer pixels(width, height);
    const std::vector<Window> kids = children();
    if (kids.empty()) {
        return pixels;
    }
    XImage* image = XGetImage(display_, kids.front(), 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return pixels;
    }
    auto component = [](unsigned long value, unsigned long mask) {
        const int shift = std::countr_zero(mask);
        const int bits = std::popcount(mask);
        const unsigned long v = (value & mask) >> shift;
        // Each channel is shifted down to bit 0 and scaled to 8 bits: a 5-bit mask 0xF800 gives
        // shift 11, so 31 becomes 248; 8-bit masks pass unchanged.
        return static_cast<int>(bits >= 8 ? v >> (bits - 8) : v << (8 - bits));
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long v = XGetPixel(image, x, y);
            pixels.at(x, y) = skinui::make_pixel(component(v, image->red_mask), component(v, image->green_mask),
                                                 component(v, image->blue_mask));
        }
    }
    XDestroyImage(image);
    return pixels;
}

std::vector<Window> X11PluginHost::popups()
{
    XSync(display_, False);
    std::vector<Window> result;
    for (Window w : children_of(display_, DefaultRootWindow(display_))) {
        // Root children absent at construction, other than the top window, count as popups.
        if (w != top_ && std::find(root_children_.begin(), root_children_.end(), w) == root_children_.end()) {
            result.push_back(w);
        }
    }
    return result;
}

bool X11PluginHost::screen_rect(Window w, int& x, int& y, int& width, int& height)
{
    Window root = 0;
    int wx = 0;
    int wy = 0;
    unsigned ww = 0;
    unsigned wh = 0;
    unsigned border = 0;
    unsigned depth = 0;
    if (XGetGeometry(display_, w, &root, &wx, &wy, &ww, &wh, &border, &depth) == 0) {
        return false;
    }
    Window child = 0;
    // XGetGeometry gives a position relative to the parent, so the origin is translated to root
    // coordinates; width and height exclude the border.
    XTranslateCoordinates(display_, w, root, 0, 0, &x, &y, &child);
    width = static_cast<int>(ww);
    height = static_cast<int>(wh);
    return true;
}

void X11PluginHost::expose_editor()
{
    for (Window w : children()) {
        // Zero width and height clear to the window's full extent, and exposures True queues
        // Expose events the editor handles during idle.
        XClearArea(display_, w, 0, 0, 0, 0, True);
    }
    idle(2);
}

}  // namespace x11host
