/*
 * Converts an LFO period between normalized position, beats and text, taking the unit mode and
 * tempo from the optional time base. Positions map to 1/64..256 beats on a log2 curve. Display
 * turns beats into seconds or milliseconds with the tempo, or into a whole number and the nearest
 * fraction from a fixed denominator list through format_beats. Parsing picks a unit from the text,
 * reads one number or a beat fraction, converts through seconds back to beats and clamps. Without
 * a time base the mode is beats and the tempo TimeBase::k_default_tempo.
 */
#include "param/param_lfo_per.h"

#include "basic/c_text.h"
#include "param/param_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace fxbase {

namespace {

// Most characters a period text keeps; conv_real_to_text cuts its buffer here.
constexpr int k_text_width = 6;

// Denominators tried for the fraction part, in this order.
constexpr int k_denominators[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 20, 24, 32, 48, 64, 96, 128, 192, 256};

// Powers of two together with some of their two-thirds and three-halves multiples, such as 1/48
// and 3/32.
constexpr double k_musical_periods[] = {
    1.0 / 64, 1.0 / 48, 1.0 / 32, 1.0 / 24, 1.0 / 16, 1.0 / 12, 3.0 / 32, 1.0 / 8, 1.0 / 6, 3.0 / 16,
    1.0 / 4,  1.0 / 3,  3.0 / 8,  1.0 / 2,  2.0 / 3,  3.0 / 4,  1.0,      4.0 / 3, 3.0 / 2, 2.0,
    3.0,      4.0,      6.0,      8.0,      12.0,     16.0,     24.0,     32.0,    48.0,    64.0,
    96.0,     128.0,    192.0,    256.0};

// The largest number with that many digits: 2 gives 99, 1 gives 9.
int power_of_ten_minus_one(int digits)
{
    int value = 1;
    for (int k = 0; k < digits; ++k) {
        value *= 10;
    }
    return value - 1;
}

// Reads up to three numbers separated by runs of '/' and ' ' (at most 15 characters
// each), as the pattern "%lf%15[/ ]%lf%15[/ ]%lf" does; answers the fields that pattern
// counts (numbers and separator runs).
int scan_beat_fields(const char* text, double (&values)[3])
{
    int fields = 0;
    const char* p = text;
    // Each pass reads a separator run (after the first) and then a number; a missing run or number
    // stops, so "3/4" gives 3 fields and "1 1/2" gives 5.
    for (int k = 0; k < 3; ++k) {
        if (k > 0) {
            int run = 0;
            while (run < 15 && (p[run] == '/' || p[run] == ' ')) {
                ++run;
            }
            if (run == 0) {
                break;
            }
            p += run;
            ++fields;
        }
        const char* end = basic::scan_double(p, values[k]);
        if (end == nullptr) {
            break;
        }
        p = end;
        ++fields;
    }
    return fields;
}

}  // namespace

int ParamLfoPer::get_mode() const
{
    const int mode = time_base_ != nullptr ? time_base_->get_unit_mode() : TimeBase::UNIT_BEATS;
    // Any other mode of the time base is shown and read as beats.
    if (mode == TimeBase::UNIT_SECONDS || mode == TimeBase::UNIT_MILLISECONDS) {
        return mode;
    }
    return TimeBase::UNIT_BEATS;
}

double ParamLfoPer::get_tempo() const
{
    // A tempo that is not a positive number would give infinite or NaN periods.
    const double tempo = time_base_ != nullptr ? time_base_->get_tempo() : TimeBase::k_default_tempo;
    return (tempo > 0.0 && std::isfinite(tempo)) ? tempo : TimeBase::k_default_tempo;
}

void ParamLfoPer::get_unit(char* text, int size) const
{
    switch (get_mode()) {
    case TimeBase::UNIT_SECONDS: copy_param_text(text, size, "s"); break;
    case TimeBase::UNIT_MILLISECONDS: copy_param_text(text, size, "ms"); break;
    default: copy_param_text(text, size, "beat"); break;
    }
}

double ParamLfoPer::conv_norm_to_real(float norm) const
{
    // n = 0 gives 2^-6 = 1/64 beat, n = 0.5 gives 2 beats, n = 1 gives 2^8 = 256.
    return std::exp2(14.0 * norm - 6.0);
}

float ParamLfoPer::conv_real_to_norm(double real) const
{
    // Zero, negative and NaN periods go to the bottom of the range.
    if (!(real > 0.0)) {
        return 0.0f;
    }
    return static_cast<float>(clamp_norm((std::log2(real) + 6.0) / 14.0));
}

