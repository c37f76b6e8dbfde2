#pragma once
// Text helpers shared by the parameter value types: bounded copies, the number and
// decibel displays and the reading of typed values, all as in the "C" locale.

#include <cstddef>

namespace fxbase {

// Copies src into dst of size bytes: at most size - 1 characters, always terminated.
// Does nothing when dst is null or size < 1; a null src gives an empty text.
void copy_param_text(char* dst, int size, const char* src);

// Whether needle occurs in text, comparing ASCII letters without regard to case.
bool contains_no_case(const char* text, const char* needle);

// Reads one number as "%lf" does (basic::scan_double). False (and value untouched) when no number can be read
// or the number is not a number (NaN).
bool read_one_number(const char* text, double& value);

// The fixed-width number display: integers from 999.5 up and from -99.5 down, otherwise
// six decimals, in both cases cut after width characters. Writes into dst (dst_size bytes).
void format_number_width(char* dst, int dst_size, double value, int width);

// The decibel display of a linear gain: "-oo" below 0.00001, else 20 log10 with one decimal.
void format_gain_db(char* dst, int dst_size, double gain);

// Reads a typed gain in decibels: a text containing "oo" (any case) means silence and
// gives 0; otherwise one number in dB converted to a linear gain. The caller clamps.
bool read_gain_db(const char* text, double& gain);

// Index of the first of count names (list order) that occurs in text, without regard
// to case; -1 when none does.
int find_first_name(const char* text, const char* const* names, int count);

// The name shown for a real value of a list type: the entry at round(v) (halves up),
// with the index clamped to the list so that no value can read outside it.
const char* name_at(const char* const* names, int count, double real);

// Clamps a normalized value computed from a real value into 0..1; NaN gives 0.
double clamp_norm(double norm);

}  // namespace fxbase
