/*
 * Builds and runs the editor. init only checks that every picture and font exists, using a
 * one-time census build to learn their names. The first open builds the window, the background and
 * control trees, the panels and the timer, then pushes the DSP's current values through the
 * control table. The table maps each parameter index to the listeners that show it, and
 * param_changed fans values out through it. Each main control also gets a MetaControl whose
 * manager drives the LFO panel while its parameter is selected. The timer's TickListener calls
 * on_tick, which polls the listeners and refreshes the sync and LFO state.
 */
#include "editor/kestrel_gui.h"

#include "contract/dsp_interface.h"
#include "dsp/kestrel_dsp.h"
#include "editor/gui_edit.h"
#include "editor/gui_effect.h"
#include "editor/gui_functions.h"
#include "editor/gui_info.h"
#include "editor/gui_lfo.h"
#include "editor/gui_presets.h"
#include "editor/gui_tempo.h"
#include "editor/lfo_per_ctrl_listener.h"
#include "editor/listener_clip_led.h"
#include "editor/num_param_mgr_kestrel.h"
#include "editor/num_val_ctrl_listener.h"
#include "editor/num_val_tb_listener.h"
#include "editor/tempo_unit_listener.h"
#include "param/normalized_param_interface.h"
#include "sys/debug_out.h"

#include <algorithm>
#include <stdexcept>

using namespace skinui;

namespace {

// The two messages get_error() can report: throw_missing picks the first for a missing font and
// the second for a missing picture, and build() uses the first when no window can be made.
constexpr const char* k_init_error = "KestrelGui::init() : Cannot initialize GUI.";
constexpr const char* k_build_error = "KestrelGui::set_default_state() : Cannot build GUI.";

// The background pictures of the areas, in Area order, and their sizes.
constexpr const char* k_background_names[KestrelGui::NBR_AREAS] = {"BKG_38", "BKG_39", "BKG_40_0", "BKG_41"};

}  // namespace

// The editor's duties on each tick of its timer.
class KestrelGui::TickListener : public DefaultEventListener {
public:
    explicit TickListener(KestrelGui& gui) : gui_(gui) {}
    // Set as the tick control's listener in build_parts, so each period of the editor's timer
    // reaches on_tick.
    int on_tick(ControlInterface&, double) override
    {
        gui_.on_tick();
        return 0;
    }

private:
    KestrelGui& gui_;
};

KestrelGui::KestrelGui(WindowFactory make_window) : make_window_(std::move(make_window)) {}

KestrelGui::KestrelGui(WindowFactory make_window, PicDataFactory& pictures, FontFactory& fonts)
    : make_window_(std::move(make_window)), cache_(pictures, fonts)
{
}

// make_window_ stays empty, so this editor can run build_parts, with no window to place the trees
// in, but never build().
KestrelGui::KestrelGui(GuiPicCache::Census census) : cache_(census) {}

// deinit closes the window and lets the functions go before the members are destroyed in reverse
// declaration order.
KestrelGui::~KestrelGui() { deinit(); }

namespace {

// The error of an editor without `names`: without a font (or a window) nothing can be
// shown, without a picture the interface is incomplete.
[[noreturn]] void throw_missing(const std::vector<std::string>& names, bool font)
{
    // Each name gets a leading space, e.g. {"A", "B"} gives " A B" for the debug line.
    std::string list;
    for (const std::string& name : names) {
        list += " " + name;
    }
    sys::debug_out(("KestrelGui: missing skin resources:" + list + "\n").c_str());
    throw std::runtime_error(font ? k_init_error : k_build_error);
}

}  // namespace

const GuiPicCache::Names& KestrelGui::resource_names()
{
    // The names do not depend on the resources' contents, so one census serves every
    // editor of the process, whatever its factories.
    static const GuiPicCache::Names names = [] {
        // A throw-away editor whose build_parts asks for every font and picture exactly as a real
        // build would; the static is initialised on the first call only, and later calls answer
        // the same lists.
        KestrelGui census(GuiPicCache::Census{});
        census.build_parts();
        return census.cache_.asked();
    }();
    return names;
}

int KestrelGui::init()
{
    // A successful check is kept; after a failed one checked_ stays false, so the next call checks
    // again.
    if (checked_) {
        return 0;
    }
    try {
        // Without a factory open could never make a window, so init fails here rather than at the
        // first open.
        if (!make_window_) {
            throw std::runtime_error(k_init_error);
        }
        // Looks the census names up in this editor's own factories; fonts are checked first, so
        // when both kinds are absent only the fonts are reported.
        const GuiPicCache::Names absent = cache_.absent(resource_names());
        if (!absent.fonts.empty()) {
            throw_missing(absent.fonts, true);
        }
        if (!absent.pictures.empty()) {
            throw_missing(absent.pictures, false);
        }
    } catch (const std::exception& e) {
        error_ = e.what();
        sys::debug_out((error_ + "\n").c_str());
        return -1;
    }
    checked_ = true;
    return 0;
}

