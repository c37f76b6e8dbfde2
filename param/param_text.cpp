/*
 * Holds free helpers that the parameter types share to turn values into bounded text and typed
 * text back into values. They cover plain and fixed-width numbers, decibel gains and list names.
 * Each formatter builds its text in a 64-byte local buffer and finishes with copy_param_text into
 * the caller's buffer.
 */
#include "param/param_text.h"

#include "basic/bounded_text.h"
#include "basic/c_text.h"

#include <cmath>
#include <cstring>

namespace fxbase {

void copy_param_text(char* dst, int size, const char* src)
{
    // A negative size is passed on as 0.
    copy_text(dst, size < 1 ? 0 : static_cast<std::size_t>(size), src);
}

bool contains_no_case(const char* text, const char* needle)
{
    if (text == nullptr || needle == nullptr) {
        return false;
    }
    const std::size_t len = std::strlen(needle);
    // Tries the needle at every start position of text, comparing character by character until a
    // mismatch or the end of either string.
    for (const char* start = text; *start != '\0'; ++start) {
        std::size_t k = 0;
        while (k < len && start[k] != '\0'
               && basic::ascii_lower(start[k]) == basic::ascii_lower(needle[k])) {
            ++k;
        }
        if (k == len) {
            return true;
        }
    }
    // An empty needle gives true even for an empty text, where the loop never runs; a non-empty
    // needle that is never found gives false.
    return len == 0;
}

bool read_one_number(const char* text, double& value)
{
    if (text == nullptr) {
        return false;
    }
    double x = 0.0;
    if (basic::scan_double(text, x) == nullptr || std::isnan(x)) {
        return false;
    }
    value = x;
    return true;
}

void format_number_width(char* dst, int dst_size, double value, int width)
{
    char txt[64];
    // With width 5, high = 10³ - 0.5 = 999.5 and low = 0.5 - 10² = -99.5.
    const double high = std::pow(10.0, width - 2) - 0.5;
    const double low = 0.5 - std::pow(10.0, width - 3);
    if (value >= high || value <= low) {
        // The rounded integer, with no decimals; stays defined beyond the int range.
        basic::print_fixed(txt, sizeof(txt), std::floor(value + 0.5), 0);
    } else {
        basic::print_fixed(txt, sizeof(txt), value, 6);
    }
    // Cutting at width characters gives, for 12.345678 at width 5, "12.34".
    if (width >= 0 && width < static_cast<int>(sizeof(txt))) {
        txt[width] = '\0';
    }
    copy_param_text(dst, dst_size, txt);
}

void format_gain_db(char* dst, int dst_size, double gain)
{
    // 0.00001 is -100 dB. A gain of 0.5 shows as "-6.0".
    if (gain < 0.00001) {
        copy_param_text(dst, dst_size, "-oo");
        return;
    }
    char txt[64];
    basic::print_fixed(txt, sizeof(txt), 20.0 * std::log10(gain), 1);
    copy_param_text(dst, dst_size, txt);
}

bool read_gain_db(const char* text, double& gain)
{
    // This check comes before number parsing, so "-oo", which holds no number, still reads as
    // silence.
    if (contains_no_case(text, "oo")) {
        gain = 0.0;
        return true;
    }
    double db = 0.0;
    if (!read_one_number(text, db)) {
        return false;
    }
    // "-6" gives 10^(-0.3) ≈ 0.501.
    gain = std::pow(10.0, db / 20.0);
    return true;
}

int find_first_name(const char* text, const char* const* names, int count)
{
    for (int k = 0; k < count; ++k) {
        // List order decides: when two names both occur in text, the earlier entry wins.
        if (contains_no_case(text, names[k])) {
            return k;
        }
    }
    return -1;
}

const char* name_at(const char* const* names, int count, double real)
{
    // Halves round up. With count 3, a real value of 1.5 gives index 2, 7 gives 2, and -3 gives 0.
    const double pos = std::floor(real + 0.5);
    int index = 0;
    if (pos >= count - 1) {
        index = count - 1;
    } else if (pos > 0.0) {
        index = static_cast<int>(pos);
    }
    return names[index];
}

double clamp_norm(double norm)
{
    // Written as !(norm > 0.0) so that NaN, which fails every comparison, also becomes 0.
    if (!(norm > 0.0)) {
        return 0.0;
    }
    return norm < 1.0 ? norm : 1.0;
}

}  // namespace fxbase
