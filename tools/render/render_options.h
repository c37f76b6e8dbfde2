#pragma once
// kestrel-render's command line: the options, their checks, the usage text and the exit
// codes. Platform-free.

#include "tools/render/audio_file.h"

#include <string>
#include <vector>

namespace host {

// Exit codes, one per kind of failure, so scripts can tell them apart.
enum RenderExit {
    kExitOk = 0,
    kExitUsage = 1,
    kExitPluginFailed = 2,  // missing, unloadable or not a VST 2.x plug-in
    kExitAudioInFailed = 3,  // unreadable or unsupported input
    kExitUnknownName = 4,  // unknown program or parameter
    kExitBadValue = 5,  // a value the plug-in or this tool cannot parse
    kExitOutputFailed = 6,  // output audio or state file
    kExitBadOutput = 7,  // the plug-in produced NaN or infinite samples
    kExitMidiFailed = 8,  // unreadable or invalid MIDI file
    kExitStateFailed = 9,  // unreadable or invalid state file
};

constexpr int k_min_rate = 44100;
constexpr int k_max_rate = 384000;
constexpr long k_max_block = 8192;

extern const char* const kRenderUsage;

struct RenderOptions {
    std::vector<std::string> positional;
    std::string program;
    std::vector<std::string> params;
    double tempo = 120.0;
    long block = 512;
    long rate = 0;  // 0: not given
    SampleFormat format = SampleFormat::float32;
    double tail_seconds = -1.0;  // negative: the automatic tail
    std::string midi;
    std::string load_state;
    std::string save_state;
    bool list = false;
    bool demo_all = false;
    bool quiet = false;
    bool help = false;
    bool version = false;
};

// Reads the command line (argv[1] on). Answers kExitOk, or an exit code after printing
// why to standard error.
int parse_render_options(int argc, const char* const* argv, RenderOptions& options);

// Prints "kestrel-render: MESSAGE" to standard error and answers `code`.
int render_fail(int code, const std::string& message);
// Prints "kestrel-render: warning: MESSAGE" to standard error.
void render_warn(const std::string& message);

}  // namespace host
