/*
 * Builds one set of LFO controls and rebinds it to whichever selected parameter has an LFO. build
 * creates the five controls and their listeners, binds each listener to its control with no
 * parameter (-1), and takes every control back out of the LFO group. attach points each listener
 * at the manager's LFO parameter, adds the controls to the group and registers the listeners with
 * the editor; detach undoes that. bindings() gives the pairing and order that all three walk.
 */
#include "editor/gui_lfo.h"

#include "editor/control_style.h"
#include "editor/kestrel_gui.h"
#include "editor/lfo_per_ctrl_listener.h"
#include "editor/num_param_mgr_interface.h"
#include "editor/num_val_tb_listener.h"
#include "param/param_lfo_per.h"

using namespace skinui;
using Role = fxbase::NumParamMgrInterface::Role;


// attach's index table lists its roles in this same order, so the two must change together.
std::array<GuiLfo::Binding, 5> GuiLfo::bindings() const
{
    // The order in which a selection binds them: period, depth, waveform, then the boxes.
    return {{{period_, period_listener_},
             {depth_, depth_listener_},
             {wave_, wave_listener_},
             {period_box_, period_box_listener_},
             {depth_box_, depth_box_listener_}}};
}

void GuiLfo::build()
{
    GuiPicCache& c = cache();
    // Built outside the group: they join it when a parameter with an LFO is selected.
    CtrlGroupItem& group = gui_.use_group(KestrelGui::AREA_LFO);
    // add puts each control into the group at once; the loop at the end of build takes it back
    // out.
    wave_ = &add<Switch>(group, k_wave_at, [&c](Switch& s) { ControlStyle::waveform_switch(c, s); });
    depth_ = &add<Knob>(group, k_depth_at, [&c](Knob& k) { ControlStyle::small_knob(c, k); });
    period_ = &add<Knob>(group, k_period_at, [&c](Knob& k) { ControlStyle::small_knob(c, k); });
    depth_box_ = &add<TextBox>(group, k_depth_box_at,
                               [&c](TextBox& t) { ControlStyle::text_box(c, t, "FONT_03", k_box_size, 0); });
    period_box_ = &add<TextBox>(group, k_period_box_at,
                                [&c](TextBox& t) { ControlStyle::text_box(c, t, "FONT_03", k_box_size, 0); });
    depth_box_->set_editable(true);
    period_box_->set_editable(true);

    // A press on an LFO control does not change the selection, but it is a touch of
    // that LFO parameter (auto-bind's target).
    const auto touch = [this](int index) { gui_.report_touch(index); };
    wave_listener_ = &keep(std::make_shared<NumValCtrlListener>(gui_, touch));
    depth_listener_ = &keep(std::make_shared<NumValCtrlListener>(gui_, touch));
    period_listener_ =
        &keep(std::make_shared<LfoPerCtrlListener>(gui_, fxbase::ParamLfoPer::get_musical_periods(), touch));
    depth_box_listener_ = &keep(std::make_shared<NumValTbListener>(gui_));
    period_box_listener_ = &keep(std::make_shared<NumValTbListener>(gui_));
    // Each box listener is aimed at the knob of the same LFO parameter.
    depth_box_listener_->set_target(depth_);
    period_box_listener_->set_target(period_);
    for (const auto& [ctrl, listener] : bindings()) {
        // Index -1 binds the listener to no parameter until attach gives it one.
        listener->bind(ctrl, -1);
        ctrl->set_listener(listener);
        // Leaving the group here means a parameter without an LFO shows no LFO controls.
        group.remove_control(*ctrl);
    }
}

void GuiLfo::attach(const fxbase::NumParamMgrInterface& mgr)
{
    // Detaching first keeps a second attach from registering the listeners or adding the controls
    // twice.
    detach();
    CtrlGroupItem& group = gui_.use_group(KestrelGui::AREA_LFO);
    const auto order = bindings();
    // The two boxes repeat the period and depth roles, so each box edits the same parameter as its
    // knob.
    const int index[] = {mgr.get_index(Role::ROLE_LFO_PER), mgr.get_index(Role::ROLE_LFO_DEPTH),
                         mgr.get_index(Role::ROLE_LFO_WF), mgr.get_index(Role::ROLE_LFO_PER),
                         mgr.get_index(Role::ROLE_LFO_DEPTH)};
    for (std::size_t k = 0; k < std::size(order); ++k) {
        auto [ctrl, listener] = order[k];
        // The binding listener is moved behind any other listener on the control.
        ctrl->move_listener_to_back(listener);
        listener->set_index(index[k]);
        group.add_control(*ctrl);
        // Refreshing shows the new parameter's value before the listener joins the editor's
        // control table.
        listener->refresh();
        gui_.register_control(*listener);
    }
    period_listener_->update(true);
    attached_ = true;
}

void GuiLfo::detach()
{
    // A detach without an attach changes nothing, so the state left by build stays as it is.
    if (!attached_) {
        return;
    }
    CtrlGroupItem& group = gui_.use_group(KestrelGui::AREA_LFO);
    for (const auto& [ctrl, listener] : bindings()) {
        gui_.unregister_control(*listener);
        group.remove_control(*ctrl);
        // Back to index -1, as after build.
        listener->set_index(-1);
    }
    attached_ = false;
}

void GuiLfo::refresh_period_text()
{
    // Does nothing while no LFO is bound.
    if (attached_) {
        period_box_listener_->refresh();
        period_listener_->update();
    }
}
