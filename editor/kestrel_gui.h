#pragma once
// The product's editor: a 465 x 322 window of four backgrounds (the output and read-out
// area, the presets, the LFO of the selected parameter and the effect), one control
// group over each, and the panels that fill them. Every parameter's controls are in the
// control table, through which values from the host, MIDI and programs reach them on the
// user-interface thread; the controls send the user's changes through the host bridge.
//
// Most instances are never looked at, so the window, the pictures and the whole interface
// are made at the first open and kept until the editor goes (reopening costs nothing and
// the panels keep their state). init only makes sure the build can succeed: every
// picture and font the build asks for exists, looked up without reading it, so that an
// editor that cannot build leaves the plug-in without one from the start. The build shows
// the DSP's values as they are then. The window comes from the factory given at
// construction. Built and used on the host's user-interface thread only.

#include "contract/gui_interface.h"
#include "editor/gui_pic_cache.h"
#include "editor/gui_tick.h"
#include "skinui/background_node.h"
#include "skinui/ctrl_group_node.h"
#include "skinui/window_interface.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class GuiEdit;
class GuiEffect;
class GuiFunctions;
class GuiInfo;
class GuiLfo;
class GuiPresets;
class GuiTempo;
class KestrelDsp;
class NumParamMgrKestrel;
class NumValCtrlListener;
class ListenerClipLed;

namespace fxbase {
class NumValListenerInterface;
}

class KestrelGui : public fxbase::GuiInterface {
public:
    static constexpr int k_width = 465;
    static constexpr int k_height = 322;
    // The parameter shown in the edit and LFO panels at start-up ("Comb").
    static constexpr int k_first_selected = 2;

    // The four background areas, each with its control group.
    enum Area : int { AREA_OUTPUT = 0, AREA_PRESETS, AREA_LFO, AREA_EFFECT, NBR_AREAS };

    using WindowFactory = std::function<std::unique_ptr<skinui::WindowInterface>(int width, int height)>;

    explicit KestrelGui(WindowFactory make_window);
    // With the factories the pictures and fonts come from (tests; not owned).
    KestrelGui(WindowFactory make_window, skinui::PicDataFactory& pictures, skinui::FontFactory& fonts);
    ~KestrelGui() override;

    // ---- GuiInterface
    // Checks, without building anything, that the editor can be built. -1 when there is no
    // window factory or a picture or font is missing; get_error() then tells which
    // ("KestrelGui::init() : Cannot initialize GUI." or "KestrelGui::set_default_state() :
    // Cannot build GUI.").
    int init() override;
    // Once built: every control shows its parameter's current value; the start-up
    // parameter is selected. Before, nothing (the build shows the values).
    void set_default_state() override;
    void deinit() override;
    fxbase::HostGuiInterface* get_host_gui() const override { return host_gui_; }
    void set_host_gui(fxbase::HostGuiInterface* host_gui) override { host_gui_ = host_gui; }
    fxbase::DspInterface* get_dsp() const override { return dsp_; }
    void set_dsp(fxbase::DspInterface* dsp) override;
    void get_size(int& width, int& height) const override;
    // Builds the editor the first time (after a successful init; -1 when the build fails,
    // with get_error() as for init), then opens the window in the host's window and
    // switches the DSP's metering on.
    int open(void* parent_window) override;
    void close() override;
    void idle() override;
    void param_changed(int index, float value, int priority) override;
    void show_tempo(float bpm) override;

    // Every picture and font the editor's build asks for. The build is the one place
    // that names them: it runs once per process against a census cache to list them.
    static const GuiPicCache::Names& resource_names();

    // ---- the editor's parts, made by the first open (the accessors below need it)
    bool is_built() const { return built_; }
    const std::string& get_error() const { return error_; }
    skinui::WindowInterface* get_window() const { return window_.get(); }
    GuiPicCache& use_cache() { return cache_; }
    skinui::CtrlGroupItem& use_group(Area area) { return groups_[area]; }
    skinui::BackgroundItem& use_background(Area area) { return backgrounds_[area]; }
    GuiEffect& use_effect() { return *effect_; }
    GuiPresets& use_presets() { return *presets_; }
    GuiTempo& use_tempo() { return *tempo_; }
    GuiLfo& use_lfo() { return *lfo_; }
    GuiEdit& use_edit() { return *edit_; }
    GuiInfo& use_info() { return *info_; }
    // The presets, the setup menu, the About box and auto-bind: made by
    // set_default_state (null before, or without a host bridge), dropped by deinit.
    GuiFunctions* get_functions() const { return functions_.get(); }
    // The control that carries the editor's timer; its listeners hear each tick.
    GuiTick& use_tick() { return tick_; }
    // The product's DSP behind get_dsp(), or null.
    KestrelDsp* get_kestrel_dsp() const;

