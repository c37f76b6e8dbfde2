#pragma once
// What the Windows test host and its native counterpart do with a plug-in library: read
// its identity answers, render one fixed test signal through each program, and keep or
// compare the results as files. Platform-free, so both builds do exactly the same calls.

#include "tools/render/plugin_library.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {

class Vst2Host;

// The rates the check renders at: the coefficients and the library functions behind them
// differ with the rate.
constexpr double k_check_sample_rates[] = {44100.0, 96000.0};
constexpr VstInt32 k_check_block_size = 500;  // not a divisor of the length: a short last block

// Everything a host learns from an instance before it plays audio.
struct PluginIdentity {
    VstInt32 magic = 0;
    VstInt32 unique_id = 0;
    VstInt32 version = 0;
    VstInt32 flags = 0;
    VstInt32 num_inputs = 0;
    VstInt32 num_outputs = 0;
    VstInt32 num_params = 0;
    VstInt32 num_programs = 0;
    std::string effect_name;
    std::string vendor;
    std::string product;
    VstIntPtr vendor_version = 0;
    VstIntPtr vst_version = 0;
    VstIntPtr category = 0;
    VstIntPtr can_do_time_info = 0;
    std::vector<std::string> program_names;
    // Per parameter: name, label and display text at program 0, joined by '|'.
    std::vector<std::string> params;
};

// Reads the identity of the open instance `h` (current program 0).
PluginIdentity read_identity(Vst2Host& h);
// One "key=value" line per answer, for files and for comparing two libraries.
std::string to_text(const PluginIdentity& id);

// The stereo test signal, interleaved: decaying noise hits, a three-note chord of
// parabolic waves and silence at the end for the ring-out. Made from arithmetic alone
// (no C-library mathematics), so both platforms feed the plug-ins the same samples.
std::vector<float> make_check_signal();

// Renders the check signal through a fresh instance from `library` set to `program` at
// `sample_rate` (block size above, host tempo 120). Answers the interleaved stereo
// output, or an empty vector when the instance cannot be made.
std::vector<float> render_program(const PluginLibrary& library, VstInt32 program, double sample_rate);

// Raw 32-bit floats in the machine's byte order. write answers 0 or -1; read answers
// false when the file cannot be read.
int write_floats(const std::string& path, const std::vector<float>& samples);
bool read_floats(const std::string& path, std::vector<float>& samples);
int write_text(const std::string& path, const std::string& text);
bool read_text(const std::string& path, std::string& text);

struct Difference {
    double largest = 0.0;  // largest magnitude of a sample difference
    std::size_t at = 0;  // interleaved index of the largest one
    bool any = false;  // whether any sample differs
    std::size_t first = 0;  // interleaved index of the first sample that differs
    double onset = 0.0;  // magnitude of that first difference
};

// Sample-by-sample difference of two renders of equal length.
Difference compare_samples(const std::vector<float>& a, const std::vector<float>& b);

}  // namespace host
