#pragma once
// The product editor as the plug-in frame sees it. All operations run on the host's
// user-interface thread.

namespace fxbase {

class DspInterface;
class HostGuiInterface;

class GuiInterface {
public:
    virtual ~GuiInterface() = default;

    // Readies the editor so that open can show it: its objects are built now or at the
    // first open. 0 on success, else a negative code (the host is then offered no editor).
    virtual int init() = 0;
    // Controls back to the DSP's current values.
    virtual void set_default_state() = 0;
    // Called first on destruction, before the objects the editor points at go away.
    virtual void deinit() = 0;

    // The bridges, not owned; null until set.
    virtual HostGuiInterface* get_host_gui() const = 0;
    virtual void set_host_gui(HostGuiInterface* host_gui) = 0;
    virtual DspInterface* get_dsp() const = 0;
    // Also takes the DSP's parameter count.
    virtual void set_dsp(DspInterface* dsp) = 0;

    // The editor's size in pixels.
    virtual void get_size(int& width, int& height) const = 0;
    // Opens the editor inside the host's window (HWND on Windows); 0 on success.
    virtual int open(void* parent_window) = 0;
    virtual void close() = 0;
    // The host's regular idle call while the editor is open: windows that get no events by
    // themselves (X11) read them, fire their timers and paint here.
    virtual void idle() {}

    // Parameter `index` (internal) took `value` (normalized) from a source of `priority`.
    virtual void param_changed(int index, float value, int priority) = 0;
    // The host's tempo changed (beats per minute).
    virtual void show_tempo(float bpm) = 0;
};

}  // namespace fxbase
