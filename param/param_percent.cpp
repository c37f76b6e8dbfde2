/*
 * Converts 0..1 amounts to and from percent text: the normalized and real values are equal,
 * display multiplies by 100 with print_fixed, and parsing divides typed percent by 100 and clamps.
 */
#include "param/param_percent.h"

#include "basic/c_text.h"

#include <algorithm>

namespace fxbase {

void ParamPercent::get_unit(char* text, int size) const { copy_param_text(text, size, "%"); }

double ParamPercent::conv_norm_to_real(float norm) const { return norm; }

float ParamPercent::conv_real_to_norm(double real) const
{
    return static_cast<float>(clamp_norm(real));
}

void ParamPercent::conv_real_to_text(char* text, int size, double real) const
{
    char txt[64];
    // 0.255 shows as 25.5 with one decimal.
    basic::print_fixed(txt, sizeof(txt), real * 100.0, 1);
    copy_param_text(text, size, txt);
}

double ParamPercent::conv_text_to_real(const char* text, bool& ok) const
{
    double v = 0.0;
    if (!read_one_number(text, v)) {
        return 0.0;
    }
    ok = true;
    // Typed 150 gives 1 and typed -5 gives 0, both with ok set.
    return std::clamp(v / 100.0, 0.0, 1.0);
}

void ParamLfoDepth::conv_real_to_text(char* text, int size, double real) const
{
    char txt[64];
    // Same as the base but with two decimals: 0.255 shows as 25.50.
    basic::print_fixed(txt, sizeof(txt), real * 100.0, 2);
    copy_param_text(text, size, txt);
}

}  // namespace fxbase
