#pragma once
// The tempo-sync switch: shows 1 while the tempo follows the host and 0 while it is the
// plug-in's own; the user's change turns following on (value >= 0.5) or off in the
// tempo parameter. Editor's window thread only.

#include "skinui/event_listener.h"

#include <functional>

namespace fxbase {
class GuiInterface;
class ParamTempo;
}  // namespace fxbase

class TempoUnitListener : public skinui::DefaultEventListener {
public:
    // `after_change` runs after the user switched (the tempo's value may have moved).
    TempoUnitListener(fxbase::GuiInterface& gui, std::function<void()> after_change);

    void bind(skinui::ControlInterface* ctrl) { ctrl_ = ctrl; }
    // Shows the sync state when it changed elsewhere (the host's answer at a reset).
    // The editor's timer.
    void update();
    int on_value(skinui::ControlInterface& ctrl, double value, int origin) override;

private:
    fxbase::ParamTempo* tempo() const;

    fxbase::GuiInterface& gui_;
    std::function<void()> after_change_;
    skinui::ControlInterface* ctrl_ = nullptr;
    bool showing_ = false;
};