void KestrelGui::build()
{
    // The factory is asked for a 465 x 322 window; an empty factory and a null window both throw
    // the init message.
    window_ = make_window_ ? make_window_(k_width, k_height) : nullptr;
    if (window_ == nullptr) {
        throw std::runtime_error(k_init_error);
    }
    build_parts();
    // Found by init, yet unreadable.
    if (!cache_.missing().empty()) {
        throw_missing(cache_.missing(), cache_.font_missing());
    }
    // Set only once every step above succeeded; a throw leaves it false, and open's handler then
    // marks the editor failed.
    built_ = true;
    set_dsp(dsp_);  // the clip light reads the DSP's detector
}

// The one layout of both trees, the backgrounds' and the controls': the upper row 161
// high (the output area 223 wide, then a column of the presets 76 high over the LFO 85),
// the effect area 161 high below it.
template <class Split, class Item>
void KestrelGui::lay_out(Split& root, Split& upper, Split& right, Item (&areas)[NBR_AREAS])
{
    // Built from the inside out: 76 + 85 = 161 fills the upper row's height, 223 + 242 = 465 is
    // k_width and 161 + 161 = 322 is k_height.
    right.add_child(areas[AREA_PRESETS], 76);
    right.add_child(areas[AREA_LFO], 85);
    upper.add_child(areas[AREA_OUTPUT], 223);
    upper.add_child(right, 242);
    root.add_child(upper, 161);
    root.add_child(areas[AREA_EFFECT], 161);
}

void KestrelGui::build_parts()
{
    // Every text is written in these.
    cache_.font("FONT_03");
    cache_.font("FONT_04");

    // Backgrounds: the upper row (output area, then the presets over the LFO), the effect below.
    for (int a = 0; a < NBR_AREAS; ++a) {
        // Indexed by Area, so k_background_names must stay in AREA_OUTPUT, AREA_PRESETS, AREA_LFO,
        // AREA_EFFECT order.
        backgrounds_[a].set_picture(cache_.pic(k_background_names[a]));
    }
    // Asked for without being used here, so that the census lists it and init checks that it
    // exists.
    cache_.pic("BKG_40_1");
    // The same layout for both trees keeps each control group exactly over its background.
    lay_out(bg_root_, bg_upper_, bg_right_, backgrounds_);
    lay_out(ctrl_root_, ctrl_upper_, ctrl_right_, groups_);
    // The census editor has no window, yet its trees are still laid out so that the panels can be
    // built against them.
    if (window_ != nullptr) {
        window_->set_roots(&bg_root_, &ctrl_root_);
    }
    bg_root_.set_position({0, 0});
    ctrl_root_.set_position({0, 0});

    // Starts with 64 empty rows, and register_control grows it for any higher index. A failed open
    // clears it, after which param_changed finds no row.
    table_.assign(64, {});
    // All six panels are made before any is built, so a panel's build can already reach the others
    // through the use_ accessors.
    effect_ = std::make_unique<GuiEffect>(*this);
    presets_ = std::make_unique<GuiPresets>(*this);
    tempo_ = std::make_unique<GuiTempo>(*this);
    lfo_ = std::make_unique<GuiLfo>(*this);
    edit_ = std::make_unique<GuiEdit>(*this);
    info_ = std::make_unique<GuiInfo>(*this);
    GuiPart* parts[] = {effect_.get(), presets_.get(), tempo_.get(), lfo_.get(), edit_.get(), info_.get()};
    for (GuiPart* part : parts) {
        part->build();
    }

    // The timer: after the panels, so that its ticks find every control in place. It
    // also refreshes the meters, so that an editor at rest runs this one timer.
    tick_listener_ = std::make_unique<TickListener>(*this);
    // The light has no detector yet; set_dsp supplies one once a DSP is known.
    clip_listener_ = std::make_unique<ListenerClipLed>();
    clip_listener_->bind(&effect_->clip_light(), nullptr);
    tick_.set_bounding_box({});
    // Placed in the output group so that showing the window shows it, and GuiTick::on_show_object
    // then starts its timer.
    groups_[AREA_OUTPUT].add_control(tick_);
    tick_.set_position({0, 0});
    tick_.set_listener(tick_listener_.get());
    tick_.push_back_listener(clip_listener_.get());
    tick_.push_back_listener(&effect_->meter_listener());
}

void KestrelGui::set_dsp(fxbase::DspInterface* dsp)
{
    dsp_ = dsp;
    // Before the build there is no clip listener, so build() calls set_dsp again. A DSP that is
    // not a KestrelDsp leaves the light without a detector.
    if (clip_listener_ != nullptr) {
        KestrelDsp* k = get_kestrel_dsp();
        clip_listener_->set_detector(k != nullptr ? &k->use_clip_detector() : nullptr);
    }
}

