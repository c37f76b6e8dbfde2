/*
 * Implements the preset panel's context helpers and listeners. A program button or menu entry
 * calls select. In store mode select saves the captured sound into the preset and returns the
 * switch to load. Otherwise it starts a fade: both programs are captured, and a timer on the
 * attached control sends ticks through before_message to fade_tick. Each tick applies an
 * interpolation step until the fade time has passed. The menu is rebuilt from the presets on every
 * click, and the name box renames the current preset.
 */
#include "editor/preset_listeners.h"

#include "editor/prog_st_ld.h"
#include "skinui/control_interface.h"
#include "skinui/messages.h"
#include "skinui/text_box.h"

#include <cmath>
#include <cstdio>

namespace fxbase {

// ---------------------------------------------------------------------------- context

void PresetListenerRefList::stop_all_fades()
{
    for (PresetNumberListener* l : numbers) {
        if (l != nullptr) {
            l->stop_fade();
        }
    }
    if (selector != nullptr) {
        selector->stop_fade();
    }
}

bool PresetListenerRefList::is_store_mode() const { return mode != nullptr && mode->is_store_mode(); }

void PresetListenerRefList::show_preset_name(int i)
{
    // Nothing can be shown without a bound name box and a strategy to read presets from.
    if (name_box == nullptr || strategy == nullptr) {
        return;
    }
    ProgramSlot slot;
    strategy->get_preset(i, slot);
    name_box->set_text(slot.get_name());
    name_box->request_redraw();
}

// ---------------------------------------------------------------------------- generic

int GenericPresetListener::on_attach(skinui::ControlInterface& ctrl)
{
    ctrl_ = &ctrl;
    return 0;
}

int GenericPresetListener::on_detach(skinui::ControlInterface& ctrl)
{
    // A detach from a control other than the recorded one keeps the record.
    if (ctrl_ == &ctrl) {
        ctrl_ = nullptr;
    }
    return 0;
}

// Without an attached switch the mode reads as load.
bool PresetMemListener::is_store_mode() const { return ctrl_ != nullptr && ctrl_->get_value() >= 0.5; }

void PresetMemListener::set_load_mode()
{
    if (ctrl_ != nullptr) {
        ctrl_->set_value(0.0, skinui::ControlInterface::k_origin_user);
    }
}

// ---------------------------------------------------------------------------- selection

PresetSelectionListenerBase::~PresetSelectionListenerBase() { stop_fade(); }

int PresetSelectionListenerBase::on_detach(skinui::ControlInterface& ctrl)
{
    if (ctrl_ == &ctrl) {
        stop_fade();
    }
    return GenericPresetListener::on_detach(ctrl);
}

void PresetSelectionListenerBase::select(int i, bool menu_path)
{
    // An out-of-range index, such as -1 or the program count, or a missing strategy leaves
    // everything unchanged, cur_prog included.
    if (i < 0 || i >= ctx_.get_nbr_prog() || ctx_.strategy == nullptr) {
        return;
    }
    if (menu_path) {
        ctx_.cur_prog = i;
    }
    // mode is non-null here, because is_store_mode was true; in this branch no fade starts.
    if (ctx_.is_store_mode()) {
        ProgramSlot slot;
        ctx_.strategy->capture(slot);
        ctx_.strategy->set_preset(i, slot);
        ctx_.mode->set_load_mode();
    } else {
        start_fade(i);
    }
    ctx_.cur_prog = i;
    ctx_.show_preset_name(i);
}

void PresetSelectionListenerBase::start_fade(int i)
{
    // Every older fade ends, whichever control started it: two fades applying their
    // programs in turn would make the sound jump between them.
    ctx_.stop_all_fades();
    ctx_.strategy->capture(from_);
    ctx_.strategy->get_preset(i, to_);
    // Without an attached control there is no clock, so the programs are captured but no step is
    // applied and is_fading stays false.
    if (ctrl_ == nullptr) {
        return;
    }
    // The ticks carry the window's clock, so the start is read from the same clock.
    start_s_ = ctrl_->window_time_s();
    timer_.start(*ctrl_, k_fade_period_s);
}

void PresetSelectionListenerBase::stop_fade()
{
    // This check makes repeated calls, such as the destructor after on_detach, do nothing.
    if (!timer_.running()) {
        return;
    }
    if (ctrl_ != nullptr) {
        timer_.stop(*ctrl_);
    } else {
        timer_.forget();
    }
}

int PresetSelectionListenerBase::before_message(skinui::ControlInterface& ctrl, skinui::MessageInterface& msg)
{
    // Only this listener's own timer ticks on its own control drive the fade; every other message
    // passes through.
    if (auto* tick = dynamic_cast<skinui::Notify*>(&msg); tick != nullptr && &ctrl == ctrl_ && timer_.is(tick->id)) {
        fade_tick(tick->time_s);
    }
    return 0;
}

void PresetSelectionListenerBase::fade_tick(double time_s)
{
    const double fade_time = ctx_.get_fade_time();
    const double elapsed = time_s - start_s_;
    double t = 1.0;
    // Example: fade time 2 s, start 10.0 s, a tick at 10.5 s gives t = 0.25; a tick at 12.1 s
    // clamps to 1, applies the target program and stops. A fade time within 1e-9 of zero applies
    // the target at the first tick.
    if (std::fabs(fade_time) >= 1e-9) {
        t = elapsed / fade_time;
        t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    }
    ctx_.strategy->apply_fade_step(from_, to_, t);
    if (elapsed >= fade_time || t >= 1.0) {
        stop_fade();
    }
}

int PresetNumberListener::on_click(skinui::ControlInterface&)
{
    select(index_, false);
    return 0;
}

// ---------------------------------------------------------------------------- program menu

void PresetSelectorMenuListener::on_menu_item(skinui::MenuItem&) { selector_.select(index_, true); }

PresetSelectorListener::PresetSelectorListener(PresetListenerRefList& ctx) : PresetSelectionListenerBase(ctx)
{
    // One item and one listener per program, made once; rebuild_menu only relabels them, so the
    // pointers held by the MenuItems stay valid.
    for (int i = 0; i < ctx.get_nbr_prog(); ++i) {
        item_listeners_.push_back(std::make_unique<PresetSelectorMenuListener>(*this, i));
        items_.push_back(std::make_unique<skinui::MenuItem>(std::string(), item_listeners_.back().get()));
    }
}

std::string PresetSelectorListener::item_label(int i, const std::string& name)
{
    char number[16];
    // Example: i = 0 with "Warm" gives " 1 - Warm"; i = 11 gives "12 - Warm".
    std::snprintf(number, sizeof(number), "%2d - ", i + 1);
    return number + name;
}

void PresetSelectorListener::rebuild_menu()
{
    menu_.clear();
    title_.set_text(ctx_.is_store_mode() ? "Store preset" : "Load preset");
    menu_.push_back(title_);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const int index = static_cast<int>(i);
        ProgramSlot slot;
        // Without a strategy the item shows a default slot's name.
        if (ctx_.strategy != nullptr) {
            ctx_.strategy->get_preset(index, slot);
        }
        items_[i]->set_text(item_label(index, slot.get_name()));
        // While cur_prog is -1, no item is ticked.
        items_[i]->set_ticked(index == ctx_.cur_prog);
        menu_.push_back(*items_[i]);
    }
}