void ParamLfoPer::format_beats(char* text, int size, double beats, int width)
{
    char txt[64] = "";
    // The slight upward nudge keeps a value a rounding error below a whole from falling to the
    // lower whole: 0.99999999 becomes just over 1.
    const double d = beats * 1.00001;
    // The negated test also catches NaN.
    if (!(d >= 0.0 && d < 1e9)) {
        // Outside any period a parameter can hold: show the plain number.
        basic::print_general(txt, sizeof(txt), beats);
        copy_param_text(text, size, txt);
        return;
    }
    const int whole = static_cast<int>(std::floor(d));
    const double frac = d - whole;

    char whole_txt[16] = "";
    int whole_room = 0;
    if (whole >= 1) {
        std::snprintf(whole_txt, sizeof(whole_txt), "%d", whole);
        whole_room = static_cast<int>(std::strlen(whole_txt)) + 1;  // with the separating blank
    }
    // Characters left for "num/den": width 6 with whole 1 leaves 6 - 2 - 1 = 3, split into 1
    // numerator digit and 2 denominator digits.
    const int room = width - whole_room - 1;
    const int num_digits = std::min(room / 2, 4);
    const int den_digits = std::min(room - room / 2, 4);
    // No room for a numerator: only the whole part, or an empty text if even that is too wide.
    if (num_digits <= 0) {
        if (whole_room - 1 <= width) {
            copy_param_text(text, size, whole_txt);
        } else {
            copy_param_text(text, size, "");
        }
        return;
    }
    const int max_num = power_of_ten_minus_one(num_digits);
    const int max_den = power_of_ten_minus_one(den_digits);

    int best_num = 0;
    int best_den = 1;
    double best_err = 1.0;
    // Denominators are tried in ascending order and only a strictly smaller error replaces the
    // best, so among equal fits the smallest denominator wins: 1.5 beats gives 1/2, not 2/4.
    for (const int den : k_denominators) {
        const int num = static_cast<int>(std::floor(den * frac + 0.5));
        // With max_num 9 and max_den 99, a numerator of 10 stops the loop, and so does a
        // denominator of 128 unless its rounded numerator is 0.
        if ((num > max_num || den > max_den) && (10 * num > max_num || den > 10 * max_den + 9)) {
            break;
        }
        const double err = std::fabs(frac - static_cast<double>(num) / den);
        if (err < best_err) {
            // Stops instead of taking a closer but long fraction: 0.98 beats keeps 2/2 over 31/32
            // and is shown as "1".
            if (max_num > 9 && den > 15 && num > 8) {
                break;
            }
            best_num = num;
            best_den = den;
            best_err = err;
        }
    }

    if (whole == 0 && best_num == 0) {
        std::snprintf(txt, sizeof(txt), "0");
    } else if (best_num == best_den) {
        std::snprintf(txt, sizeof(txt), "%d", whole + 1);
    } else if (best_num > 0 && whole >= 1) {
        std::snprintf(txt, sizeof(txt), "%d %d/%d", whole, best_num, best_den);
    } else if (best_num > 0) {
        std::snprintf(txt, sizeof(txt), "%d/%d", best_num, best_den);
    } else {
        std::snprintf(txt, sizeof(txt), "%s", whole_txt);
    }
    copy_param_text(text, size, txt);
}

void ParamLfoPer::conv_real_to_text(char* text, int size, double real) const
{
    const double tempo = get_tempo();
    // 2 beats at a tempo of 120 give 1 s.
    const double seconds = 60.0 * real / tempo;
    char txt[64] = "";
    switch (get_mode()) {
    case TimeBase::UNIT_SECONDS:
        basic::print_general(txt, sizeof(txt), seconds * 1.00001);
        break;
    case TimeBase::UNIT_MILLISECONDS:
        basic::print_general(txt, sizeof(txt), 1000.0 * seconds * 1.00001);
        break;
    default:
        format_beats(txt, sizeof(txt), seconds * tempo / 60.0, k_text_width);
        break;
    }
    // Cuts the text of every mode to k_text_width characters, so long "%g" output is truncated.
    txt[k_text_width] = '\0';
    copy_param_text(text, size, txt);
}

double ParamLfoPer::conv_text_to_real(const char* text, bool& ok) const
{
    if (text == nullptr) {
        return 0.0;
    }
    const double tempo = get_tempo();
    int mode = get_mode();
    // Tested first because any text containing "ms" also contains "s".
    if (contains_no_case(text, "ms")) {
        mode = TimeBase::UNIT_MILLISECONDS;
    } else if (contains_no_case(text, "s")) {
        mode = TimeBase::UNIT_SECONDS;
    }

    double seconds = 0.0;
    if (mode == TimeBase::UNIT_SECONDS || mode == TimeBase::UNIT_MILLISECONDS) {
        double x = 0.0;
        // Unreadable or negative input returns with ok left unchanged.
        if (!read_one_number(text, x) || x < 0.0) {
            return 0.0;
        }
        seconds = mode == TimeBase::UNIT_MILLISECONDS ? x / 1000.0 : x;
    } else {
        double v[3] = {0.0, 0.0, 0.0};
        const int fields = scan_beat_fields(text, v);
        const double a = v[0];
        const double b = v[1];
        const double c = v[2];
        double beats = 0.0;
        // Five fields are "a b/c", three "a/b", one "a"; two or four fields (a trailing separator)
        // fall to the shorter form.
        if (fields >= 5) {
            if (!(a >= 0.0 && b >= 0.0 && c >= 0.0) || std::fabs(c) < 1e-9) {
                return 0.0;
            }
            beats = a + b / c;
        } else if (fields >= 3) {
            if (!(a >= 0.0 && b >= 0.0) || std::fabs(b) < 1e-9) {
                return 0.0;
            }
            beats = a / b;
        } else if (fields >= 1) {
            if (!(a >= 0.0)) {
                return 0.0;
            }
            beats = a;
        } else {
            return 0.0;
        }
        seconds = 60.0 * beats / tempo;
    }
    // Typed beats go to seconds and back with the same tempo, so they come out as typed; typed
    // seconds become beats, 1 s at 120 giving 2 beats.
    const double beats = seconds * tempo / 60.0;
    // Rejected before clamping, since std::clamp would pass NaN through.
    if (std::isnan(beats)) {
        return 0.0;
    }
    ok = true;
    return std::clamp(beats, k_min_beats, k_max_beats);
}

std::span<const double> ParamLfoPer::get_musical_periods()
{
    // The array has static storage, so the span over all its entries stays valid.
    return k_musical_periods;
}

}  // namespace fxbase
