#pragma once
// Numbers and letter case in text exactly as in the "C" locale, whatever locale the host
// process runs in: hosts call setlocale with the user's locale, which would turn "90.5"
// into 90 and print "440,0". Every number the plug-in reads or writes goes through here.
// Pure functions, any thread; none allocates except the std::string overloads.

#include <cstddef>
#include <string>
#include <string_view>

namespace basic {

// 'A'..'Z' to 'a'..'z'; every other byte unchanged (a locale's tolower may map 'I'
// elsewhere or fold bytes of a UTF-8 sequence).
constexpr char ascii_lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether a and b are equal when their ASCII letters are folded.
bool equal_no_case(std::string_view a, std::string_view b);

// Whether `text` holds `prefix` at `pos`, ASCII letters folded.
bool starts_with_no_case(std::string_view text, std::string_view prefix, std::size_t pos = 0);

// Reads the number at the start of `text` as "%lf" does: white space skipped, an optional
// sign, decimal digits with '.' and an exponent, hexadecimal ("0x1.8p3"), "inf",
// "infinity" or "nan". A magnitude beyond the double range gives +-inf, below it +-0.
// Answers the first character after the number, or null (value untouched) when none
// starts there or text is null.
const char* scan_double(const char* text, double& value);

// Reads a whole text as one decimal integer (optional sign, digits, nothing else). False
// (value untouched) for anything else or a value outside int.
bool parse_int(std::string_view text, int& value);

// Writes `value` as printf's "%.<decimals>f" ("fixed") or "%.<digits>g" ("general") in
// the "C" locale into dst (size bytes, always terminated, cut when too small; nothing
// when dst is null or size is 0). Answers the length of the full text.
std::size_t print_fixed(char* dst, std::size_t size, double value, int decimals);
std::size_t print_general(char* dst, std::size_t size, double value, int digits = 6);
std::string fixed_text(double value, int decimals);

}  // namespace basic
