#pragma once
// The period of a parameter's LFO, in beats from 1/64 to 256 on a logarithmic curve.
// Shown and typed in the unit of the shared time base: seconds, beats (as a fraction
// such as "1 1/2") or milliseconds, converted with the time base's tempo.

#include "param/param_named.h"
#include "contract/time_base.h"

#include <span>
#include <string>

namespace fxbase {

class ParamLfoPer : public ParamNamed {
public:
    static constexpr const char* k_name_suffix = " LFO per";
    static constexpr double k_min_beats = 1.0 / 64.0;
    static constexpr double k_max_beats = 256.0;

    using ParamNamed::init_param;
    // The name becomes base_name followed by " LFO per".
    void init_param(double real_default, int automation_level, const std::string& base_name) override
    {
        ParamNamed::init_param(real_default, automation_level, base_name + k_name_suffix);
    }
    // The same with the shared time base (not owned; outlives this object). Called by the
    // LFO object's init.
    virtual void init_param(double real_default, int automation_level, const std::string& base_name,
                            TimeBase& time_base)
    {
        time_base_ = &time_base;
        init_param(real_default, automation_level, base_name);
    }

    // "s", "beat" or "ms", after the time base's unit mode.
    void get_unit(char* text, int size) const override;
    double conv_norm_to_real(float norm) const override;   // 2^(14 n - 6) beats
    float conv_real_to_norm(double real) const override;   // (log2(v) + 6) / 14
    // Seconds and milliseconds with "%g"; beats as a whole part and a fraction
    // ("1/4", "1 1/2", "3"); at most 6 characters.
    void conv_real_to_text(char* text, int size, double real) const override;
    // A text containing "ms" or else "s" is read in that unit, otherwise in the time
    // base's unit; beats may be typed as "a", "a/b" or "a b/c". Negative numbers and
    // divisions by (nearly) zero are rejected; the result is clamped to 1/64..256 beats.
    double conv_text_to_real(const char* text, bool& ok) const override;

    TimeBase* get_time_base() const { return time_base_; }

    // Musical periods in beats, ascending, from k_min_beats to k_max_beats: the detents of
    // the editor's period knob under tempo synchronisation.
    static std::span<const double> get_musical_periods();

    // The beat-fraction text of b beats in at most width characters (see
    // conv_real_to_text), written bounded into text (size bytes).
    static void format_beats(char* text, int size, double beats, int width);

private:
    int get_mode() const;
    double get_tempo() const;

    TimeBase* time_base_ = nullptr;
};

}  // namespace fxbase
