/*
 * Runs the timer only while the control is shown; its own timer's notifications become on_tick
 * calls to each listener, and other notifications are forwarded.
 */
#include "editor/gui_tick.h"

#include "skinui/event_listener.h"

std::int32_t GuiTick::on_show_object(skinui::ShowObject& m)
{
    if (m.show != 0) {
        timer_.start(*this, k_period_s);
    } else {
        timer_.stop(*this);
    }
    return 0;
}

std::int32_t GuiTick::on_notify(skinui::Notify& m)
{
    if (!timer_.is(m.id)) {
        return forward(m);
    }
    for_each_listener([&](skinui::EventListenerInterface& l) { l.on_tick(*this, m.time_s); });
    return 0;
}