    // ---- the control table
    // A parameter's main control: bound to `index` with a listener of its own that
    // selects the parameter when pressed; `has_lfo` when the three parameters after it
    // are its LFO (period, depth, waveform). Answers the listener.
    NumValCtrlListener& add_param_control(int index, skinui::ControlInterface& ctrl, bool has_lfo);
    // `listener` (bound, not owned) shows its parameter's changes until unregistered.
    void register_control(fxbase::NumValListenerInterface& listener);
    void unregister_control(fxbase::NumValListenerInterface& listener);
    // The main control of parameter `index`, or null.
    skinui::ControlInterface* get_param_control(int index) const;
    // The listeners registered for parameter `index`.
    std::vector<fxbase::NumValListenerInterface*> get_registered(int index) const;

    // ---- the selected parameter
    // Shows parameter `index` (a main control's) in the edit panel and, with its LFO
    // controls, in the LFO panel. Other indices are ignored.
    void select_param(int index);
    int get_selected() const;
    // The LFO state manager of the selected parameter, or null.
    NumParamMgrKestrel* get_selected_mgr() const;
    // The user pressed the control of parameter `index` (auto-bind's target).
    void report_touch(int index);

private:
    struct MetaControl {
        int index;
        skinui::ControlInterface* ctrl;
        std::shared_ptr<NumValCtrlListener> listener;
        std::unique_ptr<NumParamMgrKestrel> mgr;
    };
    class TickListener;

    // The census: a cache that lists names, no window.
    KestrelGui(GuiPicCache::Census census);
    // The window, then the interface; throws std::runtime_error with the messages of init.
    void build();
    // The trees, the panels and the timer, into the window when there is one.
    void build_parts();
    template <class Split, class Item>
    static void lay_out(Split& root, Split& upper, Split& right, Item (&areas)[NBR_AREAS]);
    MetaControl* find_meta(int index);
    // The listeners' timer duties: gestures that settled, the sync state, the LFO state.
    void on_tick();

    WindowFactory make_window_;
    fxbase::HostGuiInterface* host_gui_ = nullptr;
    fxbase::DspInterface* dsp_ = nullptr;
    std::string error_;
    bool checked_ = false;  // init found everything the build needs
    bool failed_ = false;   // a build failed; it is not tried again
    bool built_ = false;
    bool open_ = false;

    // Declared in the order they may go away last: the pictures, the window, the trees,
    // the listeners, then the panels and their controls.
    GuiPicCache cache_;
    std::unique_ptr<skinui::WindowInterface> window_;
    skinui::BackgroundSplit bg_root_{0};
    skinui::BackgroundSplit bg_upper_{1};
    skinui::BackgroundSplit bg_right_{0};
    skinui::BackgroundItem backgrounds_[NBR_AREAS];
    skinui::CtrlGroupSplit ctrl_root_{0};
    skinui::CtrlGroupSplit ctrl_upper_{1};
    skinui::CtrlGroupSplit ctrl_right_{0};
    skinui::CtrlGroupItem groups_[NBR_AREAS];
    std::deque<MetaControl> metas_;  // stable addresses: selected_ points into it
    std::vector<std::vector<fxbase::NumValListenerInterface*>> table_;
    MetaControl* selected_ = nullptr;
    std::unique_ptr<TickListener> tick_listener_;
    std::unique_ptr<ListenerClipLed> clip_listener_;
    GuiTick tick_;
    std::unique_ptr<GuiEffect> effect_;
    std::unique_ptr<GuiPresets> presets_;
    std::unique_ptr<GuiTempo> tempo_;
    std::unique_ptr<GuiLfo> lfo_;
    std::unique_ptr<GuiEdit> edit_;
    std::unique_ptr<GuiInfo> info_;
    // Last: its listeners sit on the panels' controls.
    std::unique_ptr<GuiFunctions> functions_;
};
