#pragma once
// The LFO of the selected parameter: the waveform switch, the depth and period knobs and
// their read-outs. One set of controls serves every parameter with an LFO: selecting a
// parameter binds them to its LFO and puts them into the LFO group; a parameter without
// one leaves the group empty. Editor's window thread only.

#include "editor/gui_part.h"

#include "skinui/knob.h"
#include "skinui/switch.h"
#include "skinui/text_box.h"

#include <array>
#include <utility>

class LfoPerCtrlListener;
class NumValCtrlListener;
class NumValTbListener;

namespace fxbase {
class NumParamMgrInterface;
class NumValListenerInterface;
}  // namespace fxbase

class GuiLfo : public GuiPart {
public:
    static constexpr skinui::Point k_wave_at{8, 24};
    static constexpr skinui::Point k_depth_at{72, 44};
    static constexpr skinui::Point k_period_at{122, 44};
    static constexpr skinui::Point k_depth_box_at{138, 28};
    static constexpr skinui::Point k_period_box_at{138, 52};
    static constexpr skinui::Size k_box_size{100, 10};

    using GuiPart::GuiPart;
    void build() override;

    // Binds the controls to the LFO of `mgr` (which has one), shows its values and puts
    // them into the group.
    void attach(const fxbase::NumParamMgrInterface& mgr);
    // Takes the controls out of the group (repainting where they were) and out of the
    // control table.
    void detach();
    bool is_attached() const { return attached_; }
    // Rewrites the period text when the tempo or its unit changed it. The editor's timer.
    void refresh_period_text();

    skinui::Switch& waveform() { return *wave_; }
    skinui::Knob& depth() { return *depth_; }
    skinui::Knob& period() { return *period_; }
    skinui::TextBox& depth_box() { return *depth_box_; }
    skinui::TextBox& period_box() { return *period_box_; }
    LfoPerCtrlListener& period_listener() { return *period_listener_; }

private:
    using Binding = std::pair<skinui::ControlInterface*, fxbase::NumValListenerInterface*>;
    std::array<Binding, 5> bindings() const;

    skinui::Switch* wave_ = nullptr;
    skinui::Knob* depth_ = nullptr;
    skinui::Knob* period_ = nullptr;
    skinui::TextBox* depth_box_ = nullptr;
    skinui::TextBox* period_box_ = nullptr;
    NumValCtrlListener* wave_listener_ = nullptr;
    NumValCtrlListener* depth_listener_ = nullptr;
    LfoPerCtrlListener* period_listener_ = nullptr;
    NumValTbListener* depth_box_listener_ = nullptr;
    NumValTbListener* period_box_listener_ = nullptr;
    bool attached_ = false;
};