int PresetSelectorListener::on_click(skinui::ControlInterface& ctrl)
{
    rebuild_menu();
    // The request is passed up from the clicked control; menu_ is a member, so it lives as long as
    // this listener.
    skinui::MenuRequest request(&ctrl, &menu_);
    ctrl.send_up(request);
    return 0;
}

// ---------------------------------------------------------------------------- renaming

int PresetNameTbListener::on_text_input(skinui::ControlInterface& ctrl, const std::string& text, bool accepted)
{
    if (!accepted || ctx_.strategy == nullptr) {
        return 0;
    }
    ProgramSlot slot;
    // With a preset selected, that preset is renamed in the bank. Before any selection, the
    // current sound itself is renamed through capture and load.
    if (ctx_.cur_prog >= 0) {
        ctx_.strategy->get_preset(ctx_.cur_prog, slot);
        slot.set_name(text);
        ctx_.strategy->set_preset(ctx_.cur_prog, slot);
    } else {
        ctx_.strategy->capture(slot);
        slot.set_name(text);
        ctx_.strategy->load(slot);
    }
    // A cancelled entry returns before this point and leaves the box untouched.
    if (auto* box = dynamic_cast<skinui::TextBox*>(&ctrl); box != nullptr) {
        box->set_text(slot.get_name());
    }
    return 0;
}

}  // namespace fxbase
