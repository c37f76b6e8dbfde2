#pragma once
// Numbers typed on the command line and printed in the renderer's messages, read and
// written the same way whatever the process locale is (a decimal point, never a comma).
// Platform-free.

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// The number at the start of `text`: an optional sign, digits with an optional fraction
// and exponent. Answers the characters used (0 when `text` does not start with a number).
std::size_t leading_number(std::string_view text, double& value);

// The whole of `text` as one finite number, spaces around it allowed.
bool parse_number(std::string_view text, double& value);

// As parse_number, and a "k" right after the number multiplies it by 1000 ("2.5k").
// `rest` receives what follows the number (and the k), spaces trimmed, so the caller can
// accept a unit there ("1k Hz", "-6 dB"); answers false when no number starts the text.
bool parse_scaled_number(std::string_view text, double& value, std::string& rest);

// `value` with `decimals` digits after the point ("-6.02"); "-inf" and "inf" for infinities.
std::string format_fixed(double value, int decimals);

// `value` in the shortest form that reads back the same ("2500", "0.25").
std::string format_shortest(double value);

// `text` padded with spaces on the left to `width` characters.
std::string pad_left(const std::string& text, std::size_t width);

}  // namespace host
