/*
 * Converts the master volume and the distortion gain between normalized position, linear gain and
 * decibel text. Both share the dB text helpers; they differ in curve: the master volume follows an
 * exponential offset so that position 0 is silence, the distortion gain a power of ten.
 */
#include "param/param_gain.h"

#include "param/param_text.h"

#include <algorithm>
#include <cmath>

namespace fxbase {

namespace {
// Subtracting 1 from 2^(8n) and dividing by this makes n = 0 give exactly 0 and n = 1 give exactly
// k_max_gain.
constexpr double k_curve_span = 255.0;  // 2^8 - 1
}

void ParamMasterVol::get_name(char* text, int size) const { copy_param_text(text, size, "Master Volume"); }
void ParamMasterVol::get_unit(char* text, int size) const { copy_param_text(text, size, "dB"); }

double ParamMasterVol::conv_norm_to_real(float norm) const
{
    // n = 0.5 gives 4 * (16 - 1) / 255, about 0.235.
    return k_max_gain * (std::exp2(8.0 * norm) - 1.0) / k_curve_span;
}

float ParamMasterVol::conv_real_to_norm(double real) const
{
    // Silence, negative and NaN gains all take this branch, keeping log2 off invalid input.
    if (!(real > 0.0)) {
        return 0.0f;
    }
    // The inverse of the curve: 0.235 / 4 * 255 + 1 = 16, log2 gives 4, divided by 8 gives 0.5.
    return static_cast<float>(clamp_norm(std::log2(real / k_max_gain * k_curve_span + 1.0) / 8.0));
}

void ParamMasterVol::conv_real_to_text(char* text, int size, double real) const
{
    format_gain_db(text, size, real);
}

double ParamMasterVol::conv_text_to_real(const char* text, bool& ok) const
{
    double gain = 0.0;
    if (!read_gain_db(text, gain)) {
        return 0.0;
    }
    ok = true;
    return std::clamp(gain, 0.0, k_max_gain);
}

void ParamDistoGain::get_name(char* text, int size) const { copy_param_text(text, size, "Dist Gain"); }
void ParamDistoGain::get_unit(char* text, int size) const { copy_param_text(text, size, "dB"); }

double ParamDistoGain::conv_norm_to_real(float norm) const
{
    // n = 0 gives 1 (0 dB) and n = 1 gives 10 (+20 dB); min caps positions above 1.
    return std::min(std::pow(10.0, static_cast<double>(norm)), k_max_gain);
}

float ParamDistoGain::conv_real_to_norm(double real) const
{
    if (!(real > 0.0)) {
        return 0.0f;
    }
    // Gains below 1 give a negative logarithm, left to clamp_norm to bound.
    return static_cast<float>(clamp_norm(std::log10(real)));
}

void ParamDistoGain::conv_real_to_text(char* text, int size, double real) const
{
    format_gain_db(text, size, real);
}

double ParamDistoGain::conv_text_to_real(const char* text, bool& ok) const
{
    double gain = 0.0;
    if (!read_gain_db(text, gain)) {
        return 0.0;
    }
    ok = true;
    return std::clamp(gain, k_min_gain, k_max_gain);
}

}  // namespace fxbase
