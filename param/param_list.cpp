/*
 * Implements four list parameters whose real value is an index. Each maps a normalized position to
 * the nearest index by scaling with the last index, shows the name at that index and, except for
 * the LFO waveform, reads typed text back to an index through the shared name search. Entry k of
 * each name table is the text of enum value k, so tables and enums stay in the same order.
 */
#include "param/param_list.h"

#include "param/param_text.h"

#include <cmath>

namespace fxbase {

namespace {

const char* const FILTER_NAMES[ParamFilterType::NBR_TYPES] = {"LP", "BP", "HP", "Peak"};
const char* const POLARITY_NAMES[ParamCombPolarity::NBR_POLARITIES] = {"Positive", "Negative"};
const char* const MODE_NAMES[ParamCombMode::NBR_MODES] = {"Classic", "MIDI Mono", "MIDI Poly"};
const char* const WAVEFORM_NAMES[ParamLfoWf::NBR_WAVEFORMS] = {
    "Sine", "Triangle", "Square", "Ramp Up", "Cos Up", "Ramp Down", "Cos Down", "Random",
    "Brown Noise", "Red Noise"};

// floor(x + 0.5) kept within 0..count-1; NaN gives 0.
double index_in_list(double x, int count)
{
    // x = 2.6 with count 4: floor(3.1) = 3, the last index; x = 1.4 gives 1.
    const double pos = std::floor(x + 0.5);
    // Zero, negative and NaN positions all take this branch.
    if (!(pos > 0.0)) {
        return 0.0;
    }
    // Positions beyond the list give the last index.
    return pos < count - 1 ? pos : count - 1;
}

double read_list_index(const char* text, const char* const* names, int count, bool& ok)
{
    // A negative answer means no name was found; ok is then left unchanged and 0 returned.
    const int index = find_first_name(text, names, count);
    if (index < 0) {
        return 0.0;
    }
    ok = true;
    return index;
}

}  // namespace

void ParamFilterType::get_name(char* text, int size) const { copy_param_text(text, size, "Filter Type"); }
void ParamFilterType::get_unit(char* text, int size) const { copy_param_text(text, size, ""); }

double ParamFilterType::conv_norm_to_real(float norm) const
{
    // 3 is the last index, so n = 0, 1/3, 2/3 and 1 give LP, BP, HP and Peak; n = 0.5 gives
    // floor(2) = 2, HP.
    return index_in_list(3.0 * norm, NBR_TYPES);
}

float ParamFilterType::conv_real_to_norm(double real) const
{
    // Rounds to an index first, so 1.4 maps to 1/3 like 1.
    return static_cast<float>(clamp_norm(std::floor(real + 0.5) / 3.0));
}

void ParamFilterType::conv_real_to_text(char* text, int size, double real) const
{
    copy_param_text(text, size, name_at(FILTER_NAMES, NBR_TYPES, real));
}

double ParamFilterType::conv_text_to_real(const char* text, bool& ok) const
{
    return read_list_index(text, FILTER_NAMES, NBR_TYPES, ok);
}

void ParamCombPolarity::get_name(char* text, int size) const { copy_param_text(text, size, "Fdbk Polarity"); }
void ParamCombPolarity::get_unit(char* text, int size) const { copy_param_text(text, size, ""); }

double ParamCombPolarity::conv_norm_to_real(float norm) const
{
    // n below 0.5 gives Positive, from 0.5 on Negative.
    return index_in_list(norm, NBR_POLARITIES);
}

float ParamCombPolarity::conv_real_to_norm(double real) const
{
    return static_cast<float>(clamp_norm(std::floor(real + 0.5)));
}

void ParamCombPolarity::conv_real_to_text(char* text, int size, double real) const
{
    copy_param_text(text, size, name_at(POLARITY_NAMES, NBR_POLARITIES, real));
}

double ParamCombPolarity::conv_text_to_real(const char* text, bool& ok) const
{
    return read_list_index(text, POLARITY_NAMES, NBR_POLARITIES, ok);
}

void ParamCombMode::get_name(char* text, int size) const { copy_param_text(text, size, "Comb Mode"); }
void ParamCombMode::get_unit(char* text, int size) const { copy_param_text(text, size, ""); }

double ParamCombMode::conv_norm_to_real(float norm) const
{
    // Positions 0, 0.5 and 1 give Classic, MIDI Mono and MIDI Poly; n = 0.25 already rounds to
    // index 1.
    return index_in_list(2.0 * norm, NBR_MODES);
}

float ParamCombMode::conv_real_to_norm(double real) const
{
    return static_cast<float>(clamp_norm(std::floor(real + 0.5) / 2.0));
}

void ParamCombMode::conv_real_to_text(char* text, int size, double real) const
{
    copy_param_text(text, size, name_at(MODE_NAMES, NBR_MODES, real));
}

double ParamCombMode::conv_text_to_real(const char* text, bool& ok) const
{
    return read_list_index(text, MODE_NAMES, NBR_MODES, ok);
}

void ParamLfoWf::get_unit(char* text, int size) const { copy_param_text(text, size, ""); }

double ParamLfoWf::conv_norm_to_real(float norm) const
{
    // Nine is the last of ten indices; each waveform covers half a ninth on either side of k/9.
    return index_in_list(9.0 * norm, NBR_WAVEFORMS);
}

float ParamLfoWf::conv_real_to_norm(double real) const
{
    // Unlike the other lists the index is not rounded first, so a fractional real maps between
    // detents.
    return static_cast<float>(clamp_norm(real / 9.0));
}

void ParamLfoWf::conv_real_to_text(char* text, int size, double real) const
{
    copy_param_text(text, size, name_at(WAVEFORM_NAMES, NBR_WAVEFORMS, real));
}

double ParamLfoWf::conv_text_to_real(const char* /*text*/, bool& /*ok*/) const
{
    // Answers 0 with ok left as the caller set it.
    return 0.0;
}

}  // namespace fxbase
