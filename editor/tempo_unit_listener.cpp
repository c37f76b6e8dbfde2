/*
 * Keeps the sync switch and the tempo parameter in step: update copies the parameter's state onto
 * the control, and on_value writes the user's choice back. showing_ is true only around update's
 * own set_value, so a callback that set_value causes is not written back into the parameter.
 */
#include "editor/tempo_unit_listener.h"

#include "contract/dsp_interface.h"
#include "contract/gui_interface.h"
#include "param/param_tempo.h"
#include "skinui/control_interface.h"

TempoUnitListener::TempoUnitListener(fxbase::GuiInterface& gui, std::function<void()> after_change)
    : gui_(gui), after_change_(std::move(after_change))
{
}

fxbase::ParamTempo* TempoUnitListener::tempo() const
{
    fxbase::DspInterface* dsp = gui_.get_dsp();
    return dsp != nullptr ? dynamic_cast<fxbase::ParamTempo*>(dsp->use_param(0)) : nullptr;
}

void TempoUnitListener::update()
{
    const fxbase::ParamTempo* t = tempo();
    // A control the user is holding is left alone, so a timer tick cannot move it under the
    // pointer.
    if (t == nullptr || ctrl_ == nullptr || ctrl_->is_pressed()) {
        return;
    }
    const double shown = t->is_host_sync() ? 1.0 : 0.0;
    if (ctrl_->get_value() != shown) {
        showing_ = true;
        ctrl_->set_value(shown, skinui::ControlInterface::k_origin_animation);
        showing_ = false;
    }
}

int TempoUnitListener::on_value(skinui::ControlInterface&, double value, int)
{
    fxbase::ParamTempo* t = tempo();
    if (showing_ || t == nullptr) {
        return 0;
    }
    t->set_host_sync(value >= 0.5);
    // Following on takes the host's tempo now; off puts the plug-in's own back in force.
    t->update();
    if (after_change_) {
        after_change_();
    }
    return 0;
}
