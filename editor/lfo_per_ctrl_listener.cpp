/*
 * Turns the musical periods into knob detents and applies them to the period knob only while the
 * tempo parameter follows the host.
 */
#include "editor/lfo_per_ctrl_listener.h"

#include "contract/dsp_interface.h"
#include "contract/gui_interface.h"
#include "param/param_tempo.h"
#include "skinui/pot_interface.h"

#include <algorithm>
#include <cmath>
#include <utility>

LfoPerCtrlListener::LfoPerCtrlListener(fxbase::GuiInterface& gui, std::span<const double> periods, Select on_select)
    : NumValCtrlListener(gui, std::move(on_select))
{
    // Detents are made only for at least two increasing positive periods; otherwise the list stays
    // empty. E.g. periods 0.25, 1 and 4 give a span of ln 16 and detents 0, 0.5 and 1.
    if (periods.size() >= 2 && periods.front() > 0.0 && periods.back() > periods.front()) {
        const double span = std::log(periods.back() / periods.front());
        for (double p : periods) {
            detents_.push_back(std::clamp(std::log(p / periods.front()) / span, 0.0, 1.0));
        }
    }
}

void LfoPerCtrlListener::update(bool force)
{
    fxbase::DspInterface* dsp = gui_.get_dsp();
    // Parameter 0 is read as the tempo; a missing DSP or a parameter of another type counts as not
    // synced.
    const auto* tempo = dsp != nullptr ? dynamic_cast<const fxbase::ParamTempo*>(dsp->use_param(0)) : nullptr;
    const bool synced = tempo != nullptr && tempo->is_host_sync();
    if (synced == synced_ && !force) {
        return;
    }
    synced_ = synced;
    // Only a pot takes detents, and it is redrawn so that the change shows.
    if (auto* knob = dynamic_cast<skinui::PotInterface*>(ctrl_); knob != nullptr) {
        if (synced) {
            knob->set_detents(detents_);
        } else {
            knob->clear_detents();
        }
        knob->request_redraw();
    }
}