// Null both when there is no DSP and when the DSP is of another type.
KestrelDsp* KestrelGui::get_kestrel_dsp() const { return dynamic_cast<KestrelDsp*>(dsp_); }

void KestrelGui::set_default_state()
{
    // Before the build there are no controls to update, and without a DSP there are no values to
    // show.
    if (!built_ || dsp_ == nullptr) {
        return;
    }
    // Pushes each parameter's normalised value through the table as if the host had changed it,
    // with priority 0.
    for (int k = 0; k < dsp_->get_nbr_param(); ++k) {
        if (const fxbase::NormalizedParamInterface* p = dsp_->use_param(k); p != nullptr) {
            param_changed(k, p->get_norm_val(), 0);
        }
    }
    // The sync state is read now instead of waiting for the first tick.
    tempo_->sync_listener().update();
    // Cleared so that select_param attaches the LFO panel and forces the manager's update even
    // when the start-up parameter was selected already.
    selected_ = nullptr;
    select_param(k_first_selected);
    // Made once, and only with a host bridge; a later call keeps the existing functions.
    if (functions_ == nullptr && host_gui_ != nullptr) {
        functions_ = std::make_unique<GuiFunctions>(*this);
    }
}

void KestrelGui::deinit()
{
    // close first tells the functions that the window is closing; then on_deinit lets them go.
    close();
    // Before the plug-in destroys the DSP and the MIDI manager it points at.
    if (functions_ != nullptr) {
        functions_->on_deinit();
        functions_.reset();
    }
}

void KestrelGui::get_size(int& width, int& height) const
{
    width = k_width;
    height = k_height;
}

int KestrelGui::open(void* parent_window)
{
    // Refused until init has succeeded, and after any failed build.
    if (!checked_ || failed_) {
        return -1;
    }
    if (!built_) {
        try {
            // Only the first open builds the editor and shows the values; later opens reuse the
            // window and the panels.
            build();
            set_default_state();
        } catch (const std::exception& e) {
            error_ = e.what();
            sys::debug_out((error_ + "\n").c_str());
            // What was made stays unshown; values no longer reach it.
            table_.clear();
            failed_ = true;
            return -1;
        }
    }
    // A window that fails to open leaves open_ false and metering off.
    if (window_->open(parent_window) != 0) {
        return -1;
    }
    open_ = true;
    // Metering runs only while the window is open; close switches it off again.
    if (KestrelDsp* dsp = get_kestrel_dsp(); dsp != nullptr) {
        dsp->set_metering(true);
    }
    return 0;
}

void KestrelGui::close()
{
    if (functions_ != nullptr) {
        functions_->on_close();
    }
    if (window_ != nullptr) {
        window_->close();
    }
    // open_ guards the metering, so a close before any open, or a second close, does not touch the
    // DSP.
    if (open_) {
        if (KestrelDsp* dsp = get_kestrel_dsp(); dsp != nullptr) {
            dsp->set_metering(false);
        }
        open_ = false;
    }
}

void KestrelGui::idle()
{
    if (window_ != nullptr) {
        window_->idle();
    }
}

void KestrelGui::param_changed(int index, float value, int)
{
    // Indices outside the table are ignored, and so is every index once a failed build has cleared
    // it.
    if (index < 0 || static_cast<std::size_t>(index) >= table_.size()) {
        return;
    }
    // A copy: showing a value may run listeners that change the table.
    const std::vector<fxbase::NumValListenerInterface*> listeners = table_[index];
    for (fxbase::NumValListenerInterface* listener : listeners) {
        listener->show_value(value);
    }
    // A change to any of the selected parameter's four indices, value or LFO, lets its manager
    // recheck whether the LFO is active, e.g. a depth going to 0 shows the LFO as inactive.
    if (selected_ != nullptr && selected_->mgr->holds(index) && dsp_ != nullptr) {
        selected_->mgr->update(*dsp_);
    }
}

void KestrelGui::show_tempo(float)
{
    if (!built_) {
        return;  // the build shows the tempo as it is then
    }
    // The tempo parameter has taken the host's tempo (while it follows the host).
    for (fxbase::NumValListenerInterface* listener : get_registered(GuiTempo::k_tempo)) {
        listener->refresh();
    }
    lfo_->refresh_period_text();
}

