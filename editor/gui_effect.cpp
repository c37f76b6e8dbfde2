#include "editor/gui_effect.h"

#include "dsp/kestrel_dsp.h"
#include "editor/comb_mode_listener.h"
#include "editor/control_style.h"
#include "editor/kestrel_gui.h"
#include "editor/num_val_ctrl_listener.h"

#include <algorithm>
#include <cmath>

using namespace skinui;

// Reads the DSP's output peaks on each refresh of its meter.
class GuiEffect::MeterListener : public DefaultEventListener {
public:
    MeterListener(KestrelGui& gui, int channel) : gui_(gui), channel_(channel) {}
    int on_tick(ControlInterface& meter, double) override
    {
        if (const KestrelDsp* dsp = gui_.get_kestrel_dsp(); dsp != nullptr) {
            float left = 0.0f, right = 0.0f;
            dsp->get_peaks(left, right);
            const double value = meter_value(channel_ == 0 ? left : right);
            if (value != meter.get_value()) {  // a meter at rest costs no repaint
                meter.set_value(value, ControlInterface::k_origin_animation);
            }
        }
        return 0;
    }

private:
    KestrelGui& gui_;
    int channel_;
};

GuiEffect::~GuiEffect() = default;

double GuiEffect::meter_value(float peak)
{
    const double level = std::fabs(static_cast<double>(peak));
    if (!(level > 0.0)) {
        return 0.0;
    }
    const double db = 20.0 * std::log10(level);
    return std::clamp((db - k_meter_floor_db) / (k_meter_top_db - k_meter_floor_db), 0.0, 1.0);
}

Knob* GuiEffect::knob(int index) const
{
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
        meters_[ch]->set_listener(&keep(std::make_shared<MeterListener>(gui_, ch)));
    }
    clip_ = &add<Diode>(output, {81, 26}, [&c](Diode& d) { ControlStyle::clip_light(c, d); });
}
