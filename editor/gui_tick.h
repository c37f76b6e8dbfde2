#pragma once
// The editor's own timer: an invisible control that ticks every period while the window
// shows it and tells its listeners (on_tick) on each tick: the clip light, the tempo-sync
// state and the gestures waiting for their control to settle. Editor's window thread.

#include "skinui/control_interface.h"
#include "skinui/control_timer.h"

class GuiTick : public skinui::ControlInterface {
public:
    static constexpr float k_period_s = 0.04f;

    bool is_running() const { return timer_.running(); }

    std::int32_t on_show_object(skinui::ShowObject& m) override;
    std::int32_t on_notify(skinui::Notify& m) override;
    std::int32_t on_redraw(skinui::Redraw&) override { return 0; }
    std::int32_t on_mouse_click(skinui::MouseClick&) override { return -1; }
    void on_hide() override { timer_.stop(*this); }

protected:
    void drop_requests() override { timer_.forget(); }

private:
    skinui::ControlTimer timer_;
};