NumValCtrlListener& KestrelGui::add_param_control(int index, ControlInterface& ctrl, bool has_lfo)
{
    // Pressing the control both selects its parameter for the edit and LFO panels and tells
    // auto-bind which parameter was touched.
    auto listener = std::make_shared<NumValCtrlListener>(*this, [this](int k) {
        select_param(k);
        report_touch(k);
    });
    listener->bind(&ctrl, index);
    ctrl.set_listener(listener.get());
    register_control(*listener);
    // With an LFO, the three following indices are period, depth and waveform: for index 2 the
    // manager gets value 2, waveform 5, depth 4 and period 3. Without one, -1 marks each LFO role
    // absent, so has_lfo() is false.
    auto mgr = has_lfo ? std::make_unique<NumParamMgrKestrel>(index, index + 3, index + 2, index + 1,
                                                             backgrounds_[AREA_LFO], cache_)
                       : std::make_unique<NumParamMgrKestrel>(index, -1, -1, -1, backgrounds_[AREA_LFO], cache_);
    // The manager and metas_ share the listener, so it lives as long as either of them; the
    // control holds only a raw pointer to it.
    mgr->add_listener(listener);
    metas_.push_back({index, &ctrl, std::move(listener), std::move(mgr)});
    return *metas_.back().listener;
}

void KestrelGui::register_control(fxbase::NumValListenerInterface& listener)
{
    const int index = listener.get_index();
    // Unbound listeners, whose index is negative, are not registered.
    if (index < 0) {
        return;
    }
    if (static_cast<std::size_t>(index) >= table_.size()) {
        // Grows just enough to fit, e.g. index 70 in a 64-row table makes 71 rows.
        table_.resize(static_cast<std::size_t>(index) + 1);
    }
    auto& entries = table_[index];
    // A listener registered twice is stored once, so it shows each value once.
    if (std::find(entries.begin(), entries.end(), &listener) == entries.end()) {
        entries.push_back(&listener);
    }
}

void KestrelGui::unregister_control(fxbase::NumValListenerInterface& listener)
{
    // Removes the listener from every row it was registered in.
    for (auto& entries : table_) {
        entries.erase(std::remove(entries.begin(), entries.end(), &listener), entries.end());
    }
}

ControlInterface* KestrelGui::get_param_control(int index) const
{
    // Linear search; the first main control added for an index wins.
    for (const MetaControl& m : metas_) {
        if (m.index == index) {
            return m.ctrl;
        }
    }
    return nullptr;
}

std::vector<fxbase::NumValListenerInterface*> KestrelGui::get_registered(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= table_.size()) {
        return {};
    }
    return table_[index];
}

KestrelGui::MetaControl* KestrelGui::find_meta(int index)
{
    for (MetaControl& m : metas_) {
        if (m.index == index) {
            return &m;
        }
    }
    return nullptr;
}

int KestrelGui::get_selected() const { return selected_ != nullptr ? selected_->index : -1; }

NumParamMgrKestrel* KestrelGui::get_selected_mgr() const { return selected_ != nullptr ? selected_->mgr.get() : nullptr; }

void KestrelGui::select_param(int index)
{
    MetaControl* meta = find_meta(index);
    // Before the build there are no panels, and indices without a main control have no
    // MetaControl.
    if (meta == nullptr || !built_) {
        return;
    }
    // The edit panel is refreshed even on re-selection, e.g. when the selected control is pressed
    // again.
    edit_->show(index, meta->ctrl);
    if (meta == selected_) {
        return;
    }
    // The LFO panel leaves the old manager before selected_ changes, and is attached again only
    // when the new parameter has an LFO.
    lfo_->detach();
    selected_ = meta;
    if (meta->mgr->has_lfo()) {
        lfo_->attach(*meta->mgr);
    }
    if (dsp_ != nullptr) {
        // force makes the new manager show its LFO state even when its stored state already
        // matches, because the shared LFO background may still show the previous parameter's
        // state.
        meta->mgr->update(*dsp_, true);
    }
}

void KestrelGui::report_touch(int index)
{
    if (functions_ != nullptr) {
        functions_->touch(index);
    }
}

void KestrelGui::on_tick()
{
    // Each main control's listener polls, so that gestures waiting for their control to settle are
    // finished.
    for (MetaControl& m : metas_) {
        m.listener->poll();
    }
    // The LFO panel's controls are not in metas_, so they are polled here whenever their listener
    // is a NumValCtrlListener.
    for (ControlInterface* ctrl : {static_cast<ControlInterface*>(&lfo_->waveform()),
                                   static_cast<ControlInterface*>(&lfo_->depth()),
                                   static_cast<ControlInterface*>(&lfo_->period())}) {
        if (auto* l = dynamic_cast<NumValCtrlListener*>(ctrl->get_listener()); l != nullptr) {
            l->poll();
        }
    }
    // Read on every tick: 25 times a second with the 0.04 s period.
    tempo_->sync_listener().update();
    lfo_->refresh_period_text();
    if (functions_ != nullptr) {
        functions_->on_tick();
    }
}
