/*
 * Converts between doubles and text with std::from_chars and std::to_chars, which ignore the
 * locale. Both parsers start from leading_number, which finds the numeric prefix. parse_number
 * requires that prefix to be the whole trimmed text, while parse_scaled_number allows a k
 * multiplier and hands back what follows as a unit.
 */
#include "tools/render/number_text.h"

#include <charconv>
#include <cmath>

namespace host {

namespace {

std::string_view trim(std::string_view text)
{
    // Only spaces and tabs are trimmed, not other whitespace.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

std::size_t leading_number(std::string_view text, double& value)
{
    // from_chars takes no '+' and no hexadecimal prefix check of its own: "0x100" reads
    // as 0 followed by text, which the callers then see as a rest.
    std::size_t start = 0;
    if (!text.empty() && text.front() == '+') {
        start = 1;
    }
    // from_chars accepts its own '-', so without this check a '+' followed by '-' would read as a
    // negative number.
    if (start == 1 && text.size() > 1 && text[1] == '-') {
        return 0;  // "+-5"
    }
    double parsed = 0.0;
    const char* first = text.data() + start;
    const auto [end, ec] = std::from_chars(first, text.data() + text.size(), parsed, std::chars_format::general);
    // Out-of-range input sets ec. "inf" and "nan", which the general format accepts, are refused
    // by the finiteness check.
    if (ec != std::errc{} || !std::isfinite(parsed)) {
        return 0;
    }
    value = parsed;
    // Counted from the start of `text`, so a leading '+' is included in the answer.
    return static_cast<std::size_t>(end - text.data());
}

bool parse_number(std::string_view text, double& value)
{
    text = trim(text);
    double parsed = 0.0;
    const std::size_t used = leading_number(text, parsed);
    if (used == 0 || used != text.size()) {
        return false;
    }
    value = parsed;
    return true;
}

bool parse_scaled_number(std::string_view text, double& value, std::string& rest)
{
    text = trim(text);
    double parsed = 0.0;
    std::size_t used = leading_number(text, parsed);
    if (used == 0) {
        return false;
    }
    std::string_view after = text.substr(used);
    // "2.5k" and "2.5 kHz" are thousands; "2.5kg" would be too, which no parameter shows.
    const std::string_view spaced = trim(after);
    // Example: "2.5 kHz" reads 2.5, finds the 'k' after the space, gives 2500 and leaves "Hz" as
    // rest.
    if (!spaced.empty() && (spaced.front() == 'k' || spaced.front() == 'K')) {
        parsed *= 1000.0;
        after = spaced.substr(1);
    }
    value = parsed;
    rest = std::string(trim(after));
    return true;
}

std::string format_fixed(double value, int decimals)
{
    if (std::isinf(value)) {
        return value < 0.0 ? "-inf" : "inf";
    }
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, decimals);
    // A fixed value too long for 64 characters, such as 1e300, yields "?".
    return ec == std::errc{} ? std::string(buffer, end) : std::string("?");
}

std::string format_shortest(double value)
{
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return ec == std::errc{} ? std::string(buffer, end) : std::string("?");
}

std::string pad_left(const std::string& text, std::size_t width)
{
    // Text already at least `width` long comes back unchanged.
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace host
