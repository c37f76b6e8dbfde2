#pragma once
// A minimal Linux VST 2.0 host with an X11 window, as the window tests and the editor
// capture need it: its own display connection and top-level window, the plug-in loaded
// with dlopen and entered through its exported entry, the editor opened inside the
// window and idled, its pixels read back from the server, and the host's own
// process-wide X error handler, which counts every error (the plug-in must neither cause
// one nor replace the handler). One host at a time per process; one thread.

#include "frame/vst2_abi.h"
#include "skinui/rendering_buffer.h"

#include <X11/Xlib.h>

#include <atomic>
#include <string>
#include <vector>

namespace x11host {

class X11PluginHost {
public:
    // Opens the display named by $DISPLAY and a top-level window of `width` x `height`,
    // then loads the plug-in and makes its instance.
    explicit X11PluginHost(const char* plugin_path, int width = 480, int height = 340);
    ~X11PluginHost();
    X11PluginHost(const X11PluginHost&) = delete;
    X11PluginHost& operator=(const X11PluginHost&) = delete;
    bool ok() const { return effect_ != nullptr && display_ != nullptr; }
    // What went wrong when not ok.
    std::string failure() const { return failure_; }

    AEffect& effect() { return *effect_; }
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);
    float get_parameter(VstInt32 index) { return effect_->getParameter(effect_, index); }

    bool open_editor();
    void close_editor() { dispatch(effEditClose); }
    // effEditIdle `count` times, `pause_ms` apart, syncing with the server in between.
    void idle(int count = 1, int pause_ms = 5);

    Display* display() { return display_; }
    Window top() const { return top_; }
    // Gives the top-level window a new client size, as a host fits it to its editor.
    void resize_top(int width, int height);
    // The plug-in's windows inside ours.
    std::vector<Window> children();
    // The editor's pixels as the server shows them, 0x00RRGGBB.
    skinui::DefaultRenderingBuffer capture(int width, int height);
    // Asks the server to expose the whole editor, as when a covering window goes away.
    void expose_editor();

    // The top-level windows that are not the host's: the plug-in's open menus.
    std::vector<Window> popups();
    // A window's place on the screen.
    bool screen_rect(Window w, int& x, int& y, int& width, int& height);

    // Host calls seen: the last automated host index and value, and how many.
    int automate_count() const { return automate_count_.load(); }
    int last_automated_index() const { return last_index_.load(); }
    float last_automated_value() const { return last_value_.load(); }

    static int error_count();
    // Whether the process-wide handler is still the host's.
    static bool handler_is_ours();

private:
    static VstIntPtr KESTREL_VST_CALL host_callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                                    void* ptr, float opt);

    void* library_ = nullptr;
    AEffect* effect_ = nullptr;
    Display* display_ = nullptr;
    Window top_ = 0;
    std::string failure_;
    std::vector<Window> root_children_;  // before the plug-in made any
    std::atomic<int> automate_count_{0};
    std::atomic<int> last_index_{-1};
    std::atomic<float> last_value_{-1.0f};
};

}  // namespace x11host
