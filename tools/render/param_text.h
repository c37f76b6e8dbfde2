#pragma once
// Parameters set from what a user types, for any plug-in: the plug-in's own parser first,
// then the texts the parameter displays across its range, or a normalized value given
// as "@0.25". Afterwards the display is compared with what was typed, so that a value
// clamped to the range or read only in part does not pass unnoticed. Platform-free.

#include "tools/render/vst2_host.h"

#include <string>
#include <vector>

namespace host {

// What a parameter displays at both ends of its range (with its unit), and its named
// choices when it has a few (an empty list for numbers).
struct ParamRange {
    std::string lowest;
    std::string highest;
    std::vector<std::string> choices;
};

// Walks the parameter through its range and puts its value back.
ParamRange describe_param(Vst2Host& host, VstInt32 index);

// The parameter named `name` (as Vst2Host::find_param compares names), or given by its
// index as --list shows it; -1 when there is none.
VstInt32 find_param_by_name_or_index(Vst2Host& host, const std::string& name);

// Sets parameter `index` from `text`: "@X" is the normalized value X (0 to 1); a number
// may end in k (x1000) and the parameter's unit ("2.5k", "-6 dB"). Answers 0, with
// `message` empty or a warning (the display shows another value than typed); or -1 with
// `message` saying why the text was not taken.
int set_param_from_text(Vst2Host& host, VstInt32 index, const std::string& text, std::string& message);

}  // namespace host
