#include "tools/render/param_text.h"

#include "tools/render/number_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace host {

namespace {

// Steps through the range: enough to meet every choice of a stepped parameter and
// every displayed text of a continuous one closely.
constexpr int k_list_steps = 200;
constexpr int k_match_steps = 1000;
// A parameter with at most this many texts that are not all numbers shows choices.
constexpr std::size_t k_most_choices = 16;

// Texts compare without regard to case and runs of spaces.
std::string text_key(const std::string& text)
{
    std::string key;
    for (unsigned char c : text) {
        if (std::isspace(c)) {
            if (!key.empty() && key.back() != ' ') {
                key.push_back(' ');
            }
        } else {
            key.push_back(static_cast<char>(std::tolower(c)));
        }
    }
    while (!key.empty() && key.back() == ' ') {
        key.pop_back();
    }
    return key;
}

// A displayed number: "199.9", "-6.0", or a fraction "1/4".
bool displayed_number(const std::string& text, double& value, int& decimals)
{
    double a = 0.0;
    const std::string trimmed = text_key(text);
    const std::size_t used = leading_number(trimmed, a);
    if (used == 0) {
        return false;
    }
    const std::size_t point = trimmed.find('.');
    decimals = point != std::string::npos && point < used ? static_cast<int>(used - point - 1) : 0;
    if (used == trimmed.size()) {
        value = a;
        return true;
    }
    double b = 0.0;
    if (trimmed[used] == '/' && parse_number(std::string_view(trimmed).substr(used + 1), b) && b != 0.0) {
        value = a / b;
        decimals = 6;
        return true;
    }
    return false;
}

std::string with_label(const std::string& display, const std::string& label)
{
    return label.empty() ? display : display + " " + label;
}

// The displays across the range, one per step.
std::vector<std::string> sample_displays(Vst2Host& host, VstInt32 index, int steps)
{
    const float original = host.get_param(index);
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
        host.set_param(index, static_cast<float>(i) / static_cast<float>(steps));
        texts.push_back(host.param_display(index));
    }
    host.set_param(index, original);
    return texts;
}

std::vector<std::string> distinct(const std::vector<std::string>& texts)
{
    std::vector<std::string> out;
    for (const std::string& t : texts) {
        if (std::find(out.begin(), out.end(), t) == out.end()) {
            out.push_back(t);
        }
    }
    return out;
}

// The middle of the first run of steps that display `text`, as a normalized value, or -1.
float value_showing(Vst2Host& host, VstInt32 index, const std::string& text)
{
    const std::vector<std::string> texts = sample_displays(host, index, k_match_steps);
    const std::string key = text_key(text);
    for (std::size_t first = 0; first < texts.size(); ++first) {
        if (text_key(texts[first]) == key) {
            std::size_t last = first;
            while (last + 1 < texts.size() && text_key(texts[last + 1]) == key) {
                ++last;
            }
            return static_cast<float>((first + last) / 2) / static_cast<float>(k_match_steps);
        }
    }
    return -1.0f;
}

// The warning for a text the plug-in took, when its display tells another value.
std::string check_display(Vst2Host& host, VstInt32 index, const std::string& typed)
{
    const std::string shown = host.param_display(index);
    if (text_key(shown) == text_key(typed)) {
        return {};
    }
    double typed_value = 0.0;
    std::string rest;
    if (!parse_scaled_number(typed, typed_value, rest)) {
        return {};  // a name the plug-in took as it displays it in its own words
    }
    const std::string label = host.param_label(index);
    const bool whole = rest.empty() || text_key(rest) == text_key(label);
    const std::string says = "parameter '" + host.param_name(index) + "' shows " + with_label(shown, label) + " for '"
                             + typed + "'";
    double shown_value = 0.0;
    int decimals = 0;
    if (!whole) {
        return says + ": only the start of the text was read";
    }
    if (!displayed_number(shown, shown_value, decimals)) {
        return {};
    }
    const double tolerance = std::max(0.5 * std::pow(10.0, -decimals), 0.005 * std::fabs(typed_value));
    if (std::fabs(shown_value - typed_value) <= tolerance) {
        return {};
    }
    const ParamRange range = describe_param(host, index);
    return says + " (its range is " + range.lowest + " to " + range.highest + ")";
}

}  // namespace

ParamRange describe_param(Vst2Host& host, VstInt32 index)
{
    const std::string label = host.param_label(index);
    const std::vector<std::string> texts = sample_displays(host, index, k_list_steps);
    ParamRange range;
    range.lowest = with_label(texts.front(), label);
    range.highest = with_label(texts.back(), label);
    std::vector<std::string> names = distinct(texts);
    double number = 0.0;
    int decimals = 0;
    const bool all_numbers = std::all_of(names.begin(), names.end(),
                                         [&](const std::string& t) { return displayed_number(t, number, decimals); });
    if (names.size() <= k_most_choices && !all_numbers) {
        range.choices = std::move(names);
    }
    return range;
}

VstInt32 find_param_by_name_or_index(Vst2Host& host, const std::string& name)
{
    if (!name.empty() && name.size() < 10
        && std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c); })) {
        double index = 0.0;
        return parse_number(name, index) && index < host.num_params() ? static_cast<VstInt32>(index) : -1;
    }
    return host.find_param(name);
}

int set_param_from_text(Vst2Host& host, VstInt32 index, const std::string& text, std::string& message)
{
    message.clear();
    if (!text.empty() && text.front() == '@') {
        double value = 0.0;
        if (!parse_number(std::string_view(text).substr(1), value) || value < 0.0 || value > 1.0) {
            message = "'" + text + "' is no normalized value (@0 to @1)";
            return -1;
        }
        host.set_param(index, static_cast<float>(value));
        return 0;
    }
    // A number with a k or with the parameter's own unit goes to the plug-in as the bare
    // number: plug-ins read "1k" as 1 and rarely know their unit's spelling.
    std::string handed = text;
    double value = 0.0;
    std::string rest;
    if (parse_scaled_number(text, value, rest) && (rest.empty() || text_key(rest) == text_key(host.param_label(index)))) {
        handed = format_shortest(value);
    }
    if (host.set_param_text(index, handed)) {
        message = check_display(host, index, text);
        return 0;
    }
    // The plug-in refuses the text: one of the texts it displays is taken as that value.
    const float shown_at = value_showing(host, index, text);
    if (shown_at >= 0.0f) {
        host.set_param(index, shown_at);
        return 0;
    }
    const ParamRange range = describe_param(host, index);
    message = "parameter '" + host.param_name(index) + "' does not take '" + text + "' (";
    if (!range.choices.empty()) {
        message += "choices:";
        for (const std::string& c : range.choices) {
            message += " '" + c + "'";
        }
    } else {
        message += "range " + range.lowest + " to " + range.highest;
    }
    message += ")";
    return -1;
}

}  // namespace host
