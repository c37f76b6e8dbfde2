#pragma once
// The fade time of the preset panel: a fader whose position p gives 100^p - 1 seconds
// (0 to 99 s), and a text box that shows the time and takes a typed one. Editor's window
// thread only.

#include "editor/preset_listeners.h"

#include <string>

namespace fxbase {

// The fade-time curve and its inverse; positions are limited to 0..1, times to 0..99.
double fade_time_from_position(double p);
double fade_position_from_time(double seconds);
// A typed fade time: the number at the start of `text` ("%lf"), limited to 0..99; 0 when
// no number starts there (or it is not a number).
double parse_fade_time(const std::string& text);

// Holds the fade time, set by every value change of the fader.
class PresetTimeFaderListener : public GenericPresetListener {
public:
    using GenericPresetListener::GenericPresetListener;

    int on_value(skinui::ControlInterface& ctrl, double value, int origin) override;
    double get_fade_time() const { return fade_time_s_; }
    // Moves the fader to `p` (which sets the time and shows it); without a fader the
    // time is set directly.
    void set_position(double p);

private:
    void take_position(double p);

    double fade_time_s_ = 0.0;
};

// The time box: shows the time with the configured decimals ("%d" of the time rounded
// half up for 0 decimals) and moves the fader to a finished entry.
class PresetTimeDisplayListener : public GenericPresetListener {
public:
    using GenericPresetListener::GenericPresetListener;

    void set_decimals(int decimals) { decimals_ = decimals < 0 ? 0 : decimals; }
    int get_decimals() const { return decimals_; }
    std::string format(double seconds) const;
    // The bound box, if any, shows `seconds`.
    void show(double seconds);

    int on_text_input(skinui::ControlInterface& ctrl, const std::string& text, bool accepted) override;

private:
    int decimals_ = 2;
};

}  // namespace fxbase
