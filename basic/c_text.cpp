#include "basic/c_text.h"

#include <charconv>
#include <cstring>
#include <limits>

namespace basic {

namespace {

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_hex_digit(char c)
{
    const char l = ascii_lower(c);
    return is_digit(c) || (l >= 'a' && l <= 'f');
}

// The end of the text: from_chars wants a bounded range.
const char* text_end(const char* text)
{
    return text + std::strlen(text);
}

// For a decimal number that from_chars found out of range: whether its magnitude is
// below the double range (else above), from the position of its first non-zero digit
// and its exponent.
bool decimal_underflows(const char* first, const char* last)
{
    long magnitude = 0;  // power of ten of the first significant digit, before the exponent
    bool seen_point = false;
    bool seen_digit = false;
    long after_point = 0;
    const char* p = first;
    for (; p < last && (is_digit(*p) || *p == '.'); ++p) {
        if (*p == '.') {
            seen_point = true;
            continue;
        }
        if (seen_point) {
            ++after_point;
        }
        if (*p != '0' && !seen_digit) {
            seen_digit = true;
            magnitude = -after_point;
        } else if (seen_digit && !seen_point) {
            ++magnitude;
        }
    }
    long exponent = 0;
    if (p < last && ascii_lower(*p) == 'e') {
        ++p;
        const bool negative = p < last && *p == '-';
        if (p < last && (*p == '-' || *p == '+')) {
            ++p;
        }
        for (; p < last && is_digit(*p); ++p) {
            if (exponent < 1000000) {
                exponent = exponent * 10 + (*p - '0');
            }
        }
        if (negative) {
            exponent = -exponent;
        }
    }
    return magnitude + exponent < 0;
}

// For a hexadecimal number out of range: whether its binary exponent is negative.
bool hex_exponent_negative(const char* first, const char* last)
{
    const char* p = first;
    while (p < last && ascii_lower(*p) != 'p') {
        ++p;
    }
    return p + 1 < last && p[1] == '-';
}

// Enough for every double in fixed notation with a sane number of decimals.
constexpr std::size_t k_print_room = 400;
constexpr int k_max_decimals = 40;

std::size_t copy_out(char* dst, std::size_t size, const char* text, std::size_t length)
{
    if (dst != nullptr && size > 0) {
        const std::size_t n = length < size - 1 ? length : size - 1;
        std::memcpy(dst, text, n);
        dst[n] = '\0';
    }
    return length;
}

std::size_t print_as(char* dst, std::size_t size, double value, std::chars_format format, int precision)
{
    char text[k_print_room];
    precision = precision < 0 ? 0 : (precision > k_max_decimals ? k_max_decimals : precision);
    const auto [end, ec] = std::to_chars(text, text + sizeof(text), value, format, precision);
    const std::size_t length = ec == std::errc() ? static_cast<std::size_t>(end - text) : 0;
    return copy_out(dst, size, text, length);
}

}  // namespace

bool equal_no_case(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && starts_with_no_case(a, b);
}

bool starts_with_no_case(std::string_view text, std::string_view prefix, std::size_t pos)
{
    if (pos > text.size() || text.size() - pos < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (ascii_lower(text[pos + i]) != ascii_lower(prefix[i])) {
            return false;
        }
    }
    return true;
}

const char* scan_double(const char* text, double& value)
{
    if (text == nullptr) {
        return nullptr;
    }
    const char* p = text;
    while (is_space(*p)) {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    const char* last = text_end(p);
    // from_chars takes neither a sign of its own here nor the "0x" of a hexadecimal number.
    const bool hex = p[0] == '0' && ascii_lower(p[1]) == 'x' && (is_hex_digit(p[2]) || (p[2] == '.' && is_hex_digit(p[3])));
    const char* first = hex ? p + 2 : p;
    if (*first == '-' || *first == '+') {
        return nullptr;
    }
    double x = 0.0;
    const auto [end, ec] = std::from_chars(first, last, x, hex ? std::chars_format::hex : std::chars_format::general);
    if (ec == std::errc::invalid_argument) {
        return nullptr;
    }
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves x alone here; strtod would saturate.
        const bool tiny = hex ? hex_exponent_negative(first, end) : decimal_underflows(first, end);
        x = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    value = negative ? -x : x;
    return end;
}

bool parse_int(std::string_view text, int& value)
{
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+' && last - first > 1 && first[1] != '-') {
        ++first;
    }
    int v = 0;
    const auto [end, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || end != last) {
        return false;
    }
    value = v;
    return true;
}

std::size_t print_fixed(char* dst, std::size_t size, double value, int decimals)
{
    return print_as(dst, size, value, std::chars_format::fixed, decimals);
}

std::size_t print_general(char* dst, std::size_t size, double value, int digits)
{
    // "%.0g" means one digit.
    return print_as(dst, size, value, std::chars_format::general, digits < 1 ? 1 : digits);
}

std::string fixed_text(double value, int decimals)
{
    char text[k_print_room];
    const std::size_t length = print_fixed(text, sizeof(text), value, decimals);
    return std::string(text, length < sizeof(text) ? length : sizeof(text) - 1);
}

}  // namespace basic
