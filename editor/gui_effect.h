#pragma once
// The effect's own controls: over the effect background the comb mode, the eight main
// knobs, the feedback polarity and the filter type; over the output area the master
// volume fader, the two level meters and the clip light. Editor's window thread only.

#include "editor/gui_part.h"
#include "editor/sw06_custom_checker.h"

#include "skinui/fader.h"
#include "skinui/flip_flop.h"
#include "skinui/knob.h"
#include "skinui/switch.h"
#include "skinui/vu_meter_rail.h"

#include <utility>
#include <vector>

class CombModeListener;

class GuiEffect : public GuiPart {
public:
    // Internal parameter indices.
    static constexpr int k_comb_mode = 1;
    static constexpr int k_comb = 2;
    static constexpr int k_polarity = 6;
    static constexpr int k_filter_type = 35;
    static constexpr int k_master_volume = 36;
    // The main knobs: parameter and place on the effect background. Each has an LFO.
    struct KnobPlace {
        int index;
        skinui::Point at;
    };
    static constexpr KnobPlace k_knobs[8] = {{2, {187, 44}},   {7, {247, 44}},   {19, {127, 123}},
                                             {11, {187, 123}}, {15, {247, 123}}, {23, {319, 56}},
                                             {27, {319, 125}}, {31, {378, 125}}};
    // A meter shows -45 dB at the bottom and +9 dB at the top: the red segments are
    // above 0 dB.
    static constexpr double k_meter_floor_db = -45.0;
    static constexpr double k_meter_top_db = 9.0;

    using GuiPart::GuiPart;
    ~GuiEffect() override;

    void build() override;

    // The main knob of parameter `index`, or null.
    skinui::Knob* knob(int index) const;
    skinui::Switch& comb_mode() { return *comb_mode_; }
    skinui::FlipFlop& polarity() { return *polarity_; }
    skinui::Switch& filter_type() { return *filter_type_; }
    skinui::Fader& master_volume() { return *master_; }
    skinui::VuMeterRail& meter(int channel) { return *meters_[channel != 0 ? 1 : 0]; }
    skinui::Diode& clip_light() { return *clip_; }
    // What moves the meters: a listener for the editor's timer, which reads the output
    // peaks on each tick.
    skinui::EventListenerInterface& meter_listener();
    const Sw06CustomChecker& comb_mode_checker() const { return checker_; }

    // The meter value of a peak (linear amplitude).
    static double meter_value(float peak);

private:
    class MeterListener;

    Sw06CustomChecker checker_;
    std::vector<std::pair<int, skinui::Knob*>> knobs_;
    skinui::Switch* comb_mode_ = nullptr;
    skinui::FlipFlop* polarity_ = nullptr;
    skinui::Switch* filter_type_ = nullptr;
    skinui::Fader* master_ = nullptr;
    skinui::VuMeterRail* meters_[2] = {};
    skinui::Diode* clip_ = nullptr;
    MeterListener* meter_listener_ = nullptr;
};
