/*
 * Maps a frequency parameter between its 0..1 position, its value in Hz and its text; the position
 * covers ten doublings above k_min_freq, so equal knob steps are equal pitch steps.
 */
#include "param/param_freq.h"

#include <algorithm>
#include <cmath>

namespace fxbase {

void ParamFreq::get_unit(char* text, int size) const { copy_param_text(text, size, "Hz"); }

double ParamFreq::conv_norm_to_real(float norm) const
{
    // For example n = 0.5 gives 20 * 2^5 = 640 Hz.
    return k_min_freq * std::exp2(10.0 * norm);
}

float ParamFreq::conv_real_to_norm(double real) const
{
    // The negated test also sends NaN to 0, keeping log2 off zero, negative and NaN input.
    if (!(real > 0.0)) {
        return 0.0f;
    }
    return static_cast<float>(clamp_norm(std::log2(real / k_min_freq) / 10.0));
}

void ParamFreq::conv_real_to_text(char* text, int size, double real) const
{
    format_number_width(text, size, real, 5);
}

double ParamFreq::conv_text_to_real(const char* text, bool& ok) const
{
    double v = 0.0;
    if (!read_one_number(text, v)) {
        return 0.0;
    }
    ok = true;
    return std::clamp(v, k_min_freq, k_max_freq);
}

}  // namespace fxbase
