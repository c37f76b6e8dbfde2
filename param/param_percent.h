#pragma once
// Linear amounts from 0 to 1 shown in percent: feedback amounts and resonances
// (ParamPercent, one decimal) and LFO depths (ParamLfoDepth, two decimals).

#include "param/param_named.h"

#include <string>

namespace fxbase {

class ParamPercent : public ParamNamed {
public:
    void get_unit(char* text, int size) const override;
    double conv_norm_to_real(float norm) const override;     // v = n
    float conv_real_to_norm(double real) const override;     // n = v, clamped to 0..1
    // "%.1f" of 100 v.
    void conv_real_to_text(char* text, int size, double real) const override;
    // A number in percent, divided by 100 and clamped to 0..1.
    double conv_text_to_real(const char* text, bool& ok) const override;
};

// The depth of a parameter's LFO. Named after the modulated parameter.
class ParamLfoDepth : public ParamPercent {
public:
    static constexpr const char* k_name_suffix = " LFO depth";

    using ParamNamed::init_param;
    // The name becomes base_name followed by " LFO depth".
    void init_param(double real_default, int automation_level, const std::string& base_name) override
    {
        ParamNamed::init_param(real_default, automation_level, base_name + k_name_suffix);
    }

    // "%.2f" of 100 v.
    void conv_real_to_text(char* text, int size, double real) const override;
};

}  // namespace fxbase
