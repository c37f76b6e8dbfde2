/*
 * Builds the effect and output panels: the comb mode switch, main knobs, polarity button, filter
 * type switch and master fader, each tied to its parameter, plus two level meters and a clip
 * light. A nested listener turns the DSP's peaks into meter positions on timer ticks. A mode
 * listener dims the comb pitch knob.
 */
#include "editor/gui_effect.h"

#include "dsp/kestrel_dsp.h"
#include "editor/comb_mode_listener.h"
#include "editor/control_style.h"
#include "editor/kestrel_gui.h"
#include "editor/num_val_ctrl_listener.h"

#include <algorithm>
#include <cmath>

using namespace skinui;

// Reads the DSP's output peaks on each tick of the editor's timer and moves the meters.
// The meters run no timer of their own, and one whose value stays costs no repaint.
class GuiEffect::MeterListener : public DefaultEventListener {
public:
    explicit MeterListener(GuiEffect& effect) : effect_(effect) {}
    int on_tick(ControlInterface&, double) override
    {
        const KestrelDsp* dsp = effect_.gui_.get_kestrel_dsp();
        // Without a DSP the meters keep their positions.
        if (dsp == nullptr) {
            return 0;
        }
        float peaks[2] = {};
        dsp->get_peaks(peaks[0], peaks[1]);
        for (int ch = 0; ch < 2; ++ch) {
            VuMeterRail& meter = effect_.meter(ch);
            if (const double value = meter_value(peaks[ch]); value != meter.get_value()) {
                meter.set_value(value, ControlInterface::k_origin_animation);
            }
        }
        return 0;
    }

private:
    GuiEffect& effect_;
};

GuiEffect::~GuiEffect() = default;

EventListenerInterface& GuiEffect::meter_listener() { return *meter_listener_; }

double GuiEffect::meter_value(float peak)
{
    const double level = std::fabs(static_cast<double>(peak));
    // The negated test sends zero and NaN alike to the bottom.
    if (!(level > 0.0)) {
        return 0.0;
    }
    // Decibels are mapped linearly between k_meter_floor_db and k_meter_top_db, then clamped to
    // 0..1. A peak of ±0.1 is -20 dB either way because of fabs.
    const double db = 20.0 * std::log10(level);
    return std::clamp((db - k_meter_floor_db) / (k_meter_top_db - k_meter_floor_db), 0.0, 1.0);
}

Knob* GuiEffect::knob(int index) const
{
    // Linear search over the (parameter index, knob) pairs; returns nullptr for an index with no
    // knob.
    for (const auto& [k, knob] : knobs_) {
        if (k == index) {
            return knob;
        }
    }
    return nullptr;
}

void GuiEffect::build()
{
    GuiPicCache& c = cache();
    CtrlGroupItem& effect = gui_.use_group(KestrelGui::AREA_EFFECT);
    CtrlGroupItem& output = gui_.use_group(KestrelGui::AREA_OUTPUT);

    comb_mode_ = &add<Switch>(effect, {34, 114}, [&c](Switch& s) { ControlStyle::mode_switch(c, s); });
    // The three state cells, so a press between two cells still lands on the switch.
    checker_.set_rect({-7, -6, 8, 42});
    comb_mode_->set_custom_checker(&checker_);
    gui_.add_param_control(k_comb_mode, *comb_mode_, false);

    // The knobs must exist before the mode listener below, which dereferences knob(k_comb).
    for (const KnobPlace& place : k_knobs) {
        Knob& k = add<Knob>(effect, place.at, [&c](Knob& k) { ControlStyle::main_knob(c, k); });
        knobs_.emplace_back(place.index, &k);
        gui_.add_param_control(place.index, k, true);
    }
    // The pitch knob dims while MIDI notes set the pitch.
    comb_mode_->push_back_listener(&keep(std::make_shared<CombModeListener>(*knob(k_comb))));

    polarity_ = &add<FlipFlop>(effect, {122, 44}, [&c](FlipFlop& f) { ControlStyle::polarity_button(c, f); });
    gui_.add_param_control(k_polarity, *polarity_, false);
    filter_type_ = &add<Switch>(effect, {410, 109}, [&c](Switch& s) { ControlStyle::four_way_switch(c, s); });
    gui_.add_param_control(k_filter_type, *filter_type_, false);

    master_ = &add<Fader>(output, {27, 24}, [&c](Fader& f) { ControlStyle::fader(c, f); });
    gui_.add_param_control(k_master_volume, *master_, false);
    const Point meter_at[2] = {{53, 141}, {66, 141}};
    for (int ch = 0; ch < 2; ++ch) {
        meters_[ch] = &add<VuMeterRail>(output, meter_at[ch], [&c](VuMeterRail& m) { ControlStyle::level_meter(c, m); });
    }
    // The meter listener is not attached to any control here; meter_listener() hands it out.
    meter_listener_ = &keep(std::make_shared<MeterListener>(*this));
    clip_ = &add<Diode>(output, {81, 26}, [&c](Diode& d) { ControlStyle::clip_light(c, d); });
}
