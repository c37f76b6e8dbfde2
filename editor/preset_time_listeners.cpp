/*
 * Converts between the fade-time fader's position and seconds, parses typed times, and keeps the
 * fader listener and the time box in step through the context's pointers to them. A fader change
 * sets the fader listener's time and has the time box show it. A finished text entry is parsed,
 * limited and turned back into a position that moves the fader, so fader, stored time and text
 * agree. Either listener may be missing from the context; each path then falls back to what is
 * present.
 */
#include "editor/preset_time_listeners.h"

#include "basic/c_text.h"
#include "skinui/control_interface.h"
#include "skinui/text_box.h"

#include <algorithm>
#include <cmath>

namespace fxbase {

namespace {

// The curve's top: 100^1 - 1 = 99, so typed and inverted times share the fader's range.
constexpr double k_max_fade_time_s = 99.0;

}  // namespace

double fade_time_from_position(double p)
{
    // A NaN position counts as 0. Example: p = 0.5 gives 100^0.5 - 1 = 9 s, and p = 0 gives 0 s.
    p = std::isnan(p) ? 0.0 : std::clamp(p, 0.0, 1.0);
    return std::pow(100.0, p) - 1.0;
}

double fade_position_from_time(double seconds)
{
    seconds = std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, k_max_fade_time_s);
    // Inverse of the curve: 9 s gives log(10) / log(100) = 0.5.
    return std::log(seconds + 1.0) / std::log(100.0);
}

double parse_fade_time(const std::string& text)
{
    double value = 0.0;
    // A failed scan or a NaN yields 0 rather than keeping the previous time.
    if (basic::scan_double(text.c_str(), value) == nullptr || std::isnan(value)) {
        return 0.0;
    }
    return std::clamp(value, 0.0, k_max_fade_time_s);
}

double PresetListenerRefList::get_fade_time() const
{
    // Without a fader listener in the context the fade time is 0.
    return time_fader != nullptr ? time_fader->get_fade_time() : 0.0;
}

// ---------------------------------------------------------------------------- fader

int PresetTimeFaderListener::on_value(skinui::ControlInterface&, double value, int)
{
    take_position(value);
    return 0;
}

void PresetTimeFaderListener::take_position(double p)
{
    fade_time_s_ = fade_time_from_position(p);
    if (ctx_.time_display != nullptr) {
        ctx_.time_display->show(fade_time_s_);
    }
}

void PresetTimeFaderListener::set_position(double p)
{
    // When the fader accepts the value, its own value event comes back through on_value and sets
    // the time; when there is no fader or set_value answers false, the time is taken here so it
    // still changes.
    if (ctrl_ == nullptr || !ctrl_->set_value(p, skinui::ControlInterface::k_origin_user)) {
        take_position(p);
    }
}

// ---------------------------------------------------------------------------- time box

std::string PresetTimeDisplayListener::format(double seconds) const
{
    if (decimals_ == 0) {
        // The time comes back from the fader's curve a few ulps off what was typed: a
        // typed 2.5 must still round up.
        return basic::fixed_text(std::floor(seconds + 0.5 + 1e-9), 0);
    }
    return basic::fixed_text(seconds, decimals_);
}

void PresetTimeDisplayListener::show(double seconds)
{
    // Only a text box can show the time; a bound control of another type is left alone.
    if (auto* box = dynamic_cast<skinui::TextBox*>(ctrl_); box != nullptr) {
        box->set_text(format(seconds));
        box->request_redraw();
    }
}

int PresetTimeDisplayListener::on_text_input(skinui::ControlInterface&, const std::string& text, bool accepted)
{
    // An entry that was not accepted changes nothing.
    if (!accepted) {
        return 0;
    }
    const double seconds = parse_fade_time(text);
    if (ctx_.time_fader != nullptr) {
        // Going through the fader updates the stored time and the text together; typing 9 moves
        // the fader to 0.5.
        ctx_.time_fader->set_position(fade_position_from_time(seconds));
    } else {
        show(seconds);
    }
    return 0;
}

}  // namespace fxbase
